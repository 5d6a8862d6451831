// The sample story's first chapter played on the headless loop the way a reader plays it in the
// window: choices, a popup, a yes/no question and the backlog, by taps, keys, the wheel and drags.
#include <gtest/gtest.h>

#include "StorySession.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/text/Font.h"
#include "host/ui/EventSystem.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Scrollbar.h"
#include "host/ui/Selectable.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/Golden.h"
#include "support/TempDir.h"
#include "tools/storykit/StoryBuild.h"
#include "ui/BacklogUI.h"
#include "ui/GameTextUI.h"
#include "ui/GameModalUI.h"
#include "ui/ModalMessage.h"
#include "ui/QuestionUI.h"
#include "ui/UiElements.h"

using namespace Quillora;
using Player::UI::GameUILayer;

namespace {

struct InGameChapter : ::testing::Test {
    Testing::TempDir folder{"in-game-chapter"};
    Host::RenderTestLoop loop{480, 270};
    PlayerApp::StorySession* session = nullptr;

    void SetUp() override {
        Host::Fonts::EnsureLoaded();
        ASSERT_TRUE(StoryKit::BuildStory(QUILLORA_SAMPLE_DIR, folder.Path().string()));
        Player::ResourceProvider::SetProvider(std::make_shared<Player::LocalDirResourceProvider>(folder.Path().string()));
        PlayerApp::StorySession::Options options;
        options.autoplay = false;
        options.playerName = "Sam";
        session = PlayerApp::StorySession::CreatePlayScene(options);
    }
    void TearDown() override {
        Host::Loop::Reset();
        Player::ResourceProvider::SetProvider(nullptr);
    }
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    const GameUILayer& Layer() const { return session->Layer(); }
    const Player::UI::GameUIPanels& Panels() const { return Layer().panels; }

    void TapOn(const Host::Component& element) { loop.Tap(Layer().ScreenCenter(*element.GetGameObject())); }
    // Taps the story (at the top left, clear of the choices) every few frames until the condition
    // holds; never while choices or modals are shown.
    bool ReadUntil(const std::function<bool()>& condition, int maxFrames = 30 * 120) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (condition()) return true;
            if (frame % 4 == 0 && Layer().modals && !Layer().modals->HasModals() && Player::Engine::IsRunning() &&
                !ChoicesShownAtAll())
                loop.Tap({30, 250});
            loop.Step();
        }
        return condition();
    }
    bool ChoicesShownAtAll() const { return Panels().questions && !Panels().questions->Items().empty(); }
    bool ChoicesShown(std::size_t n) const { return Panels().questions && Panels().questions->Items().size() == n; }
    bool MessageShown() const { return Layer().message && Layer().message->IsShown(); }
    bool ConfirmShown() const { return Panels().confirm && Panels().confirm->IsShown(); }
    // The part of the frame an element covers (the stage behind the layer moves on its own).
    Host::Image Frame(const Host::Component& element) {
        loop.Step(2);
        return FrameNow(element);
    }
    // The same part of the frame the last step rendered.
    Host::Image FrameNow(const Host::Component& element) {
        auto image = loop.ReadScreen();
        return image ? Testing::Crop(*image, Layer().ScreenRect(*element.GetGameObject())) : Host::Image{};
    }
    static std::string ButtonCaption(const Host::Component& button) {
        Host::GameObject* label = button.GetGameObject()->FindChild("Text");
        auto* text = label ? label->GetComponent<Player::UI::UiText>() : nullptr;
        return text ? text->GetText() : std::string();
    }
};

} // namespace

