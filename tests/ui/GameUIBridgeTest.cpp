/*
 * Sends lines, popups, visibility and camera queries through GameUIBridge and checks where each
 * one ends up. Layer builds the view, camera, modal stack and fake dialogue box under one root,
 * then creates the bridge, which finds that view and installs itself in Content. Results are read
 * in three places: the fake widgets, the host's list of visibility notices and the terminal view's
 * list of forwarded calls. Content's view is global, so it has to be cleared when a test ends.
 */
#include <gtest/gtest.h>

#include <limits>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "player/modules/Content.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIBridge.h"
#include "ui/GameUIView.h"
#include "ui/IPremiumChoiceHost.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player;
using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// Logs just the three visibility notices. Price, purchase and backlog text are inert stubs that
// the tests do not check.
struct RecordingHost : IPremiumChoiceHost {
    std::vector<std::string> calls;
    int GetPrice(const std::string&) override { return 0; }
    void Purchase(const std::string&, std::function<void()>, std::function<void()>) override {}
    std::string GetBacklogText() override { return {}; }
    void OnTextBoxVisible(bool v) override { calls.push_back(v ? "box shown" : "box hidden"); }
    void OnQuestionsVisible(bool v) override { calls.push_back(v ? "questions shown" : "questions hidden"); }
    void OnBacklogVisible(bool v) override { calls.push_back(v ? "backlog shown" : "backlog hidden"); }
};

// Records what reaches the terminal view.
struct TerminalView : TextBoxView {
    std::vector<std::string> calls;
    // Empty overrides leave no trace, so the expected lists say nothing about whether box
    // visibility, alpha or indicators are forwarded to the terminal.
    void SetBoxVisible(bool) override {}
    // The separator is added even without a speaker, so a line with an empty name is logged as ":
    // Typing.".
    void SetText(const std::string& speaker, const std::string& text) override { calls.push_back(speaker + ": " + text); }
    void SetBackgroundAlpha(float) override {}
    void CompleteText() override { calls.push_back("complete"); }
    // Reports complete at all times, so the false that the bridge returns while a line is typing
    // has to come from the in-game box.
    bool IsTextComplete() override { return true; }
    void SetAutoIndicator(bool) override {}
    void SetReadyIndicator(bool) override {}
    void ClearQuestions() override { calls.push_back("clear"); }
    void AddQuestion(const std::string& text, const std::string&, std::function<void()>) override {
        calls.push_back("question " + text);
    }
    void CloseModals() override { calls.push_back("close modals"); }
    void ShowModal(const std::string&, const std::string& text, std::function<void()>) override {
        calls.push_back("modal " + text);
    }
    void ShowYesNoModal(const std::string&, const std::string& text, std::function<void()>, std::function<void()>) override {
        calls.push_back("yes/no " + text);
    }
};

// The base class is constructed first, so its dialogue box and object already exist when the
// constructor body attaches them to the root and the view.
struct Layer : FakeDialogueBox {
    std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("GameUI");
    GameUIView* view = root->AddComponent<GameUIView>();
    Host::Camera* camera = root->AddComponent<Host::Camera>();
    ModalUI* modals;
    std::shared_ptr<TerminalView> terminal = std::make_shared<TerminalView>();
    std::shared_ptr<GameUIBridge> bridge;
    Layer() {
        object->SetParent(root.get());
        auto modalObject = Host::GameObject::Create("Modals", root.get());
        modals = modalObject->AddComponent<ModalUI>();
        auto messageObject = Host::GameObject::Create("Message", modalObject.get());
        modals->messageView = messageObject->AddComponent<ModalMessage>();
        view->_camera = camera;
        view->_textBox = box;
        view->_modal = modals;
        // Comes last, because installing the bridge hides the text box and so needs the view's
        // fields filled. Just the terminal is passed in; the bridge finds the view itself.
        bridge = GameUIBridge::Create(terminal);
    }
    // The body of a destructor runs before the members are destroyed, so Content lets go of the
    // bridge while the bridge and its objects still exist.
    ~Layer() { Content::SetView(nullptr); }
};

} // namespace

