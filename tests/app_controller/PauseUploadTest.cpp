// Pauses, uploads and the ticket refill timer on an injected clock, after a played start.
#include <chrono>
#include <ctime>

#include "ControllerTestSupport.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Testing {
namespace {

using PauseUploadTest = ControllerFixture;

// Runs frames until the pending upload or refill request has been answered.
void Settle(ControllerFixture& f) {
    f.Until([] { return Host::WebRequest::ActiveCount() == 0; }, 5000);
    f.loop.Step(3);
}

TEST_F(PauseUploadTest, PausesUploadOnlyWhenTheLastUploadIsOlderThanFiveMinutes) {
    Start();
    ASSERT_TRUE(PlayThrough());
    ASSERT_FALSE(app->LastUploadedSave());
    // Never uploaded: the first pause uploads.
    app->ProcessApplicationPause(true);
    Settle(*this);
    ASSERT_TRUE(app->LastUploadedSave());
    EXPECT_EQ(T::CrashMetadata::Get(T::CrashMetadata::SuspendKey), "pe");
    app->ProcessApplicationPause(false);
    Settle(*this);
    auto save = app->SaveStore()->GetSaveData();
    struct Case {
        double minutesLater;
        bool moved;
        bool uploads;
    };
    double base = clock->monotonic;
    for (Case c : {Case{6, false, false}, Case{4, true, false}, Case{6, true, true}, Case{62, true, true}}) {
        SCOPED_TRACE(c.minutesLater);
        // Each case counts from the latest upload.
        clock->monotonic = base;
        auto before = app->LastUploadedSave();
        if (c.moved) save->commandId = "moved-" + std::to_string(c.minutesLater);
        else {
            if (!save->variables) save->variables.emplace();
            (*save->variables)["only"] = "variables";
        }
        const std::int64_t calls = dev->ApiCalls();
        clock->monotonic = base + c.minutesLater * 60;
        app->ProcessApplicationPause(true);
        Settle(*this);
        EXPECT_EQ(app->LastUploadedSave() != before, c.uploads);
        EXPECT_EQ(dev->ApiCalls() > calls, c.uploads);
        if (c.uploads) {
            EXPECT_EQ(app->LastUploadedSave()->commandId, save->commandId);
            base = clock->monotonic;
        }
        app->ProcessApplicationPause(false);
        Settle(*this);
    }
}

// An upload answered while a checkpoint waits for its deferred write: the stored save takes the
// checkpoint with the engine's variables, never the new command with the older variables.
TEST_F(PauseUploadTest, AnUploadDuringADeferredCheckpointStoresTheCommandWithItsVariables) {
    Start();
    ASSERT_TRUE(PlayThrough());
    Player::Engine::SetPaused(true); // the story stands still while the test moves the save
    auto* store = app->SaveStore();
    Player::Engine::Variables()["courage"] = "7";
    bool written = false;
    store->SetCommandId("checkpoint-x", true, [&] { written = true; });
    ASSERT_TRUE(store->IsArmed());
    app->ProcessApplicationPause(true);
    Settle(*this);
    EXPECT_TRUE(written);
    EXPECT_FALSE(store->IsArmed());
    ASSERT_TRUE(app->LastUploadedSave());
    EXPECT_EQ(app->LastUploadedSave()->commandId, "checkpoint-x");
    // What a restart reads.
    T::LocalSaveStore fresh;
    fresh.Load(app->Session().UserId().value_or(""), "English");
    auto stored = fresh.GetSaveData();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->commandId, "checkpoint-x");
    ASSERT_TRUE(stored->variables);
    EXPECT_EQ(stored->variables->at("courage"), "7");
}

TEST_F(PauseUploadTest, TheRefillTimerAsksAtTheRefillTimeAndNotBefore) {
    Start();
    ASSERT_TRUE(PlayThrough());
    Settle(*this);
    T::PlayerStatus status;
    status.freeTicketTime = app->UnixNow() + 250;
    app->UpdateRefillTimers(status);
    EXPECT_TRUE(app->RefillWaiting());
    const std::int64_t calls = dev->ApiCalls();
    loop.StepSeconds(249);
    EXPECT_EQ(dev->ApiCalls(), calls);
    EXPECT_TRUE(app->RefillWaiting());
    loop.StepSeconds(1.6);
    Settle(*this);
    EXPECT_GE(dev->ApiCalls(), calls + 1);
    // No refill pending: no routine.
    status.freeTicketTime = 0;
    app->UpdateRefillTimers(status);
    EXPECT_FALSE(app->RefillWaiting());
}

TEST_F(PauseUploadTest, ADeviceClockAheadOfTheServerDoesNotAskForTheRefillEveryFrame) {
    Start();
    ASSERT_TRUE(PlayThrough());
    Settle(*this);
    // The device is a day ahead: every time the server names is already past here.
    clock->unix += 86400;
    T::PlayerStatus status = menu->status;
    status.freeTicketTime = static_cast<std::int32_t>(std::time(nullptr)) + 60;
    const std::int64_t calls = dev->ApiCalls();
    app->UpdateRefillTimers(status);
    for (int i = 0; i < 120 * 30; ++i) {
        loop.Step();
        if (i % 30 == 0) Settle(*this);
    }
    // At most the first answers, then one request a minute.
    EXPECT_LE(dev->ApiCalls() - calls, 5);
    EXPECT_GE(dev->ApiCalls() - calls, 1);
}

} // namespace
} // namespace Quillora::Testing
