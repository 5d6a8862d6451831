// The reward flows on the ads manager's local backends: the rewarded-video button and the
// mini-game with its availability timer give the story engine back on every exit.
#include <ctime>

#include "ControllerTestSupport.h"
#include "app/AdsManager.h"
#include "host/services/ServiceSettings.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Testing {
namespace {

struct FakeMinigames : T::ShellMinigames {
    bool available = false;
    std::vector<bool> availability;
    std::string started;
    std::function<void(ResultSink)> requestResult;
    std::function<void()> resultShown, onExit;
    int points = -1;
    std::optional<std::string> symbol;
    bool IsPlaying() override { return !started.empty(); }
    void Exit() override { started.clear(); }
    std::vector<std::string> GetNames() override { return {"slots"}; }
    void SetPoints(int) override {}
    void SetAvailable(bool a) override {
        available = a;
        availability.push_back(a);
    }
    void StartGame(const std::string& name, std::function<void(ResultSink)> request, std::function<void()> shown,
                   std::function<void()> exit) override {
        started = name;
        requestResult = std::move(request);
        resultShown = std::move(shown);
        onExit = std::move(exit);
    }
};

struct RewardFlowTest : ControllerFixture {
    std::shared_ptr<FakeMinigames> games = std::make_shared<FakeMinigames>();
    RewardFlowTest() {
        Host::ServiceSettings::Reset();
        Host::ServiceSettings::Set(Host::ServiceSettings::RewardedVideoGameId, "game");
        Host::ServiceSettings::Set(Host::ServiceSettings::InterstitialAppId, "app");
        Host::ServiceSettings::Set(Host::ServiceSettings::InterstitialUnit, "unit");
        auto s = Services();
        s.minigames = games;
        app = std::make_unique<T::AppController>(std::move(s));
    }
    ~RewardFlowTest() override { Host::ServiceSettings::Reset(); }
    static bool EngineBack() { return Player::Engine::IsEnabled() && !Player::Engine::IsPaused(); }
};

TEST_F(RewardFlowTest, TheVideoButtonAsksWatchesAndGivesTheEngineBack) {
    ASSERT_TRUE(PlayThrough());
    ASSERT_TRUE(menu->videoButton); // the login grants 10 points a video
    ASSERT_TRUE(Until([&] { return app->Ads()->GetFirstReadyKind() != T::AdKind::None; }));
    texts->table["GET_ADBONUS_POINT"] = "Watch a video for {0} points?";
    // While the engine is paused (a menu open) the button does nothing.
    Player::Engine::SetPaused(true);
    menu->videoButton();
    EXPECT_FALSE(menu->confirm);
    Player::Engine::SetPaused(false);
    // No: the engine resumes.
    menu->videoButton();
    ASSERT_TRUE(menu->confirm);
    EXPECT_EQ(menu->confirmText, "Watch a video for 10 points?");
    EXPECT_TRUE(Player::Engine::IsPaused());
    std::exchange(menu->confirm, nullptr)(false);
    EXPECT_TRUE(EngineBack());
    // Yes: the ad plays with the engine disabled, the bonus comes, the engine is back.
    const int points = menu->status.points;
    menu->videoButton();
    std::exchange(menu->confirm, nullptr)(true);
    EXPECT_FALSE(Player::Engine::IsEnabled());
    ASSERT_TRUE(Until([&] { return EngineBack() && !loading->spinner && menu->status.points > points; }));
}

TEST_F(RewardFlowTest, ASpinMakesTheGameUnavailableUntilItsTimeAndLeavingResumesTheEngine) {
    ASSERT_TRUE(PlayThrough());
    ASSERT_TRUE(menu->minigameButton);
    EXPECT_EQ(games->availability.front(), true);
    menu->minigameButton();
    EXPECT_EQ(games->started, "slots");
    EXPECT_EQ(T::CrashMetadata::Get(T::CrashMetadata::UiKey), "mg");
    EXPECT_FALSE(Player::Engine::IsEnabled());
    bool got = false;
    games->requestResult([&](int points, const std::optional<std::string>&) {
        games->points = points;
        got = true;
    });
    ASSERT_TRUE(Until([&] { return got; }));
    EXPECT_GT(games->points, 0);
    // The test loop's frames run faster than the server's clock: line the two up for the wait.
    clock->unix = static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(Host::Time::GameTime());
    // The answer says not available for 60 s: off once the spin is shown, on again after. The two
    // clocks agree to whole seconds only (each is cut to the second), so the wait is 59 to 60 s.
    games->resultShown();
    EXPECT_FALSE(games->available);
    EXPECT_FALSE(menu->confirm); // "ad" 0: no multiplier ad
    loop.StepSeconds(58);
    EXPECT_FALSE(games->available);
    loop.StepSeconds(4);
    EXPECT_TRUE(games->available);
    games->onExit();
    EXPECT_EQ(T::CrashMetadata::Get(T::CrashMetadata::UiKey), "");
    EXPECT_EQ(menu->ads.back(), T::AdPlacement::Slot);
    EXPECT_TRUE(EngineBack());
}

} // namespace
} // namespace Quillora::Testing
