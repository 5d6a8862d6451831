/*
 * Steps the host's frame loop by hand and checks what each frame does to time, posted work, hooks,
 * input and logging. Most tests build a TestLoop, queue something from outside a frame, call Step
 * and then read the result through Host::Time, Host::Input or a local list that the callbacks
 * write to. The log sink and target frame rate are shared state, so the tests that change them
 * reset them before they end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/TestLoop.h"
#include "host/core/Time.h"

TEST(Loop, TimeAdvancesByTheCappedStep) {
    Host::TestLoop loop(0.1f);
    loop.Step(3);
    EXPECT_EQ(Host::Time::FrameCount(), 3);
    EXPECT_NEAR(Host::Time::GameTime(), 0.3, 1e-6);
    Host::Loop::RunFrame(5.0f); // a stall does not skip ahead
    EXPECT_FLOAT_EQ(Host::Time::DeltaTime(), Host::Time::MaximumDeltaTime);
    // NaN compares false with every number, so a limit made of comparisons alone could let it
    // through into game time; such a frame has to count as zero seconds.
    Host::Loop::RunFrame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Host::Time::DeltaTime(), 0.0f);
}

TEST(Loop, PostedWorkFromAnotherThreadRunsOnTheNextFrame) {
    Host::TestLoop loop;
    std::thread::id ran;
    std::thread worker([&] { Host::Loop::Post([&] { ran = std::this_thread::get_id(); }); });
    // Joining first guarantees the work is already queued, and rules out a race on ran.
    worker.join();
    // A default-constructed id stands for no thread, so the work has not run yet, not even on the
    // worker.
    EXPECT_EQ(ran, std::thread::id());
    loop.Step();
    EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST(Loop, EndOfFrameCallbacksRunOnceAfterRenderHooks) {
    Host::TestLoop loop;
    std::vector<std::string> log;
    Host::Loop::AddHook(Host::Loop::Phase::Render, [&] { log.push_back("render"); });
    Host::Loop::AtEndOfFrame([&] {
        log.push_back("end");
        // Registered while the end-of-frame callbacks are running, this one waits for the
        // following frame.
        Host::Loop::AtEndOfFrame([&] { log.push_back("next end"); });
    });
    loop.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"render", "end"}));
    loop.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"render", "end", "render", "next end", "render"}));
}

TEST(Loop, TapIsSeenForExactlyOneFrame) {
    Host::TestLoop loop;
    loop.Tap({10, 20});
    loop.Step();
    EXPECT_TRUE(Host::Input::GetPointerDown());
    EXPECT_TRUE(Host::Input::GetPointerUp());
    EXPECT_TRUE(Host::Input::AnyKeyDown());
    EXPECT_EQ(Host::Input::PointerPosition(), (Host::Vec2{10, 20}));
    loop.Step();
    EXPECT_FALSE(Host::Input::GetPointerDown());
    // No release is queued, so the key stays held while its down edge lasts a single frame.
    Host::Input::QueueKey(Host::Key::Space, true);
    loop.Step();
    EXPECT_TRUE(Host::Input::GetKeyDown(Host::Key::Space));
    EXPECT_TRUE(Host::Input::GetKey(Host::Key::Space));
    loop.Step();
    EXPECT_FALSE(Host::Input::GetKeyDown(Host::Key::Space));
    EXPECT_TRUE(Host::Input::GetKey(Host::Key::Space));
}

TEST(Loop, LogCaptureSeesLevels) {
    Host::LogCapture capture;
    Host::Log::Warning("careful");
    Host::Log::Error("broken");
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Warning, "care"));
    EXPECT_FALSE(capture.Contains(Host::LogLevel::Error, "care"));
    EXPECT_EQ(capture.Count(Host::LogLevel::Error), 1u);
}

TEST(Loop, DebugLinesAreCapturedButPrintedOnlyWhenEnabled) {
    std::vector<std::string> printed;
    Host::Log::SetSink([&](Host::LogLevel, std::string_view m) { printed.emplace_back(m); });
    {
        Host::LogCapture capture;
        Host::Log::Debug("detail");
        Host::Log::Info("news");
        Host::Log::SetDebugEnabled(true);
        Host::Log::Debug("more detail");
        Host::Log::SetDebugEnabled(false);
        EXPECT_TRUE(capture.Contains(Host::LogLevel::Debug, "detail"));
    }
    // The sink refers to the local vector, so it is dropped before that vector goes away.
    Host::Log::SetSink({});
    EXPECT_EQ(printed, (std::vector<std::string>{"news", "more detail"}));
}

TEST(Loop, HookRemovingItselfDoesNotSkipTheNextOne) {
    Host::TestLoop loop;
    std::vector<std::string> log;
    // Declared ahead of the hook because the lambda reads it by reference, after AddHook has
    // returned the id.
    Host::Loop::HookId first = 0;
    first = Host::Loop::AddHook(Host::Loop::Phase::FrameStart, [&] {
        log.push_back("first");
        Host::Loop::RemoveHook(first);
    });
    Host::Loop::AddHook(Host::Loop::Phase::FrameStart, [&] { log.push_back("second"); });
    loop.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(Loop, RunPacesBetweenFramesButNotAfterTheLast) {
    Host::TestLoop loop;
    const int previousRate = Host::Time::TargetFrameRate();
    Host::Time::SetTargetFrameRate(4);  // a quarter of a second a frame
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };

    auto start = Clock::now();
    EXPECT_EQ(Host::Loop::Run(2), 2);
    double paced = seconds(Clock::now() - start);
    EXPECT_GE(paced, 0.24);  // one wait, between the two frames
    // A second wait after the last frame would bring the total to about 0.5 s, over this bound.
    EXPECT_LT(paced, 0.45);

    // A quit during a frame ends the loop as that frame ends.
    auto hook = Host::Loop::AddHook(Host::Loop::Phase::Render, [] { Host::Loop::Quit(); });
    start = Clock::now();
    EXPECT_EQ(Host::Loop::Run(), 1);
    // Less than one 0.25 s interval, so no pacing wait followed the quit.
    EXPECT_LT(seconds(Clock::now() - start), 0.2);
    Host::Loop::RemoveHook(hook);
    Host::Time::SetTargetFrameRate(previousRate);
}
