// Over the whole run: pauses and resumes, the save upload when the last one is old enough, the
// ticket refill timer and the two local notifications.
#include "AppController.h"
#include "AppControllerRun.h"
#include "UploadedSave.h"
#include "app/LocalNotifications.h"
#include "host/core/Log.h"
#include "platform/CrashMetadata.h"
#include "platform/RoutineHost.h"
#include "player/engine/Engine.h"

namespace Quillora::Player::Tellcore {

void AppController::ProcessApplicationPause(bool paused) {
    if (!saveStore) {
        if (paused) CrashMetadata::SetSuspend(PausedEarly);
        else CrashMetadata::SetSuspend(std::nullopt);
        return;
    }
    CrashMetadata::SetSuspend(paused ? PauseStarted : ResumeStarted);
    if (paused) {
        // Elapsed time from the monotonic clock: a clock or time-zone change neither forces nor
        // skips an upload. Never uploaded counts as long ago.
        if (!lastUploadTime || clock->MonotonicSeconds() - *lastUploadTime > UploadAgeSeconds) UploadSave(nullptr, false);
    } else {
        auto token = alive.Token();
        session->GetUserStatus(Host::Guarded(token, [this](PlayerStatus status) { UpdateRefillTimers(status); }),
                               [](std::string error) { Host::Log::Error(error); });
        if (hasPlayed && !Engine::IsPaused() && menu) {
            menu->ShowAd(AdPlacement::Back, [](bool) { Engine::SetPaused(false); });
        }
    }
    if (menu) menu->SetIsAppPaused(paused);
    if (paused) CrashMetadata::SetSuspend(PauseHandled);
    else CrashMetadata::SetSuspend(std::nullopt);
}

void AppController::UploadSave(Action onDone, bool showErrors) {
    std::shared_ptr<SaveData> save = saveStore && saveStore->HasNickname() && gameStarted ? saveStore->GetSaveData() : nullptr;
    if (!save || save->Compare(lastUploadedSave)) {
        if (onDone) onDone();
        return;
    }
    // The copy is taken of the save as it is sent: a checkpoint that moves the save during the
    // request must not count as uploaded.
    std::optional<ByteArray> sent = SnapshotForUpload(*save);
    auto token = alive.Token();
    session->SaveGameProgress(
        save,
        Host::Guarded(token,
                      [this, onDone, sent = std::move(sent)](std::shared_ptr<SaveData> uploaded) {
                          KeepAfterUpload(*saveStore, uploaded);
                          lastUploadTime = clock->MonotonicSeconds();
                          if (sent) {
                              if (auto copy = RestoreSnapshot(*sent)) lastUploadedSave = copy;
                          }
                          if (onDone) onDone();
                      }),
        Host::Guarded(token, [this, onDone, showErrors](std::string error) {
            if (showErrors) ShowNetworkError(error, onDone);
            else if (onDone) onDone();
        }));
}

bool AppController::RefillWaiting() const { return static_cast<bool>(refillRoutine) && Host::Routines::IsRunning(refillRoutine); }

void AppController::UpdateRefillTimers(const PlayerStatus& status) {
    RoutineHost::Stop(refillRoutine);
    refillRoutine = {};
    if (status.freeTicketTime <= 0) return;
    ScheduleTicketNotification(static_cast<std::int64_t>(status.freeTicketTime) - UnixNow());
    // A refill answer that names no later time than the one asked for (the device clock runs
    // ahead of the server's) would be asked again at once, forever: wait a minute first.
    double hold = refillAskedFor != 0 && status.freeTicketTime <= refillAskedFor ? SkewedRefillWaitSeconds : 0;
    refillRoutine = RoutineHost::Start(TicketUpdateRoutine(status, hold));
}

Host::Routine AppController::TicketUpdateRoutine(PlayerStatus status, double holdSeconds) {
    if (holdSeconds > 0) co_await Host::WaitSeconds(holdSeconds);
    for (;;) {
        std::int64_t remaining = static_cast<std::int64_t>(status.freeTicketTime) - UnixNow();
        if (remaining <= 0) break;
        if (remaining >= 101) co_await Host::WaitSeconds(static_cast<double>(remaining / 10));
        else co_await Host::WaitSeconds(0.5);
    }
    refillAskedFor = status.freeTicketTime;
    refillRoutine = {};
    auto token = alive.Token();
    session->RequestTicketRefill(
        Host::Guarded(token, [this](bool, PlayerStatus fresh) { UpdateStatus(fresh, nullptr); }), [](std::string) {});
}

void AppController::ScheduleTicketNotification(std::int64_t delaySeconds) {
    if (delaySeconds < 1) return;
    LocalNotifications::Cancel(LocalNotifications::TicketRefillId);
    if (HasText(TicketTitleKey) && HasText(TicketMessageKey))
        LocalNotifications::Schedule(LocalNotifications::TicketRefillId, Text(TicketTitleKey), Text(TicketMessageKey),
                                     static_cast<int>(delaySeconds));
}

void AppController::ScheduleReminder() {
    LocalNotifications::Cancel(LocalNotifications::ReminderId);
    if (HasText(ReminderTitleKey) && HasText(ReminderKey))
        LocalNotifications::Schedule(LocalNotifications::ReminderId, Text(ReminderTitleKey), Text(ReminderKey),
                                     ReminderDelaySeconds);
}

} // namespace Quillora::Player::Tellcore