TEST(GameUIBridge, InstalledAsTheViewItHidesTheBoxAndForwardsTheLine) {
    Layer l;
    EXPECT_EQ(l.bridge->View(), l.view);
    EXPECT_EQ(Content::GetView(), l.bridge.get());
    EXPECT_FALSE(l.object->ActiveSelf()); // hidden by the installation
    EXPECT_FALSE(l.ready->IsActive());
    auto host = std::make_shared<RecordingHost>();
    // Set after the installation, so the hiding done there is not in the host's list, which begins
    // with "box shown".
    l.bridge->host = host;

    l.bridge->SetBoxVisible(true);
    l.bridge->SetText("Mara", "Only your name.");
    EXPECT_TRUE(l.object->ActiveSelf());
    EXPECT_TRUE(l.speakerBox->IsActive());
    // No frame is stepped in this test, so the text cannot finish by itself between these calls.
    EXPECT_FALSE(l.bridge->IsTextComplete());
    l.bridge->CompleteText();
    EXPECT_TRUE(l.bridge->IsTextComplete());
    EXPECT_EQ(l.text->text, "Only your name.");
    l.bridge->SetText("", "Typing.");
    // This completion stays inside the layer: the terminal's list holds a single "complete", the
    // one from the explicit call above.
    l.bridge->SetBoxVisible(false); // completes the typing text
    EXPECT_EQ(l.text->text, "Typing.");
    EXPECT_FALSE(l.speakerBox->IsActive());
    l.bridge->SetBackgroundAlpha(0.6f);
    EXPECT_FLOAT_EQ(l.textBg->color.a, 0.6f);
    l.bridge->SetAutoIndicator(true);
    EXPECT_TRUE(l.autoOn->IsActive());

    // Choices and yes/no questions stay in the terminal for now.
    l.bridge->AddQuestion("Open it.", "", [] {});
    l.bridge->ClearQuestions();
    l.bridge->ShowYesNoModal("", "Sure?", [] {}, [] {});
    // The two question notices come from AddQuestion and ClearQuestions. The yes/no question adds
    // none.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"box shown", "box hidden", "questions shown", "questions hidden"}));
    EXPECT_EQ(l.terminal->calls,
              (std::vector<std::string>{"Mara: Only your name.", "complete", ": Typing.", "question Open it.", "clear",
                                        "yes/no Sure?"}));
}

TEST(GameUIBridge, PopupsGoOnTheInGameStackAndTheBackKeyClosesThem) {
    Layer l;
    EXPECT_FALSE(l.bridge->CancelTopModal()); // none open
    int oks = 0;
    // A one-button popup opens on the layer's own stack, unlike a yes/no question, which goes to
    // the terminal. Cancelling it counts as pressing OK, so the counter goes from 0 to 1.
    l.bridge->ShowModal("Night", "A bell rings once.", [&] { ++oks; });
    EXPECT_TRUE(l.modals->HasModals());
    EXPECT_TRUE(l.modals->messageView->IsShown());
    EXPECT_TRUE(l.bridge->CancelTopModal());
    EXPECT_EQ(oks, 1);
    l.bridge->ShowModal("", "Again.", [&] { ++oks; });
    l.bridge->CloseModals(); // closes without running the callback
    EXPECT_FALSE(l.modals->HasModals());
    EXPECT_EQ(oks, 1);
}

TEST(GameUIBridge, CameraDepthIsTruncatedAndVisibilityIsTheLayersObject) {
    Layer l;
    // Truncation is towards zero, so -2.5 gives -2 and not -3. NaN and values outside the range of
    // int need cases of their own, because converting them directly is undefined behaviour in C++.
    const std::pair<float, int> depths[] = {{3.7f, 3},
                                            {-2.5f, -2},
                                            {std::numeric_limits<float>::quiet_NaN(), 0},
                                            {1e20f, std::numeric_limits<int>::max()},
                                            {-1e20f, std::numeric_limits<int>::min()}};
    for (auto [depth, order] : depths) {
        l.camera->SetDepth(depth);
        EXPECT_EQ(l.bridge->GetCameraDepth(), order) << depth;
    }
    // Acts on the root, which holds the camera, box and modals, whereas SetBoxVisible switches
    // just the dialogue box's object.
    l.bridge->SetVisible(false);
    EXPECT_FALSE(l.root->ActiveSelf());
    l.bridge->SetVisible(true);
    l.bridge->SetJapaneseText(true);
    EXPECT_TRUE(l.bridge->IsJapaneseText());
    l.bridge->RenderTo(nullptr); // nothing
}