TEST_F(InGameChapter, ChoicesPopupYesNoAndBacklogByTapsKeysWheelAndDrag) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    Host::LogCapture log;

    // ---- The first question: two free choices and a premium one ----
    ASSERT_TRUE(ReadUntil([&] { return ChoicesShown(3); }));
    auto items = Panels().questions->Items();
    EXPECT_EQ(items[2]->GetGameObject()->GetName(), "PremiumChoice");
    EXPECT_EQ(static_cast<Player::UI::UiText*>(items[2]->_priceText)->GetText(), "3");
    EXPECT_TRUE(Testing::MatchesGolden(Frame(*items[2]), "ingame_choices", 24, 60));

    // ---- The second choice by keys: a popup follows ----
    auto selected = [] {
        auto* events = Host::UI::EventSystem::Current();
        Host::GameObject* o = events ? events->GetCurrentSelectedGameObject() : nullptr;
        return o ? o->GetName() + "#" + std::to_string(o->GetSiblingIndex()) : std::string("none");
    };
    loop.PressKey(Host::Key::Down);
    loop.Step();
    EXPECT_EQ(selected(), "Choice#0");
    loop.PressKey(Host::Key::Down);
    loop.Step();
    EXPECT_EQ(selected(), "Choice#1");
    loop.PressKey(Host::Key::Return);
    ASSERT_TRUE(ReadUntil([&] { return MessageShown(); }));
    EXPECT_EQ(Layer().message->_caption->GetText(), "A sound in the night");
    EXPECT_TRUE(Testing::MatchesGolden(Frame(*Layer().message), "ingame_popup", 24, 60));
    TapOn(*Layer().okButton);

    // ---- Two lines later: the backlog, opened by its button, scrolled by the wheel and a drag ----
    ASSERT_TRUE(ReadUntil([&] { return Layer().textBox->_text->GetText().find("second bell") != std::string::npos; }));
    TapOn(*Panels().backlogButton);
    loop.Step(3);
    ASSERT_TRUE(session->ChoiceHost()->BacklogVisible());
    EXPECT_FALSE(Player::Engine::IsRunning()) << "the story waits while the backlog shows";
    EXPECT_GT(Panels().backlogList->LineCount(), 14) << "more lines than the panel shows at once";
    EXPECT_FLOAT_EQ(Panels().backlogScrollbar->GetValue(), 0) << "at the end";
    EXPECT_TRUE(Testing::MatchesGolden(Frame(*Panels().backlogScroll), "ingame_backlog", 24, 60));
    const Host::Vec2 middle = Layer().ScreenCenter(*Panels().backlogScroll->GetGameObject());
    Host::Input::QueuePointerMove(middle);
    Host::Input::QueueScroll({0, 3});
    loop.Step(2);
    const float afterWheel = Panels().backlogScrollbar->GetValue();
    EXPECT_GT(afterWheel, 0) << "the wheel scrolls back";
    Panels().backlogScroll->inertia = false;
    Host::Input::QueuePointer(true, middle);
    loop.Step();
    for (float dy = 10; dy <= 60; dy += 10) {
        Host::Input::QueuePointerMove({middle.x, middle.y - dy});
        loop.Step();
    }
    Host::Input::QueuePointer(false, {middle.x, middle.y - 60});
    loop.Step();
    EXPECT_GT(Panels().backlogScrollbar->GetValue(), afterWheel) << "dragging down shows earlier lines";
    loop.PressKey(Host::Key::Escape); // the back key closes the backlog first
    loop.Step(2);
    EXPECT_FALSE(session->ChoiceHost()->BacklogVisible());
    EXPECT_FALSE(Panels().backlog->GetGameObject()->ActiveSelf());
    EXPECT_NE(Layer().textBox->_text->GetText().find("second bell"), std::string::npos) << "the line is still there";

    // ---- The yes/no question, answered no by the back key: the episode ends ----
    ASSERT_TRUE(ReadUntil([&] { return ConfirmShown(); }));
    EXPECT_EQ(Panels().confirm->_caption->GetText(), "The lighthouse");
    EXPECT_TRUE(Testing::MatchesGolden(Frame(*Panels().confirm), "ingame_yes_no", 24, 60));
    loop.PressKey(Host::Key::Escape);
    ASSERT_TRUE(ReadUntil([&] { return Panels().gameEnd->IsShown(); }));
    EXPECT_FALSE(Panels().gameEnd->_selectSeason->IsActive());
    // The panel's first frame already shows the story's texts, and each caption fits its button.
    EXPECT_EQ(Panels().gameEnd->_message->GetText(), "End of the episode");
    EXPECT_EQ(ButtonCaption(*Panels().gameEnd->_restartChapter), "Chapter again");
    EXPECT_TRUE(Testing::MatchesGolden(FrameNow(*Panels().gameEnd), "ingame_game_end", 24, 60));
    loop.PressKey(Host::Key::Escape); // the panel stays
    loop.Step(2);
    EXPECT_TRUE(Panels().gameEnd->IsShown());

    // ---- The episode again; the premium choice by a tap, paid on the next frame ----
    TapOn(*Panels().gameEnd->_restartEpisode);
    ASSERT_TRUE(ReadUntil([&] { return ChoicesShown(3); }));
    EXPECT_FALSE(Layer().modals->HasModals()) << "the panel closes once the episode starts again";
    EXPECT_EQ(session->ChoiceHost()->Rubies(), 5);
    TapOn(*Panels().questions->Items()[2]);
    loop.Step();
    TapOn(*Panels().questions->Items()[2]); // a second press while the purchase runs
    loop.Step(3);
    EXPECT_EQ(session->ChoiceHost()->Rubies(), 2) << "paid once";
    EXPECT_TRUE(session->ChoiceHost()->Owns("lamp_light"));
    EXPECT_TRUE(ReadUntil([&] { return Layer().textBox->_text->GetText().find("a second page") != std::string::npos; }))
        << "the premium choice was taken";
    ASSERT_TRUE(ReadUntil([&] { return ConfirmShown(); }));
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);
}
