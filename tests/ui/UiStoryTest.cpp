// The in-game layer in front of the story engine: taps on its buttons are its own, taps anywhere
// else reach the dialogue module.
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/text/Font.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "player/modules/ContentListener.h"
#include "support/StoryBuilder.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIBridge.h"
#include "ui/GameUILayer.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "ui/UiElements.h"

using namespace Quillora::Player;
using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// Long enough to be still typing after the taps below (100 characters a second).
const std::string Line =
    "You are the keeper's grandchild, aren't you? This came for you. No stamp, no return address. Only your name.";

// Only OnInput leaves a trace: the tests read `inputs` to see whether a tap moved the story on to
// another block.
struct Listener : ContentListener {
    std::vector<std::string> inputs;
    void OnInput(const std::string& next) override { inputs.push_back(next); }
    bool OnChoice(const std::string&, const std::string&, const std::string&) override { return true; }
    void OnChapterEnd(const std::string&) override {}
    void OnJumpToChapter(const std::string&, const std::string&) override {}
    void OnEpisodeEnd(const std::string&) override {}
    void OnTextBoxHidden(bool) override {}
};

// Runs a small story under the real layer. A frame is 0.05 s, so at 100 characters a second about
// five appear per frame, and the 108 of Line need more than 20 frames.
struct StoryWithLayer : ::testing::Test {
    Host::TestLoop loop{0.05f};
    std::shared_ptr<Host::GameObject> play;
    Content* content = nullptr;
    GameUILayer layer;
    std::shared_ptr<GameUIBridge> bridge;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();

    void SetUp() override {
        Host::Fonts::EnsureLoaded();
        // Half the design size given to the layer below, so taps take their position from
        // ScreenCenter and not from design coordinates.
        Host::Screen::SetSize(640, 360);
        layer = GameUILayer::Create({1280, 720});
        bridge = GameUIBridge::Create();
        Content::SetListener(listener);
        play = Host::GameObject::Create("Play");
        play->AddComponent<Engine>();
        content = Host::GameObject::Create("Content", play.get())->AddComponent<Content>();
        // Each Wait names the block that follows it: the one in A names "B", which is the input
        // the first test expects. The chapter has to be set before Load.
        Engine::SetChapter(Story("c")
                               .Block("A").Text("t1", 0, "Mara", Line).Wait("w1", 0, "B")
                               .Block("B").Text("t2", 0, "", "The envelope is warm.").Wait("w2", 0, "C")
                               .Block("C").Marker("c", 0));
        Engine::Load("");
        loop.Step(2);
    }
    void TearDown() override {
        // Destroyed at once and not at a later frame, so the engine and content are gone before
        // the statics they share are cleared. Those statics would otherwise carry over into the
        // next test.
        play->DestroyImmediate();
        Content::SetView(nullptr);
        Content::SetListener(nullptr);
        Engine::SetPointerOverUI(nullptr);
    }
    void TapOn(Host::Component& element) {
        loop.Tap(layer.ScreenCenter(*element.GetGameObject()));
        // A further frame, so that the effects of the tap are there when the test reads them.
        loop.Step();
    }
    std::string Shown() { return layer.textBox->ActiveText()->GetText(); }
};

} // namespace

TEST_F(StoryWithLayer, ATapOnAButtonIsConsumedAndOneOnThePanelContinuesTheStory) {
    ASSERT_TRUE(layer.textBox->IsTyping());
    TapOn(*layer.autoOffButton); // the button's: auto mode on, the text types on
    EXPECT_TRUE(content->IsAutoMode());
    EXPECT_TRUE(layer.autoOnButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(layer.autoOffButton->GetGameObject()->ActiveSelf());
    // The two buttons swap places, so the one to tap now is the one that has just appeared.
    TapOn(*layer.autoOnButton);
    EXPECT_FALSE(content->IsAutoMode());
    EXPECT_TRUE(listener->inputs.empty());

    TapOn(*layer.textPanel); // not a target: the story's, completing the line
    EXPECT_FALSE(layer.textBox->IsTyping());
    EXPECT_EQ(Shown(), Line);
    EXPECT_TRUE(listener->inputs.empty());
    // A line still typing takes two taps: the first shows it whole and sends no input, the second
    // sends the input for block B.
    TapOn(*layer.textPanel); // continuing
    EXPECT_EQ(listener->inputs, (std::vector<std::string>{"B"}));
    loop.Step(2);
    EXPECT_FALSE(layer.textBox->_speakerBox->IsActive()); // no speaker on this line
    // 40 frames are two seconds, ample for the 21 characters of the second line.
    loop.Step(40);
    EXPECT_EQ(Shown(), "The envelope is warm.");
}

TEST_F(StoryWithLayer, TheCloseButtonHidesTheBoxUntilTheNextTap) {
    TapOn(*layer.closeButton);
    loop.Step(2);
    EXPECT_FALSE(layer.textBox->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Engine::IsPaused());
    loop.Tap({320, 300}); // anywhere: the box comes back, the story goes on where it was
    loop.Step(3);
    EXPECT_TRUE(layer.textBox->GetGameObject()->ActiveSelf());
    // The tap that brought the box back sent no input to the listener.
    EXPECT_TRUE(listener->inputs.empty());
}
