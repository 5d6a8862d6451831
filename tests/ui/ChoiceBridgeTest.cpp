/*
 * Follows a choice from the bridge through the question items to the host and back to the callback
 * that takes it. The fake host keeps each purchase open until the test answers it, so presses can
 * be placed between the start of a purchase and its result. It also logs visibility reports in
 * order, which the choice and backlog tests compare as whole lists. The layer fixture connects the
 * view, panels, bridge and host, and clears the global content view at the end.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "player/modules/Content.h"
#include "ui/BacklogUI.h"
#include "ui/GameModalUI.h"
#include "ui/GameUIBridge.h"
#include "ui/GameUIView.h"
#include "ui/IPremiumChoiceHost.h"
#include "ui/QuestionUI.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player;
using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// A host with a price list whose purchases wait until the test answers them.
struct ShopHost : IPremiumChoiceHost {
    std::map<std::string, int> prices;
    std::string backlog;
    struct Pending {
        std::string id;
        std::function<void()> onSuccess, onFailure;
    };
    std::vector<Pending> purchases;
    std::vector<std::string> reports;
    int priceAsked = 0;
    // An id without an entry costs 0, which makes the choice free. Every call is counted, so a
    // test can tell whether a press asked for the price again.
    int GetPrice(const std::string& id) override {
        ++priceAsked;
        auto it = prices.find(id);
        return it == prices.end() ? 0 : it->second;
    }
    void Purchase(const std::string& id, std::function<void()> onSuccess, std::function<void()> onFailure) override {
        purchases.push_back({id, std::move(onSuccess), std::move(onFailure)});
    }
    // Settles the oldest purchase; one must be pending. The entry is copied out and erased before
    // a callback runs, so a callback may start another purchase without disturbing the list. On
    // success the price is erased first, so the id already counts as free when onSuccess runs.
    void Answer(bool success) {
        Pending p = purchases.front();
        purchases.erase(purchases.begin());
        if (success) {
            prices.erase(p.id);
            p.onSuccess();
        } else if (p.onFailure) {
            p.onFailure();
        }
    }
    std::string GetBacklogText() override { return backlog; }
    // Left out of the reports, so the expected lists hold question and backlog changes alone.
    void OnTextBoxVisible(bool) override {}
    void OnQuestionsVisible(bool v) override { reports.push_back(v ? "questions shown" : "questions hidden"); }
    void OnBacklogVisible(bool v) override { reports.push_back(v ? "backlog shown" : "backlog hidden"); }
};

struct Layer {
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("GameUI");
    GameUIView* view = root->AddComponent<GameUIView>();
    QuestionUI* questions = MakeElement<QuestionUI>(root.get(), "Questions");
    BacklogUI* backlog = MakeElement<BacklogUI>(root.get(), "Backlog");
    std::shared_ptr<ShopHost> host = std::make_shared<ShopHost>();
    std::shared_ptr<GameUIBridge> bridge;
    std::vector<std::string> taken;
    Layer() {
        questions->_content = questions->GetGameObject();
        // Builds an item with both a choice text and a price text, so the same function can serve
        // as the normal and the premium template.
        auto make = [](Host::GameObject* content) {
            auto* choice = MakeElement<QuestionChoiceUI>(content, "Choice");
            choice->_choiceText = MakeElement<FakeText>(choice->GetGameObject(), "Text");
            choice->_priceText = MakeElement<FakeText>(choice->GetGameObject(), "Price");
            return choice;
        };
        questions->normalTemplate = questions->premiumTemplate = make;
        auto* list = Host::GameObject::Create("List", backlog->GetGameObject())->AddComponent<DynamicVScrollText>();
        backlog->_scrollView = list;
        // Starts hidden, so a test that finds the backlog active knows that the button opened it.
        backlog->GetGameObject()->SetActive(false);
        view->_questions = questions;
        view->_backlog = backlog;
        bridge = GameUIBridge::Create();
        bridge->host = host;
    }
    // Runs before the members go away, so the global view is reset while the view object still
    // exists.
    ~Layer() { Content::SetView(nullptr); }
    // Item 0 is the free choice and item 1 the lamp. The lamp costs something only if the test has
    // set its price beforehand.
    void Ask() {
        bridge->AddQuestion("Free", "free", [this] { taken.push_back("free"); });
        bridge->AddQuestion("Lamp", "lamp", [this] { taken.push_back("lamp"); });
    }
    void Press(std::size_t i) { questions->Items()[i]->OnClick(); }
    // The cast holds because the templates above create each price text as a FakeText.
    std::string PriceText(std::size_t i) { return static_cast<FakeText*>(questions->Items()[i]->_priceText)->text; }
};

} // namespace

TEST(ChoiceBridge, FreeAndPremiumChoices) {
    Layer l;
    l.host->prices["lamp"] = 3;
    l.Ask();
    EXPECT_TRUE(l.questions->GetGameObject()->ActiveSelf());
    EXPECT_EQ(l.PriceText(0), "0");
    EXPECT_EQ(l.PriceText(1), "3");

    // The steps share one layer and build on each other, so their order matters: taken and
    // purchases are the totals after each step, not what that step added.
    struct Step {
        const char* what;
        std::function<void(Layer&)> act;
        std::vector<std::string> taken;
        std::size_t purchases;
    } steps[] = {
        {"a premium press starts a purchase", [](Layer& l) { l.Press(1); }, {}, 1},
        {"presses while it runs are ignored", [](Layer& l) { l.Press(1); l.Press(0); }, {}, 1},
        {"a refused purchase allows another try", [](Layer& l) { l.host->Answer(false); }, {}, 0},
        {"the second try", [](Layer& l) { l.Press(1); }, {}, 1},
        {"bought: the choice is taken", [](Layer& l) { l.host->Answer(true); }, {"lamp"}, 0},
        {"later presses of the set do nothing", [](Layer& l) { l.Press(0); l.Press(1); }, {"lamp"}, 0},
    };
    for (const auto& s : steps) {
        s.act(l);
        EXPECT_EQ(l.taken, s.taken) << s.what;
        EXPECT_EQ(l.host->purchases.size(), s.purchases) << s.what;
    }
    l.bridge->ClearQuestions();
    EXPECT_TRUE(l.questions->Items().empty());
    EXPECT_FALSE(l.questions->GetGameObject()->ActiveSelf());
    // Each added question reports "shown", which gives two entries for one set, while clearing the
    // set reports "hidden" once. Presses and purchases add nothing.
    EXPECT_EQ(l.host->reports, (std::vector<std::string>{"questions shown", "questions shown", "questions hidden"}));

    // A new set: a free choice is taken on the first press, and only once.
    l.Ask();
    // Read after Ask, so the price requests made while showing the items are not counted. Two
    // presses then add just one request, because the second is ignored before it reaches the host.
    int asked = l.host->priceAsked;
    l.Press(0);
    l.Press(0);
    EXPECT_EQ(l.taken, (std::vector<std::string>{"lamp", "free"}));
    EXPECT_EQ(l.host->priceAsked, asked + 1) << "the price is asked again on the press";
}

TEST(ChoiceBridge, TwoSuccessesDoNotTakeTheChoiceTwice) {
    Layer l;
    l.host->prices["lamp"] = 3;
    l.Ask();
    l.Press(1);
    ASSERT_EQ(l.host->purchases.size(), 1u);
    // Copied before Answer, which removes the pending entry together with its callbacks.
    auto success = l.host->purchases[0].onSuccess;
    l.host->Answer(true);
    success(); // a host that reports twice
    EXPECT_EQ(l.taken, (std::vector<std::string>{"lamp"}));
}

TEST(ChoiceBridge, WithoutAHostAChoiceIsFreeAndAnErrorIsLogged) {
    Layer l;
    l.bridge->host = nullptr;
    // The capture must exist before AddQuestion, since that call logs the error. The choice still
    // appears, with price 0, and one press takes it without any purchase.
    Host::LogCapture log;
    l.bridge->AddQuestion("Lamp", "lamp", [&l] { l.taken.push_back("lamp"); });
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 1u);
    EXPECT_EQ(l.PriceText(0), "0");
    l.Press(0);
    EXPECT_EQ(l.taken, (std::vector<std::string>{"lamp"}));
}

TEST(ChoiceBridge, TheBacklogOpensOnlyWithTextAndClosingReportsTwice) {
    Layer l;
    struct Case {
        const char* text;
        bool shown;
    } cases[] = {{"", false}, {" \n\t\r\n ", false}, {"Mara: Hello.", true}};
    // A text of nothing but white space counts as empty, and a refused opening still reports
    // "backlog hidden". The row with real text has to stay last, because it leaves the backlog
    // open for the close that follows.
    for (const auto& c : cases) {
        l.host->reports.clear();
        l.host->backlog = c.text;
        l.view->OnBacklogBtn();
        EXPECT_EQ(l.backlog->GetGameObject()->ActiveSelf(), c.shown) << c.text;
        EXPECT_EQ(l.host->reports, (std::vector<std::string>{c.shown ? "backlog shown" : "backlog hidden"})) << c.text;
    }
    l.host->reports.clear();
    l.bridge->CloseBacklog();
    EXPECT_FALSE(l.backlog->GetGameObject()->ActiveSelf());
    EXPECT_EQ(l.host->reports, (std::vector<std::string>{"backlog hidden", "backlog hidden"}));
}
