/*
 * Checks the coroutine scheduler: when routines start, wait and resume, and what ends them, from a
 * plain stop to a destroyed owner, an exception or a full clear. A test starts a routine through
 * an Owner component, or through Host::Routines with no owner, then steps the loop and reads a
 * Probe that the routine writes to. Destructors of locals inside the coroutines show when a frame
 * is really destroyed, as opposed to merely not resumed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "host/core/Alive.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Routine.h"
#include "host/core/TestLoop.h"
#include "host/core/Time.h"

using Host::GameObject;
using Host::Routine;

namespace {

// Adds nothing to Component; it only gives routines something to belong to.
struct Owner : Host::Component {};

// Members are built in order, so the loop exists before the object is created and is destroyed
// after the fixture's reference to it is released. The owner pointer is not owning; the object
// holds the component.
struct Fixture : ::testing::Test {
    Host::TestLoop loop;
    std::shared_ptr<GameObject> object = GameObject::Create("owner");
    Owner* owner = object->AddComponent<Owner>();
};

// Counts its resumptions; flags when its frame is torn down.
struct Probe {
    int steps = 0;
    bool finished = false;
    bool torn = false;
};

// Kept as a local of a coroutine, so its destructor runs when the body ends or when a suspended
// frame is destroyed. That makes it visible whether a stopped routine was freed.
struct TearFlag {
    Probe* probe;
    ~TearFlag() { probe->torn = true; }
};

// The first increment happens inside Start and one more follows per frame, so after n frames steps
// is n + 1. The loop has no exit, so torn can become true only by ending the routine from outside.
Routine Forever(Probe& p) {
    TearFlag flag{&p};
    for (;;) {
        ++p.steps;
        co_await Host::NextFrame();
    }
}

Routine Immediate(Probe& p) {
    ++p.steps;
    p.finished = true;
    co_return;
}

} // namespace

using RoutineTest = Fixture;

TEST_F(RoutineTest, FirstStepRunsInsideStartAndANonWaitingRoutineFinishesThere) {
    Probe p;
    auto handle = owner->StartRoutine(Immediate(p));
    EXPECT_TRUE(p.finished);
    // The body ran to its end within StartRoutine, so the handle that came back is already
    // finished.
    EXPECT_FALSE(Host::Routines::IsRunning(handle));
    owner->StopRoutine(handle); // a finished handle is ignored
    EXPECT_EQ(Host::Routines::Count(), 0u);
}

TEST_F(RoutineTest, ResumedAtMostOncePerFrame) {
    Probe p;
    owner->StartRoutine(Forever(p));
    EXPECT_EQ(p.steps, 1);
    loop.Step();
    EXPECT_EQ(p.steps, 2);
    loop.Step(5);
    // One step at the start, one from the single frame and five more make 7.
    EXPECT_EQ(p.steps, 7);
    owner->StopAllRoutines(); // its teardown writes to the probe on this stack
}

TEST_F(RoutineTest, StoppedRoutineNeverResumesAndIsTornDown) {
    Probe p;
    // The lambda takes the probe as a parameter and captures nothing. Parameters are stored in the
    // coroutine frame, but captures stay in the closure, a temporary that is gone by the time the
    // routine would resume.
    auto handle = owner->StartRoutine([](Probe& probe) -> Routine {
        TearFlag flag{&probe};
        ++probe.steps;
        co_await Host::WaitSeconds(600);
        probe.finished = true;
    }(p));
    owner->StopRoutine(handle);
    EXPECT_TRUE(p.torn);
    // Well past the 600 s wait, so a routine still registered would have resumed by now.
    loop.StepSeconds(700);
    EXPECT_FALSE(p.finished);
    EXPECT_EQ(p.steps, 1);
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    Probe p;
    Host::RoutineHandle self;
    // The handle is passed by reference because it is assigned only once StartRoutine returns. The
    // first wait puts the Stop in a later frame, when self is already set.
    self = owner->StartRoutine([](Probe& probe, Host::RoutineHandle& me) -> Routine {
        co_await Host::NextFrame();
        Host::Routines::Stop(me);
        ++probe.steps; // runs on to the next wait, like any engine
        co_await Host::NextFrame();
        probe.finished = true;
    }(p, self));
    loop.Step(3);
    EXPECT_EQ(p.steps, 1);
    EXPECT_FALSE(p.finished);
}

TEST_F(RoutineTest, WaitSecondsCountsFrameTime) {
    Probe p;
    owner->StartRoutine([](Probe& probe) -> Routine {
        co_await Host::WaitSeconds(1.0);
        probe.finished = true;
    }(p));
    // The two extra frames below reach 31/30 s, which leaves room for rounding in the summed frame
    // times around exactly one second.
    loop.Step(29); // 29/30 s
    EXPECT_FALSE(p.finished);
    loop.Step(2);
    EXPECT_TRUE(p.finished);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterUpdates) {
    static std::vector<std::string> log; // outlives the loop's teardown
    log.clear();
    auto other = GameObject::Create("r");
    other->AddComponent<Recorder>(log, "r");
    loop.Step();
    // Drops the start-up hooks, so that the comparison covers one ordinary frame.
    log.clear();
    owner->StartRoutine([](std::vector<std::string>& l) -> Routine {
        co_await Host::EndOfFrame();
        l.push_back("end");
    }(log));
    loop.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "end"}));
}

TEST_F(RoutineTest, WaitUntilAndAsyncOperation) {
    bool flag = false;
    auto op = std::make_shared<Host::AsyncOperation>();
    Probe p;
    owner->StartRoutine([](bool& f, std::shared_ptr<Host::AsyncOperation> o, Probe& probe) -> Routine {
        co_await Host::WaitUntil([&f] { return f; });
        ++probe.steps;
        // Reached in the same frame that saw the flag; the operation is still incomplete, so the
        // routine goes on waiting.
        co_await Host::WaitFor(o);
        probe.finished = true;
    }(flag, op, p));
    loop.Step(3);
    EXPECT_EQ(p.steps, 0);
    flag = true;
    loop.Step();
    EXPECT_EQ(p.steps, 1);
    loop.Step(3);
    EXPECT_FALSE(p.finished);
    int completions = 0;
    op->OnCompleted([&] { ++completions; });
    op->Complete();
    // Completing again has no effect: the callback count stays at 1.
    op->Complete();
    EXPECT_EQ(completions, 1);
    loop.Step();
    EXPECT_TRUE(p.finished);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l) -> Routine {
        l.push_back("child 1");
        co_await Host::NextFrame();
        l.push_back("child 2");
    };
    owner->StartRoutine([](std::vector<std::string>& l, auto makeChild) -> Routine {
        l.push_back("parent 1");
        // Awaiting a routine runs its first step at once, so "child 1" is logged before any frame
        // passes. When the child ends, the parent goes on in that same frame, without waiting for
        // another.
        co_await makeChild(l);
        l.push_back("parent 2");
    }(log, child));
    EXPECT_EQ(log, (std::vector<std::string>{"parent 1", "child 1"}));
    loop.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2"}));
}

TEST_F(RoutineTest, OwnerDestroyedOrDeactivatedStopsItsRoutines) {
    Probe a, b;
    owner->StartRoutine(Forever(a));
    auto second = GameObject::Create("second");
    auto* secondOwner = second->AddComponent<Owner>();
    secondOwner->StartRoutine(Forever(b));

    object->Destroy();
    second->SetActive(false);
    loop.Step();
    EXPECT_TRUE(a.torn);
    EXPECT_TRUE(b.torn);
    // The count is taken after teardown, so any later change would mean a destroyed routine was
    // resumed.
    int steps = a.steps;
    loop.Step(3);
    EXPECT_EQ(a.steps, steps);
    EXPECT_EQ(Host::Routines::Count(), 0u);

    Host::LogCapture capture;
    // An inactive owner refuses the routine: the handle tests false and a warning is logged.
    EXPECT_FALSE(secondOwner->StartRoutine(Forever(b)));
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithAnError) {
    Host::LogCapture capture;
    Probe p;
    owner->StartRoutine([](Probe& probe) -> Routine {
        // Moves the throw out of StartRoutine and into a resume made by the loop.
        co_await Host::NextFrame();
        throw std::runtime_error("bad step");
        probe.finished = true;
    }(p));
    loop.Step(2);
    EXPECT_FALSE(p.finished);
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Error, "bad step"));
    EXPECT_EQ(Host::Routines::Count(), 0u);
}

TEST(AliveToken, GuardedCallbackDoesNothingAfterItsOwnerIsGone) {
    int calls = 0;
    std::function<void(int)> callback;
    {
        Host::Alive alive;
        // The token is tied to alive, which ends with this block. The call with 2 counts and the
        // later call with 5 does nothing, so the total is 2 and not 7.
        callback = Host::Guarded(alive.Token(), [&](int n) { calls += n; });
        callback(2);
    }
    callback(5);
    EXPECT_EQ(calls, 2);
}

TEST(Routines, ResetFromInsideARoutineEndsItWhenItSuspends) {
    Host::TestLoop loop;
    bool resumed = false;
    Host::Routines::Start(nullptr, [](bool& r) -> Routine {
        co_await Host::NextFrame();
        // The routine clearing the list is itself running, and a running coroutine frame cannot be
        // destroyed. It carries on to its next wait and is ended there, so r is never set.
        Host::Routines::Clear();
        co_await Host::NextFrame();
        r = true;
    }(resumed));
    loop.Step(3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(Host::Routines::Count(), 0u);
}

TEST(Routines, ClearFromInsideARoutineWhileOthersWaitInBothPhases) {
    Host::TestLoop loop;
    Probe a, b, c;
    Host::Routines::Start(nullptr, [](Probe& p) -> Routine {
        co_await Host::NextFrame();
        ++p.steps;
        Host::Routines::Clear();
        co_await Host::NextFrame();
        p.finished = true;
    }(a));
    Host::Routines::Start(nullptr, Forever(b));
    Host::Routines::Start(nullptr, [](Probe& p) -> Routine {
        TearFlag flag{&p};
        // Waits in the end-of-frame phase while the other two wait for the next frame, so Clear
        // has to empty both.
        for (;;) co_await Host::EndOfFrame();
    }(c));
    loop.Step(2);
    EXPECT_EQ(a.steps, 1);
    EXPECT_FALSE(a.finished);
    EXPECT_TRUE(b.torn);
    EXPECT_TRUE(c.torn);
    EXPECT_EQ(Host::Routines::Count(), 0u);
}

TEST_F(RoutineTest, WaitConditionThrowingAnythingEndsOnlyThatRoutine) {
    Host::LogCapture capture;
    Probe thrower, other;
    owner->StartRoutine([](Probe& p) -> Routine {
        TearFlag flag{&p};
        // An int is not a std::exception, so a handler for that type alone would miss it and let
        // it escape from the frame.
        co_await Host::WaitUntil([]() -> bool { throw 42; });
        p.finished = true;
    }(thrower));
    owner->StartRoutine(Forever(other));
    loop.Step(2);
    EXPECT_TRUE(thrower.torn);
    EXPECT_FALSE(thrower.finished);
    // One step at the start plus two frames: the failing condition did not cost the other routine
    // a turn.
    EXPECT_EQ(other.steps, 3);
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Error, "wait condition"));
    // The frame was closed properly, although a condition threw in the middle of it.
    EXPECT_FALSE(Host::Loop::InFrame());
    owner->StopAllRoutines(); // its teardown writes to the probe on this stack
}

// Starts another routine from its destructor, as a clean-up guard might.
struct StartsOnTeardown {
    Probe* probe;
    // Runs while a coroutine frame is being destroyed, so the scheduler receives a new routine in
    // the middle of its own clean-up.
    ~StartsOnTeardown() { Host::Routines::Start(nullptr, Forever(*probe)); }
};

TEST(Routines, ResetLeavesNoRoutineStartedWhileTearingDown) {
    // Declared outside the block because routines write to it while the loop is being torn down.
    Probe started;
    {
        Host::TestLoop loop;
        Host::Routines::Start(nullptr, [](Probe& p) -> Routine {
            StartsOnTeardown guard{&p};
            co_await Host::WaitSeconds(600);
        }(started));
        auto object = GameObject::Create("o");
        object->AddComponent<Owner>()->StartRoutine([](Probe& p) -> Routine {
            StartsOnTeardown guard{&p};
            co_await Host::NextFrame();
        }(started));
    }
    EXPECT_EQ(Host::Routines::Count(), 0u);
    EXPECT_TRUE(GameObject::Roots().empty());
}

TEST(Routines, WaitConditionThatEndsItsOwnRoutineIsNeverResumed) {
    enum class Ends { StopsItself, DestroysItsOwner, ClearsAll };
    for (Ends how : {Ends::StopsItself, Ends::DestroysItsOwner, Ends::ClearsAll}) {
        SCOPED_TRACE(static_cast<int>(how));
        Host::TestLoop loop;
        Probe p, other;
        Host::RoutineHandle handle;
        {
            auto object = GameObject::Create("owner");
            auto* owner = object->AddComponent<Owner>();
            handle = owner->StartRoutine([](Probe& probe, Ends ends, Host::RoutineHandle& self, GameObject* o) -> Routine {
                TearFlag flag{&probe};
                // The condition's captures must outlive its own call.
                auto state = std::make_shared<std::string>("captured");
                // Ending the routine from here could destroy the frame that is waiting on this
                // very condition. The write to state after that call checks that the captures are
                // still alive until the condition returns.
                std::function<bool()> until = [ends, &self, o, state] {
                    if (ends == Ends::StopsItself) Host::Routines::Stop(self);
                    else if (ends == Ends::DestroysItsOwner) o->DestroyImmediate();
                    else Host::Routines::Clear();
                    *state += " and still readable";
                    // A true answer normally resumes the routine, so the scheduler has to notice
                    // that it was ended during the call.
                    return true;
                };
                co_await Host::WaitUntil(std::move(until));
                probe.finished = true;
            }(p, how, handle, object.get()));
        } // the scene holds the owner's only reference
        Host::Routines::Start(nullptr, Forever(other));
        loop.Step(2);
        EXPECT_TRUE(p.torn);
        EXPECT_FALSE(p.finished);
        EXPECT_FALSE(Host::Routines::IsRunning(handle));
        // Stopping one routine or destroying its owner leaves the unowned one running; only Clear
        // ends both.
        EXPECT_EQ(other.torn, how == Ends::ClearsAll);
    }
}
