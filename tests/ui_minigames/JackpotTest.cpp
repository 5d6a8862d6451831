#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/storage/Prefs.h"
#include "ui/minigames/Jackpot.h"
#include "ui/minigames/MinigameRegistry.h"

namespace Quillora::Testing {
namespace {

using Player::UI::Jackpot;
using Player::UI::JackpotPhase;
using Player::UI::JackpotReel;
using Player::UI::MinigameRegistry;

constexpr float Frame = 1.0f / 60;

struct JackpotTest : ::testing::Test {
    Host::Random random{7};
    std::vector<std::string> clips;
    std::vector<bool> music;
    Player::UI::IMinigame::PrizeCallback pending;
    int results = 0, exits = 0;

    void SetUp() override {
        MinigameRegistry::ResetForTests();
        std::remove(Host::Prefs::FilePath().c_str());
        Host::Prefs::Reload();
    }
    void TearDown() override { MinigameRegistry::ResetForTests(); }

    std::unique_ptr<Jackpot> Make(std::vector<std::string> names = {"cherry", "bell", "seven", "star"}) {
        Jackpot::Setup setup;
        setup.slotNames = names;
        setup.slotImageWidths.assign(names.size(), 128);
        setup.slotRectWidths = {200, 200, 200};
        setup.muteColour = {1, 0.5f, 0.2f, 0.8f};
        auto game = std::make_unique<Jackpot>(setup, random);
        game->playClip = [this](std::string_view clip) { clips.emplace_back(clip); };
        game->setMusic = [this](bool on) { music.push_back(on); };
        return game;
    }
    void Start(Jackpot& game) {
        game.SetAvailable(true);
        MinigameRegistry::StartGame("slot", [this](auto prize) { pending = std::move(prize); }, [this] { ++results; },
                                    [this] { ++exits; });
        Run(game, 0.6f);
    }
    void Run(Jackpot& game, float seconds) {
        for (float t = 0; t < seconds; t += Frame) game.Update(Frame, t, false);
    }
    std::vector<int> Spin(Jackpot& game, int points, const std::string& symbol) {
        game.OnInput();
        EXPECT_EQ(game.phase, JackpotPhase::Requesting);
        pending(points, symbol);
        for (int reel = 0; reel < 3; ++reel) {
            Run(game, 0.3f);
            game.OnInput();
        }
        EXPECT_EQ(game.phase, JackpotPhase::Settling);
        Run(game, 2);
        EXPECT_EQ(game.phase, JackpotPhase::Result);
        return {game.reels[0]->symbol, game.reels[1]->symbol, game.reels[2]->symbol};
    }
};

TEST_F(JackpotTest, AWinStopsEveryReelOnThePrizeAndCountsThePoints) {
    auto game = Make();
    Start(*game);
    EXPECT_EQ(Spin(*game, 50, "seven"), (std::vector<int>{2, 2, 2}));
    for (const auto& reel : game->reels) EXPECT_NEAR(reel->position, 0.5f, 1e-3f); // symbol 2 of 4 centred
    Run(*game, 12.05f);
    EXPECT_EQ(game->winPointsText, "0 pts");
    EXPECT_TRUE(game->chestOpenedShown);
    Run(*game, 1.5f); // the count runs 1.3 s; the label then stays while it grows
    EXPECT_EQ(game->winPointsText, "50 pts");
    game->OnInput(); // the animation still runs
    game->Update(0, 0, true);
    EXPECT_EQ(game->phase, JackpotPhase::Result);
    EXPECT_TRUE(game->shown);
    Run(*game, 2.5f);
    EXPECT_TRUE(game->starsActive);
    game->OnInput();
    EXPECT_EQ(game->phase, JackpotPhase::Idle);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(game->exitShown);
    EXPECT_FALSE(game->glowsActive);
    for (const char* clip : {"click003", "click001", "click002", "charge001", "win001", "coins001", "chest001", "win003"})
        EXPECT_NE(std::find(clips.begin(), clips.end(), clip), clips.end()) << clip;
    // Each step fires once: three reels come to rest, then the count's end; coins twice.
    auto played = [&](const char* clip) { return std::count(clips.begin(), clips.end(), clip); };
    EXPECT_EQ(played("charge001"), 1);
    EXPECT_EQ(played("coins001"), 2);
    EXPECT_EQ(played("click002"), 4);
}

TEST_F(JackpotTest, AnUnknownPrizeSymbolShowsThreeEqualSymbols) {
    auto game = Make();
    Start(*game);
    auto shown = Spin(*game, 10, "no such symbol");
    EXPECT_GE(shown[0], 0);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(shown[2], shown[0]);
}

TEST_F(JackpotTest, ALossNeverShowsTheSameSymbolOnNeighbours) {
    for (int spin = 0; spin < 20; ++spin) {
        auto game = Make({"a", "b"});
        Start(*game);
        auto shown = Spin(*game, 0, "a");
        EXPECT_NE(shown[0], shown[1]);
        EXPECT_NE(shown[1], shown[2]);
        Run(*game, 0.5f);
        EXPECT_TRUE(game->loseTextShown);
        Run(*game, 3);
        EXPECT_NEAR(game->loseTextAngle, 0, 1e-3f);
        MinigameRegistry::ResetForTests();
    }
}

TEST_F(JackpotTest, OneSymbolIsTakenAsItIsAndNoSymbolsBuildNoReels) {
    auto one = Make({"only"});
    Start(*one);
    EXPECT_EQ(Spin(*one, 0, ""), (std::vector<int>{0, 0, 0}));
    MinigameRegistry::ResetForTests();
    auto none = Make({});
    EXPECT_TRUE(none->reels.empty());
    Start(*none);
    none->OnInput();
    pending(0, "");
    for (int i = 0; i < 4; ++i) none->OnInput();
    Run(*none, 3.5f);
    none->OnInput();
    EXPECT_EQ(none->phase, JackpotPhase::Idle);
}

TEST_F(JackpotTest, TapsDuringTheFadeOrWhileUnavailableDoNothing) {
    auto game = Make();
    game->SetAvailable(false);
    EXPECT_TRUE(game->unavailableTextShown);
    MinigameRegistry::StartGame("slot", [this](auto prize) { pending = std::move(prize); }, [] {}, [] {});
    game->SetAvailable(true);
    game->OnInput(); // the fade-in runs
    EXPECT_EQ(game->phase, JackpotPhase::Idle);
    Run(*game, 0.6f);
    game->SetAvailable(false);
    game->OnInput();
    EXPECT_EQ(game->phase, JackpotPhase::Idle);
    EXPECT_FALSE(pending);
}

TEST_F(JackpotTest, LeavingWhileTheRequestHangsGivesTheMachineBack) {
    auto game = Make();
    Start(*game);
    game->OnInput();
    ASSERT_EQ(game->phase, JackpotPhase::Requesting);
    EXPECT_FALSE(game->exitShown);
    game->Update(Frame, 0, true); // back key
    EXPECT_EQ(game->phase, JackpotPhase::Idle);
    EXPECT_TRUE(game->exitShown);
    Run(*game, 0.6f);
    EXPECT_FALSE(game->shown);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    pending(50, "seven"); // the late answer of the abandoned spin
    EXPECT_EQ(game->phase, JackpotPhase::Idle);
}

TEST_F(JackpotTest, TheMuteChoiceIsStoredAndRestored) {
    Host::Prefs::SetInt(Jackpot::MuteKey, 1);
    auto game = Make();
    Start(*game);
    EXPECT_FALSE(game->soundOn);
    EXPECT_EQ(music.back(), false);
    game->OnInput();
    EXPECT_TRUE(clips.empty());
    game->OnUnmute();
    EXPECT_EQ(music.back(), true);
    Host::Prefs::Reload();
    EXPECT_EQ(Host::Prefs::GetInt(Jackpot::MuteKey, -1), 0);
}

TEST_F(JackpotTest, ReelLayoutCentresTheSymbolAtItsPosition) {
    JackpotReel reel(100, {50, 50, 50, 50});
    reel.position = 0.25f; // symbol 1 centred
    reel.centreScale = 1.1f;
    reel.Tick(0);
    EXPECT_NEAR(reel.images[1].y, 0, 1e-4f);
    EXPECT_NEAR(reel.images[1].scale, 0.7f * 100 / 50 * 1.1f, 1e-4f);
    EXPECT_NEAR(reel.images[2].y, 80, 1e-3f); // one 0.8 W slot above
    EXPECT_NEAR(reel.images[2].scale, 1.4f, 1e-4f);
    EXPECT_NEAR(reel.images[0].y, -80, 1e-3f);
    reel.Spin(1);
    reel.Tick(0.5f);
    EXPECT_NEAR(reel.position, 0.75f, 1e-5f);
    EXPECT_EQ(reel.symbol, -1);
}

} // namespace
} // namespace Quillora::Testing
