// Start-up: the online services of the first scene, the further scenes one a frame in build
// order, then the launch.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controller/Startup.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/core/Time.h"

namespace Quillora::Testing {
namespace {

namespace T = Player::Tellcore;

// Two tests step a Host::TestLoop by hand and compare what start-up did with recorded frame
// numbers and counters. The first gives T::Init::Setup made-up scenes whose loaded check and
// loader share one set, so load order and launch frame can be read off afterwards. The second puts
// FakeServices in place as the current OnlineServices and runs a table of states and failures past
// the component of the first scene. SetCurrent reaches beyond one test object, so the fake is
// taken out again before the platform's own backend is checked.
TEST(StartupTest, FurtherScenesLoadOneAFrameInBuildOrderThenTheAppLaunches) {
    Host::TestLoop loop;
    std::set<std::string> loaded{"already"};
    std::vector<std::string> made;
    std::vector<std::int64_t> madeIn;
    std::int64_t launchedIn = -1;
    auto scene = [&](std::string name) {
        // Both lambdas copy the name, because the parameter is gone once this helper returns,
        // while Setup runs them later. The recording containers are captured by reference and
        // outlive the loop.
        return T::BuildScene{name, [&loaded, name] { return loaded.contains(name); },
                             [&, name] {
                                 // The one before is done: never two loads at once.
                                 if (!made.empty()) {
                                     EXPECT_TRUE(loaded.contains(made.back()));
                                 }
                                 made.push_back(name);
                                 madeIn.push_back(Host::Time::FrameCount());
                                 loaded.insert(name);
                             }};
    };
    Host::Time::SetTargetFrameRate(60);
    T::Init::Setup({scene("menu"), scene("already"), scene("loading"), scene("dialog")},
                   [&] { launchedIn = Host::Time::FrameCount(); });
    EXPECT_EQ(Host::Time::TargetFrameRate(), T::Init::FrameRate);
    // Setup itself loads the first scene, before any step of the loop, and the launch is still to
    // come.
    EXPECT_EQ(made, std::vector<std::string>{"menu"});
    EXPECT_EQ(launchedIn, -1);
    // The launch frame starts at -1, which ends the loop as soon as it changes; the limit of five
    // steps turns a launch that never comes into a failed check instead of a hang.
    for (int i = 0; i < 5 && launchedIn < 0; ++i) loop.Step();
    // "already" is in the set from the start, so its loader is not run and the other three keep
    // their order.
    EXPECT_EQ(made, (std::vector<std::string>{"menu", "loading", "dialog"}));
    ASSERT_EQ(madeIn.size(), 3u);
    EXPECT_LT(madeIn[0], madeIn[1]);
    EXPECT_LT(madeIn[1], madeIn[2]);
    // If "dialog" is loaded in frame 12, the launch has to come in frame 13.
    EXPECT_EQ(launchedIn, madeIn[2] + 1) << "launched in the frame the last scene is seen";
    EXPECT_EQ(T::Init::ActiveScene(), "dialog");

    // Nothing further: the launch comes inside Setup.
    bool launched = false;
    T::Init::Setup({}, [&] { launched = true; });
    EXPECT_TRUE(launched);
}

struct FakeServices : T::OnlineServices {
    State state = State::Uninitialized;
    int started = 0;
    bool throws = false;
    std::optional<std::string> error;
    State GetState() const override { return state; }
    void Initialize(Done done) override {
        // Counted before the throw, so a start that fails by exception still shows as one attempt.
        ++started;
        if (throws) throw std::runtime_error("no account");
        state = State::Initializing;
        done(error);
    }
};

TEST(StartupTest, TheSceneStartsTheOnlineServicesOnceAndOnlyLogsTheirFailure) {
    Host::TestLoop loop;
    auto fake = std::make_shared<FakeServices>();
    T::OnlineServices::SetCurrent(fake);
    struct Case {
        T::OnlineServices::State state;
        bool throws;
        std::optional<std::string> error;
        int started;
        std::size_t errors;
    };
    // Only the uninitialized state leads to a start. The last two rows fail in different ways, one
    // by an exception before the callback runs and one by an error passed to the callback, and
    // each must leave exactly one logged error.
    for (const Case& c : {Case{T::OnlineServices::State::Uninitialized, false, std::nullopt, 1, 0},
                          Case{T::OnlineServices::State::Initializing, false, std::nullopt, 0, 0},
                          Case{T::OnlineServices::State::Initialized, false, std::nullopt, 0, 0},
                          Case{T::OnlineServices::State::Uninitialized, true, std::nullopt, 1, 1},
                          Case{T::OnlineServices::State::Uninitialized, false, std::string("offline"), 1, 1}}) {
        fake->state = c.state;
        fake->throws = c.throws;
        fake->error = c.error;
        // One fake serves the whole table, so the counter goes back to zero for each row.
        fake->started = 0;
        Host::LogCapture log;
        auto scene = Host::GameObject::Create("first");
        scene->AddComponent<T::EngineServicesInitializer>();
        loop.Step();
        EXPECT_EQ(fake->started, c.started);
        EXPECT_EQ(log.Count(Host::LogLevel::Error), c.errors);
        scene->DestroyImmediate();
    }
    // The platform's own backend only logs.
    T::OnlineServices::SetCurrent(nullptr);
    Host::LogCapture log;
    auto scene = Host::GameObject::Create("first");
    scene->AddComponent<T::EngineServicesInitializer>();
    loop.Step();
    EXPECT_EQ(T::OnlineServices::Current()->GetState(), T::OnlineServices::State::Initialized);
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);
    scene->DestroyImmediate();
}

} // namespace
} // namespace Quillora::Testing
