#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/storage/Prefs.h"
#include "host/ui/TestDriver.h"
#include "host/window/RenderTestLoop.h"
#include "player/particles/ParticleEffect.h"
#include "support/Golden.h"
#include "ui/minigames/JackpotGame.h"
#include "ui/minigames/JackpotSounds.h"
#include "ui/minigames/MinigameRegistry.h"

namespace Quillora::Testing {
namespace {

using Player::UI::CreateJackpotGame;
using Player::UI::Jackpot;
using Player::UI::JackpotGame;
using Player::UI::JackpotPhase;
using Player::UI::MinigameRegistry;
using Driver = Host::UI::UITestDriver;

constexpr float Step = 1.0f / 60;

std::string Path(const char* name) { return std::string(JackpotGame::RootName) + "/Machine/Canvas/" + name; }

// The machine on a headless frame a quarter of its design size, stepped at 60 frames a second
// with a seeded source, started through the registry as the app does.
struct JackpotGameTest : ::testing::Test {
    std::unique_ptr<Host::RenderTestLoop> loop;
    Host::Random random{5};
    JackpotGame* game = nullptr;
    Player::UI::IMinigame::PrizeCallback pending;
    int requests = 0, results = 0, exits = 0;

    void SetUp() override {
        MinigameRegistry::ResetForTests();
        std::remove(Host::Prefs::FilePath().c_str());
        Host::Prefs::Reload();
        loop = std::make_unique<Host::RenderTestLoop>(270, 480, Step);
        Host::Graphics::TakeErrorCount();
        game = CreateJackpotGame(nullptr, random);
        MinigameRegistry::SetPoints(1234);
        MinigameRegistry::SetAvailable(true);
    }
    void TearDown() override {
        if (HasDevice()) {
            EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
        }
        loop.reset();
        MinigameRegistry::ResetForTests();
    }
    bool HasDevice() const { return loop->GetWindow() != nullptr; }
    Jackpot& Machine() { return game->Machine(); }

    void Start() {
        MinigameRegistry::StartGame(
            "slot", [this](auto prize) { ++requests, pending = std::move(prize); }, [this] { ++results; }, [this] { ++exits; });
        loop->Step(40); // the fade-in is over
    }
    // Frames that run the machine and its effects without drawing them, until `done`.
    template <class Done>
    void FastForward(Done done) {
        game->GetCamera()->SetEnabled(false);
        for (int i = 0; i < 2000 && !done(); ++i) loop->Step();
        game->GetCamera()->SetEnabled(true);
    }
    void Tap() {
        ASSERT_TRUE(Driver::Click(Path(JackpotGame::TapAreaName)));
        loop->Step();
    }
    Host::Image Frame() {
        loop->Step();
        auto image = loop->ReadScreen();
        return image ? *image : Host::Image{};
    }
};

TEST_F(JackpotGameTest, GoldensAtRestMidSpinAndDuringTheWin) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    Start();
    EXPECT_EQ(Driver::ReadText(Path("PointsPlate/") + JackpotGame::PointsName), "1234");
    EXPECT_TRUE(MatchesGolden(Frame(), "jackpot_idle", 8, 40));

    Tap();
    ASSERT_EQ(requests, 1);
    EXPECT_FALSE(Driver::IsActive(Path(JackpotGame::ExitName)));
    pending(50, "seven");
    loop->Step(20);
    Tap(); // the first reel eases to the prize; the others keep spinning
    loop->Step(15);
    EXPECT_TRUE(MatchesGolden(Frame(), "jackpot_mid_spin", 8, 40));

    loop->Step(10);
    Tap();
    loop->Step(10);
    Tap();
    FastForward([&] { return Machine().phase == JackpotPhase::Result; });
    ASSERT_EQ(Machine().phase, JackpotPhase::Result);
    for (const auto& reel : Machine().reels) EXPECT_EQ(reel->symbol, 7); // "seven"
    // The timeline counts whole milliseconds (16 a frame): the frame drawn below is the first at
    // or past 13.3 s of the win.
    FastForward([&] { return Machine().timeline->time + 16 >= 13300; });
    ASSERT_NE(game->Coins(), nullptr);
    EXPECT_GT(game->Coins()->Particles().size(), 10u);
    EXPECT_EQ(Machine().winPointsText, "50 pts");
    EXPECT_TRUE(MatchesGolden(Frame(), "jackpot_win_coins", 8, 60));
}

TEST_F(JackpotGameTest, TheSceneFollowsTheSpinAndTheButtonsReachTheMachine) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    Start();
    EXPECT_TRUE(game->MachineObject()->ActiveSelf());
    // Sound buttons: mute shows the sound-on button and stores the choice at once.
    ASSERT_TRUE(Driver::Click(Path(JackpotGame::MuteName)));
    loop->Step();
    EXPECT_FALSE(Machine().soundOn);
    EXPECT_EQ(Host::Prefs::GetInt(Jackpot::MuteKey), 1);
    EXPECT_TRUE(Driver::IsActive(Path(JackpotGame::UnmuteName)));
    EXPECT_FALSE(Driver::IsActive(Path(JackpotGame::MuteName)));
    ASSERT_TRUE(Driver::Click(Path(JackpotGame::UnmuteName)));
    loop->Step();
    EXPECT_TRUE(Machine().soundOn);

    // A loss: the lose label shows, the coins never start, and the tap after it ends the spin.
    Tap();
    pending(0, "");
    for (int reel = 0; reel < 3; ++reel) {
        loop->Step(12);
        Tap();
    }
    loop->Step(110);
    ASSERT_EQ(Machine().phase, JackpotPhase::Result);
    EXPECT_TRUE(Driver::IsActive(Path("LoseText")));
    EXPECT_EQ(game->Coins(), nullptr);
    loop->Step(180);
    Tap();
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(Driver::IsActive(Path("LoseText")));
    EXPECT_TRUE(Driver::IsActive(Path(JackpotGame::ExitName)));

    // The back key fades out, hides the machine and reports the exit.
    Host::Input::QueueKey(Host::Key::Escape, true);
    loop->Step();
    Host::Input::QueueKey(Host::Key::Escape, false);
    loop->Step(40);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    EXPECT_FALSE(game->MachineObject()->ActiveSelf());

    // Destroying the machine takes it out of the registry.
    game->GetGameObject()->Destroy();
    loop->Step();
    EXPECT_TRUE(MinigameRegistry::GetNames().empty());
}

TEST(JackpotSounds, EveryClipTheMachinePlaysIsMadeAndStaysInRange) {
    for (const char* name : {Jackpot::StartSound, Jackpot::StopSound, Jackpot::RestSound, Jackpot::ChargeSound,
                             Jackpot::WinSound, Jackpot::CoinsSound, Jackpot::ChestSound, Jackpot::StarsSound,
                             Player::UI::JackpotSounds::MusicName}) {
        auto samples = Player::UI::JackpotSounds::Synthesize(name);
        ASSERT_FALSE(samples.empty()) << name;
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_TRUE(Player::UI::JackpotSounds::Synthesize("nothing").empty());
    EXPECT_EQ(Player::UI::JackpotSounds::Clip("nothing"), nullptr);
}

} // namespace
} // namespace Quillora::Testing
