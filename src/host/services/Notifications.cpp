/*
 * Implements the log backend, which writes each request to the log, and the recording one for
 * tests, which keeps a list of pending notifications keyed by id. Both are reached through one
 * process-wide slot that defaults to the log backend.
 */
#include "host/services/Notifications.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/core/Log.h"
#include "host/services/PlatformSlot.h"

namespace Host {

using NotificationsSlot = PlatformSlot<Notifications, LogNotifications>;

std::shared_ptr<Notifications> Notifications::Platform() { return NotificationsSlot::Get(); }
void Notifications::SetPlatform(std::shared_ptr<Notifications> backend) { NotificationsSlot::Set(std::move(backend)); }

void LogNotifications::RegisterChannel(const NotificationChannel& channel) {
    Log::Info("Notification channel \"" + channel.id + "\" registered");
}

void LogNotifications::Schedule(const Notification& n) {
    Log::Info("Notification " + std::to_string(n.id) + " scheduled at " + std::to_string(static_cast<long long>(n.fireTime)) +
              ": " + n.title + " / " + n.text);
}

void LogNotifications::Cancel(int id) { Log::Info("Notification " + std::to_string(id) + " cancelled"); }

void FakeNotifications::Schedule(const Notification& notification) {
    // Thrown before the list is touched, so a refused notification leaves an earlier one of the
    // same id in place.
    if (throwOnSchedule) throw std::runtime_error("the platform refused the notification");
    // Replacing moves the entry to the end: with ids 1 and 2 scheduled, scheduling 1 again leaves
    // 2, 1.
    std::erase_if(scheduled, [&](const Notification& n) { return n.id == notification.id; });
    scheduled.push_back(notification);
}

void FakeNotifications::Cancel(int id) {
    // Recorded even when nothing with that id is scheduled, and repeated cancels are kept.
    cancelled.push_back(id);
    std::erase_if(scheduled, [&](const Notification& n) { return n.id == id; });
}

} // namespace Host
