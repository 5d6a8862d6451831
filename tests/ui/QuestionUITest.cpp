/*
 * Checks the list of answer buttons for a question, with fake texts instead of a canvas: which
 * template a price selects, the order of the buttons, their clicks, clearing, and the text changes
 * of Japanese mode. The List fixture gives the list two template functions that note their kind in
 * `made` and return an inactive copy. The tests add choices and read them back by index through
 * Items(), which follows the order of the AddChoice calls.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "ui/NoBreakText.h"
#include "ui/QuestionUI.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// A list whose templates make fake buttons: the normal one without a price text.
struct List {
    // Declared first, so the loop exists before the object is created and outlives this reference
    // to it.
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> object = Host::GameObject::Create("Questions");
    QuestionUI* list = object->AddComponent<QuestionUI>();
    std::vector<std::string> made; // which template each copy came from
    List() {
        list->_content = object.get();
        auto make = [this](bool premium) {
            return [this, premium](Host::GameObject* content) {
                made.push_back(premium ? "premium" : "normal");
                // This local hides the member of the same name: the texts below go under the copy,
                // not under the list.
                auto object = Host::GameObject::Create(premium ? "Premium" : "Normal", content);
                auto* choice = object->AddComponent<QuestionChoiceUI>();
                choice->_choiceText = MakeElement<FakeText>(object.get(), "Text");
                if (premium) choice->_priceText = MakeElement<FakeText>(object.get(), "Price");
                // Handed over inactive; the first test expects the button active after AddChoice,
                // so switching it on is left to the list.
                object->SetActive(false);
                return choice;
            };
        };
        list->normalTemplate = make(false);
        list->premiumTemplate = make(true);
        list->SetVisible(false);
    }
    std::string TextOf(std::size_t i) const { return static_cast<FakeText*>(list->Items()[i]->_choiceText)->text; }
    std::string PriceOf(std::size_t i) const {
        // A static_cast of null stays null, so a button without a price text reads as "(none)".
        auto* price = static_cast<FakeText*>(list->Items()[i]->_priceText);
        return price ? price->text : "(none)";
    }
};

} // namespace

TEST(QuestionUI, TheTemplateFollowsThePriceAndButtonsKeepTheirOrder) {
    List l;
    // The border lies between 0 and 1: zero and negative prices take the normal template, 1
    // already the premium one.
    struct Case {
        const char* text;
        int price;
        const char* kind;
        const char* shownPrice;
    } cases[] = {
        {"Free", 0, "normal", "(none)"},
        {"Refund", -3, "normal", "(none)"},
        {"One ruby", 1, "premium", "1"},
        {"Many", 12000, "premium", "12000"},
    };
    std::vector<int> pressed;
    l.list->SetVisible(true);
    // `i` is captured by value so that each button records its own index.
    for (int i = 0; i < 4; ++i) l.list->AddChoice(cases[i].text, cases[i].price, [&pressed, i] { pressed.push_back(i); });
    ASSERT_EQ(l.list->Items().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.made[i], cases[i].kind) << cases[i].text;
        EXPECT_EQ(l.TextOf(i), cases[i].text);
        EXPECT_EQ(l.PriceOf(i), cases[i].shownPrice) << cases[i].text;
        EXPECT_TRUE(l.list->Items()[i]->GetGameObject()->ActiveSelf());
        EXPECT_EQ(l.list->Items()[i]->GetGameObject()->GetSiblingIndex(), static_cast<int>(i));
    }
    l.list->Items()[2]->OnClick();
    l.list->Items()[0]->OnClick();
    EXPECT_EQ(pressed, (std::vector<int>{2, 0}));
    l.list->AddChoice("No action", 0, nullptr);
    l.list->Items()[4]->OnClick(); // nothing happens

    l.list->Clear();
    EXPECT_TRUE(l.list->Items().empty());
    EXPECT_FALSE(l.object->ActiveSelf());
    l.loop.Step();
    EXPECT_TRUE(l.object->GetChildren().empty()) << "the buttons are destroyed";
    // Shown again first, or the check below would pass on the hiding done by the earlier Clear.
    l.list->SetVisible(true);
    l.list->Clear(); // an empty list only hides
    EXPECT_FALSE(l.object->ActiveSelf());
}

TEST(QuestionUI, JapaneseModeDropsTagsWrapsAndKeepsSpacesTogether) {
    // With 0 characters per line even the tags stay. The last text has four characters of three
    // bytes each, so a limit of 3 breaks after the ninth byte.
    struct Case {
        bool japanese;
        int perLine;
        const char* in;
        std::string out;
    } cases[] = {
        {false, 18, "<b>Go</b> home", "<b>Go</b> home"},
        {true, 18, "<b>Go</b> home", NoBreakText::Apply("Go home")},
        {true, 0, "<b>Go</b> home", "<b>Go</b> home"},
        {true, 3, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\n\xE3\x81\x88"},
    };
    for (const auto& c : cases) {
        List l;
        l.list->japaneseText = c.japanese;
        l.list->_jpCharsPerLine = c.perLine;
        l.list->AddChoice(c.in, 0, nullptr);
        EXPECT_EQ(l.TextOf(0), c.out) << c.in << " / " << c.japanese << " / " << c.perLine;
    }
}
