/*
 * Steps coroutines and lifecycle callbacks through a test loop by hand and checks in which frame
 * each one runs, stops or is dropped. Each test creates its loop first, starts a routine or builds
 * the hooks, then calls Step to move time on. Results come back through references to locals:
 * flags and frame counters for routines, ordered lists for callbacks.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "platform/LifecycleHooks.h"
#include "platform/RoutineHost.h"

using Quillora::Player::Tellcore::LifecycleHooks;
using Quillora::Player::Tellcore::RoutineHost;

namespace {

// Never finishes by itself. The coroutine keeps the reference, not a copy of the number, so the
// caller's counter must outlive the routine.
Host::Routine CountFrames(int& frames) {
    for (;;) {
        co_await Host::NextFrame();
        ++frames;
    }
}

} // namespace

TEST(RoutineHost, RoutineThatNeverWaitsHasFinishedWhenStartReturns) {
    Host::TestLoop loop;
    bool ran = false;
    auto handle = RoutineHost::Start([](bool& r) -> Host::Routine {
        r = true;
        co_return;
    }(ran));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Host::Routines::IsRunning(handle));
    // The host made for the routine stays after the routine has finished.
    ASSERT_NE(RoutineHost::Current(), nullptr);
    EXPECT_EQ(RoutineHost::Current()->GetGameObject()->GetName(), "");
}

TEST(RoutineHost, StoppedLongWaitNeverRunsItsNextStep) {
    Host::TestLoop loop(0.25f);
    bool after = false;
    // The flag is passed as a parameter, not captured: the lambda object is gone after this
    // statement, while parameters live on in the suspended coroutine.
    auto handle = RoutineHost::Start([](bool& a) -> Host::Routine {
        co_await Host::WaitSeconds(600);
        a = true;
    }(after));
    // Three frames of 0.25 s make 0.75 s, so the stop falls well inside the wait; the 601 s
    // stepped later would carry it past its 600 s end.
    loop.Step(3);
    RoutineHost::Stop(handle);
    RoutineHost::Stop(handle); // a second stop of the same handle does nothing
    loop.StepSeconds(601);
    EXPECT_FALSE(after);
}

TEST(RoutineHost, DestroyedHostTakesItsRoutinesAndANewOneIsMadeOnDemand) {
    Host::TestLoop loop;
    int oldFrames = 0, newFrames = 0;
    RoutineHost::Start(CountFrames(oldFrames));
    loop.Step();
    EXPECT_EQ(oldFrames, 1);
    auto* first = RoutineHost::Current();
    first->GetGameObject()->Destroy();
    RoutineHost::Start(CountFrames(newFrames)); // same frame as the destroy: already on a fresh host
    loop.Step(); // the destroy takes effect at the end of this frame
    // Taken after the destroying frame, so the test does not depend on whether the old routine
    // still runs once in it.
    int oldAtDestroy = oldFrames;
    loop.Step(2);
    EXPECT_EQ(oldFrames, oldAtDestroy) << "gone with the destroyed host";
    // One frame from the step that completes the destroy plus two more: the new routine missed
    // none.
    EXPECT_EQ(newFrames, 3);
    EXPECT_NE(RoutineHost::Current(), nullptr);
}

TEST(LifecycleHooks, OnlyUpdateAndPauseAsTheAppControllerUsesThem) {
    Host::TestLoop loop;
    int updates = 0;
    std::vector<bool> pauses;
    LifecycleHooks hooks(nullptr, [&] { ++updates; }, nullptr, [&](bool p) { pauses.push_back(p); });
    EXPECT_EQ(updates, 0) << "the constructor raises no callback";
    EXPECT_EQ(hooks.GetGameObject()->GetName(), "");
    loop.Step();
    EXPECT_EQ(updates, 1);
    Host::Loop::SetApplicationPaused(true);
    Host::Loop::SetApplicationPaused(false);
    // Both pause changes arrive without a Step in between, so they are delivered directly rather
    // than at the next frame.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST(LifecycleHooks, EnableComesAfterTheCallbacksAreInPlaceAndStartBeforeTheFirstUpdate) {
    Host::TestLoop loop;
    std::vector<std::string> log;
    LifecycleHooks hooks([&] { log.push_back("start"); }, [&] { log.push_back("update"); },
                         [&](bool on) { log.push_back(on ? "enabled" : "disabled"); }, nullptr);
    // The enable callback fires inside the constructor; start waits for the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"enabled"}));
    loop.Step();
    hooks.GetGameObject()->SetActive(false);
    // An inactive object gets no update, so this frame adds nothing to the log.
    loop.Step();
    Host::Loop::SetApplicationPaused(true); // null pause callback: nothing happens
    EXPECT_EQ(log, (std::vector<std::string>{"enabled", "start", "update", "disabled"}));
}
