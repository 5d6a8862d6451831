// Plays the sample story end to end on the headless loop, the way the player does.
#include <gtest/gtest.h>

#include <fstream>

#include "StorySession.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "player/stage/Scene2D.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/TempDir.h"
#include "tools/storykit/StoryBuild.h"

using namespace Quillora;

namespace {

// SetUp builds the sample into the test's own folder and points the static resource provider at
// it, so a session made by Play reads the freshly built story. session stays null until Play runs,
// and the fixture never deletes it.
struct SampleStory : ::testing::Test {
    Testing::TempDir folder{"sample-story"};
    Host::TestLoop loop;
    PlayerApp::StorySession* session = nullptr;

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test plays a half-built
        // story. TearDown still runs.
        ASSERT_TRUE(StoryKit::BuildStory(QUILLORA_SAMPLE_DIR, folder.Path().string()));
        Player::ResourceProvider::SetProvider(std::make_shared<Player::LocalDirResourceProvider>(folder.Path().string()));
    }
    void TearDown() override {
        Host::Loop::Reset();
        // The provider is set through a static call and would outlast the fixture. Clearing it
        // keeps the next test from reading through this test's folder path.
        Player::ResourceProvider::SetProvider(nullptr);
    }

    void Play(bool autoplay, std::shared_ptr<PlayerApp::DecisionScript> script = nullptr) {
        PlayerApp::StorySession::Options options;
        options.autoplay = autoplay;
        options.script = std::move(script);
        options.autoDelay = 0.2f;
        // The angle brackets are there to be dropped. The tests look for "Sam is still standing"
        // and "Sam! We met before.", and neither would match if "<>" reached the output.
        options.playerName = "Sam<>";
        session = PlayerApp::StorySession::CreatePlayScene(options);
    }
};

} // namespace

TEST_F(SampleStory, AutoplayReachesTheEndOfTheEpisodeThroughBothChapters) {
    Host::LogCapture log;
    // Capturing starts before Play so that output from creating the session is included.
    testing::internal::CaptureStdout();
    Play(true);
    bool finished = loop.RunUntil([&] { return session->Finished(); }, 30 * 600);
    // The capture has to end before the first ASSERT, which returns from the test at once and
    // would leave stdout captured. The text also serves as the failure message.
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished) << out;
    EXPECT_FALSE(session->Failed());
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);
    EXPECT_NE(out.find("The Lighthouse Letter"), std::string::npos);
    EXPECT_NE(out.find("Sam is still standing"), std::string::npos) << "player name put in, markup removed";
    EXPECT_NE(out.find("> Open it here on the pier."), std::string::npos) << "the first choice is taken";
    EXPECT_NE(out.find("The keeper's light is burning again."), std::string::npos) << "chapter 2 was played";
    EXPECT_NE(out.find("[ Tap 5 times within 4 seconds! ]"), std::string::npos);
    EXPECT_NE(out.find("[ Made it! ]"), std::string::npos) << "autoplay taps quickly during the game";
    EXPECT_NE(out.find("The End"), std::string::npos);
}

TEST_F(SampleStory, TheStageShowsTheHarbourOfTheChapter) {
    testing::internal::CaptureStdout();
    Play(true);
    // Looks everything up again on each call, because the stage or an object may not exist yet. A
    // missing one counts as not shown, so the loop simply goes on.
    auto shown = [](const char* id) {
        auto* stage = Player::Scene2D::Instance();
        auto* object = stage ? stage->GetObject(id) : nullptr;
        return object && object->IsVisible();
    };
    bool harbour = loop.RunUntil([&] { return shown("sky") && shown("sea") && shown("tower"); }, 30 * 10);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(harbour);
    // Instance() can be used without a check here: harbour is true only if the lookup found a
    // stage.
    EXPECT_EQ(Player::Scene2D::Instance()->Layers().size(), 3u);
    EXPECT_EQ(Player::Scene2D::CanvasWidth(), 1280);
}

