// A server run with the session's in-game layer as the play controller's bridge: the chapter-end
// and episode-end panels show there and autoplay answers them from a script; a priced choice
// shows its ruby price and is bought through the server's purchase.
#include <fstream>

#include "ControllerTestSupport.h"
#include "ScreenBridge.h"
#include "player/engine/Engine.h"
#include "tools/storykit/StoryBuild.h"
#include "ui/GameModalUI.h"
#include "ui/GameUIBridge.h"
#include "ui/QuestionUI.h"
#include "ui/UiElements.h"

namespace Quillora::Testing {
namespace {

// Replaces the fixture's play scene with one that plays by itself from a decision script. Tests
// call Autoplay first, then wait with PlayUntil and compare the panels with the recorded
// decisions.
struct ServerInGame : ControllerFixture {
    // One "kind answer" entry for each decision reported by the script, in order, such as
    // "chapter-end continue".
    std::vector<std::string> decisions;
    bool dramaList = false;

    // A new play scene that autoplays with the script, on a server of the given story folder.
    void Autoplay(const std::string& scriptText, const std::string& storyFolder = QUILLORA_SAMPLE_STORY) {
        // Another story needs its own server and database. The old server is released before the
        // new one is made.
        if (storyFolder != QUILLORA_SAMPLE_STORY) {
            dev.reset();
            dev = MakeDevServer("custom.sqlite", storyFolder);
        }
        scene->GetGameObject()->DestroyImmediate();
        std::string error;
        auto script = PlayerApp::DecisionScript::Parse(scriptText, error);
        // On a script that does not parse this leaves only the helper, before a new scene or
        // controller exists; the test itself goes on.
        ASSERT_TRUE(script) << error;
        auto shared = std::make_shared<PlayerApp::DecisionScript>(std::move(*script));
        // Set before the scene receives the script, so that the first decision is recorded too.
        shared->onDecision = [this](std::string_view kind, const std::string& answer) {
            decisions.push_back(std::string(kind) + " " + answer);
        };
        PlayerApp::StorySession::Options options;
        options.driveOnly = true;
        options.autoplay = true;
        options.autoDelay = 0.1f;
        options.script = shared;
        scene = PlayerApp::StorySession::CreatePlayScene(options);
        auto services = Services();
        // The bridge wraps the new scene's own bridge, so the scene has to be created before the
        // services are completed. Its callback only notes that the drama list was asked for.
        services.bridge = std::make_shared<PlayerApp::ScreenBridge>(scene->Bridge(), [this] { dramaList = true; });
        app = std::make_unique<T::AppController>(std::move(services));
    }
    // Read through the scene on each call, because Autoplay replaces the scene and its panels.
    const Player::UI::GameUIPanels& Panels() const { return scene->Layer().panels; }
    std::vector<Player::UI::QuestionChoiceUI*> Choices() const { return Panels().questions->Items(); }
    // Answers the language list and the name prompt on the way to the condition. The counter goes
    // back to 0 so that each prompt is answered once, and the empty name takes the story's
    // default.
    bool PlayUntil(const std::function<bool()>& done) {
        return Until([&] {
            AnswerList("English");
            if (menu->nameInputs > 0 && menu->onName) {
                menu->nameInputs = 0;
                menu->onName(std::string());
            }
            return done();
        });
    }
};

// The script says nothing about the game's end, so the last decision, "game-end list", is the
// answer given without a script line. It leads to the drama list.
TEST_F(ServerInGame, TheEndPanelsShowOnTheLayerAndTheScriptAnswersThem) {
    Autoplay("chapter-end continue\nconfirm yes\n");
    ASSERT_TRUE(PlayUntil([&] { return Panels().chapterEnd->IsShown(); }));
    EXPECT_FALSE(dramaList);
    ASSERT_TRUE(PlayUntil([&] { return Panels().gameEnd->IsShown(); }));
    EXPECT_EQ(app->SaveStore()->GetSaveData()->chapterId, "ch2") << "continue went on to the next chapter";
    EXPECT_TRUE(Panels().gameEnd->_selectSeason->IsActive()) << "the sample's two episodes: a season button";
    ASSERT_TRUE(PlayUntil([&] { return dramaList; }));
    EXPECT_EQ(std::count(decisions.begin(), decisions.end(), "chapter-end continue"), 1) << "answered once";
    EXPECT_EQ(decisions.back(), "game-end list");
}

// The season button pressed and the second season played: e2e_scripted_season_switch.
TEST_F(ServerInGame, TheSeasonsAnswerFailsTheRunAtTheDramasLastEpisode) {
    // With one episode of one chapter, the first chapter's end is also the drama's end. The season
    // button is then inactive, so the scripted "seasons" cannot be carried out and the run must
    // fail instead of choosing something else.
    TempDir source{"one-episode-story"}, built{"one-episode-story-built"};
    std::ofstream(source / "drama.story") << "drama single\npackage sample\nplayer Robin\nepisode ep1 Only\nchapter ch1 ch1.story\n";
    std::ofstream(source / "ch1.story") << "block start\n: The only chapter.\nend chapter\n";
    ASSERT_TRUE(StoryKit::BuildStory(source.Path().string(), built.Path().string()));
    Autoplay("game-end seasons\n", built.Path().string());
    ASSERT_TRUE(PlayUntil([&] { return scene->Failed(); }));
    EXPECT_FALSE(Panels().gameEnd->_selectSeason->IsActive());
    EXPECT_FALSE(menu->seasonListShown);
    EXPECT_FALSE(dramaList);
}

TEST_F(ServerInGame, APricedChoiceShowsItsPriceAndIsBoughtThroughTheServerAfterARefusal) {
    TempDir source{"priced-story"}, built{"priced-story-built"};
    auto write = [&](const std::string& name, const char* text) { std::ofstream(source / name) << text; };
    // The development server sells "premium.dress" for 20 rubies in the first chapter.
    write("drama.story", "drama priced\npackage sample\nplayer Robin\nepisode ep1 Doors\nchapter ch1 ch1.story\n");
    // Only the golden block sets "gold", so the variable proves which door was taken.
    write("ch1.story", "block start\n: Two doors.\nchoice plain : The plain door.\n"
                       "premium golden premium.dress : The golden door.\n"
                       "block plain\n: A plain room.\nend chapter\n"
                       "block golden\nset gold = 1\n: A golden room.\nend chapter\n");
    ASSERT_TRUE(StoryKit::BuildStory(source.Path().string(), built.Path().string()));
    // The refusal leads back to the same choice, which is why "choice 2" stands twice: first
    // refused, then bought.
    Autoplay("choice 2\npremium no\nchoice 2\npremium yes\n", built.Path().string());

    ASSERT_TRUE(PlayUntil([&] { return Choices().size() == 2; }));
    auto* priced = Choices()[1];
    ASSERT_TRUE(priced->_priceText);
    EXPECT_EQ(priced->_priceText->GetText(), "20");
    // The purchase costs 20 rubies, so a smaller balance would make the rest of the test
    // meaningless.
    ASSERT_GE(menu->status.rubies, 20);
    ASSERT_TRUE(PlayUntil([&] { return Player::Engine::Variables()["gold"] == "1"; })) << "the golden door was taken";
    // A single call shows that the refusal sent no purchase.
    EXPECT_EQ(dev->CallsOf("080002"), 1) << "bought once, through the server";
    EXPECT_EQ(Player::Engine::Constants()["premium.dress"], "1");
    // Compares the first four decisions only, as the end of the chapter can add more.
    EXPECT_EQ(std::vector<std::string>(decisions.begin(), decisions.begin() + 4),
              (std::vector<std::string>{"choice 2", "premium no", "choice 2", "premium yes"}));
}

} // namespace
} // namespace Quillora::Testing
