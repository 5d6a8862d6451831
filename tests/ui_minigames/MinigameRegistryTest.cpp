#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Log.h"
#include "ui/minigames/MinigameRegistry.h"

namespace Quillora::Testing {
namespace {

using Player::UI::IMinigame;
using Player::UI::MinigameRegistry;

// Records the calls it gets; closes at once on Exit unless it is "animating".
struct FakeGame : IMinigame {
    std::string name;
    std::vector<std::string> calls;
    std::function<void()> onExit;
    bool animating = false;
    explicit FakeGame(std::string n) : name(std::move(n)) {}
    ~FakeGame() override { MinigameRegistry::Forget(this); }
    std::string Name() const override { return name; }
    void StartGame(RequestResult, std::function<void()>, std::function<void()> exit) override {
        calls.push_back("start");
        onExit = std::move(exit);
    }
    void Exit() override {
        calls.push_back("exit");
        if (!animating && onExit) onExit();
    }
    void SetAvailable(bool flag) override { calls.push_back(flag ? "available" : "unavailable"); }
    void SetPoints(int points) override { calls.push_back("points " + std::to_string(points)); }
};

struct MinigameRegistryTest : ::testing::Test {
    void SetUp() override { MinigameRegistry::ResetForTests(); }
    void TearDown() override { MinigameRegistry::ResetForTests(); }
};

TEST_F(MinigameRegistryTest, ADuplicateNameKeepsTheFirstAndUnknownNamesCallNothing) {
    FakeGame first("slot"), second("slot");
    Host::LogCapture log;
    MinigameRegistry::Register(&first);
    MinigameRegistry::Register(&second);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Error: minigame slot is already registered at Minigames"));
    EXPECT_EQ(MinigameRegistry::GetNames(), std::vector<std::string>{"slot"});

    for (const char* name : {"", "dice"}) MinigameRegistry::StartGame(name, {}, {}, {});
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    EXPECT_TRUE(first.calls.empty());

    MinigameRegistry::SetAvailable(true);
    EXPECT_EQ(first.calls, std::vector<std::string>{"available"});
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(MinigameRegistryTest, AStartedGameGetsTheLastBalanceAfterItsStart) {
    FakeGame game("slot");
    MinigameRegistry::Register(&game);
    MinigameRegistry::SetPoints(120);
    game.calls.clear();
    int exits = 0;
    MinigameRegistry::StartGame("slot", {}, {}, [&] { ++exits; });
    EXPECT_EQ(game.calls, (std::vector<std::string>{"start", "points 120"}));
    EXPECT_TRUE(MinigameRegistry::IsPlaying());
    MinigameRegistry::Exit();
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    EXPECT_EQ(exits, 1);
}

TEST_F(MinigameRegistryTest, AGameThatRefusesToLeaveStaysPlaying) {
    FakeGame game("slot");
    MinigameRegistry::Register(&game);
    MinigameRegistry::StartGame("slot", {}, {}, {});
    game.animating = true;
    MinigameRegistry::Exit();
    EXPECT_TRUE(MinigameRegistry::IsPlaying()); // still on screen: the back key must not leave the app over it
    game.animating = false;
    MinigameRegistry::Exit();
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
}

} // namespace
} // namespace Quillora::Testing