TEST_F(SampleStory, AnsweringNoAtTheLighthouseEndsTheEpisodeEarly) {
    testing::internal::CaptureStdout();
    Play(false);
    // A reader who waits for the morning and then turns back home.
    for (int frame = 0; frame < 30 * 600 && !session->Finished(); ++frame) {
        // At most 18000 steps are made, so a story that never finishes fails the assertion below
        // instead of hanging the test.
        loop.Step();
        // Input comes on every sixth frame and alternates: "2" at frame 0, an empty line at 6, "2"
        // at 12, an empty line at 18.
        if (frame % 6 != 0) continue;
        session->OnConsoleLine(frame % 12 == 0 ? "2" : ""); // "2" picks the second choice when one is shown
    }
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(session->Finished()) << out;
    EXPECT_NE(out.find("Some doors only open once."), std::string::npos) << out;
    // The autoplay test finds this line in chapter 2, so its absence shows that the early ending
    // skipped that chapter.
    EXPECT_EQ(out.find("The keeper's light is burning again."), std::string::npos);
}

TEST_F(SampleStory, VariablesSetInOneChapterDecideTheNextOne) {
    Testing::TempDir source{"two-chapters"}, built{"two-chapters-built"};
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // BuildStory reads it.
    auto write = [&](const std::string& name, const char* text) { std::ofstream(source / name) << text; };
    // Robin is the story's default player name. Play passes its own name, so the output must greet
    // Sam.
    write("drama.story", "drama d\nplayer Robin\nepisode ep1 Two Chapters\nchapter c1 c1.story\nchapter c2 c2.story\n");
    write("c1.story", "block a\nset met = 1\n: Hello, <variable player/>.\nend chapter\n");
    // met is set in c1 only. If it were lost between chapters, the condition would lead to the
    // stranger block and print "Who are you?".
    write("c2.story", "block b\nif met == 1 then known else stranger\nblock known\n: <variable player/>! We met before.\n"
                      "end episode\nblock stranger\n: Who are you?\nend episode\n");
    ASSERT_TRUE(StoryKit::BuildStory(source.Path().string(), built.Path().string()));
    // Replaces the provider from SetUp, and has to come before Play so that the session finds this
    // story and not the sample.
    Player::ResourceProvider::SetProvider(std::make_shared<Player::LocalDirResourceProvider>(built.Path().string()));
    testing::internal::CaptureStdout();
    Play(true);
    bool finished = loop.RunUntil([&] { return session->Finished(); }, 30 * 60);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished) << out;
    EXPECT_NE(out.find("Sam! We met before."), std::string::npos) << out;
    EXPECT_EQ(out.find("Who are you?"), std::string::npos) << out;
}

// The premium choice refused, then the second choice; the quick-time event let fail; the
// episode replayed once from its end panel, then stopped.
TEST_F(SampleStory, TheScriptDecidesEachKindAndTheDefaultsTakeTheRest) {
    std::string error;
    auto parsed = PlayerApp::DecisionScript::Parse("choice 3\npremium no\nchoice 2\nqte fail\ngame-end restart-chapter\n", error);
    ASSERT_TRUE(parsed) << error;
    auto script = std::make_shared<PlayerApp::DecisionScript>(std::move(*parsed));
    std::vector<std::string> decisions;
    // The callback holds decisions by reference, so the vector has to stay alive for as long as
    // the loop runs the session.
    script->onDecision = [&](std::string_view kind, const std::string& answer) {
        decisions.push_back(std::string(kind) + " " + answer);
    };
    testing::internal::CaptureStdout();
    Play(true, script);
    bool finished = loop.RunUntil([&] { return session->Finished(); }, 30 * 900);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished) << out;
    EXPECT_FALSE(session->Failed());
    EXPECT_EQ(session->ChoiceHost()->Rubies(), 5) << "nothing bought";
    EXPECT_NE(out.find("> Keep it for the morning."), std::string::npos) << out;
    EXPECT_NE(out.find("[ Too slow... ]"), std::string::npos) << "no tap during the quick-time event";
    // Five answers come from the script, in its order; the other five are defaults. Refusing the
    // premium choice brings the question back, hence "choice 2" after "premium no". The script is
    // used up at "restart-chapter", so the second round gets the defaults "choice 1" and "list".
    const std::vector<std::string> expected = {"choice 3", "premium no", "choice 2", "confirm yes", "qte fail",
                                               "chapter-end continue", "choice 1", "game-end restart-chapter",
                                               "choice 1", "game-end list"};
    EXPECT_EQ(decisions, expected);
}
