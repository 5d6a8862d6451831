#include "host/services/Notifications.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/core/Log.h"

namespace Host {
namespace {

std::shared_ptr<Notifications>& Installed() {
    static std::shared_ptr<Notifications> backend;
    return backend;
}

} // namespace

std::shared_ptr<Notifications> Notifications::Platform() {
    auto& backend = Installed();
    if (!backend) backend = std::make_shared<LogNotifications>();
    return backend;
}

void Notifications::SetPlatform(std::shared_ptr<Notifications> backend) { Installed() = std::move(backend); }

void LogNotifications::RegisterChannel(const NotificationChannel& channel) {
    Log::Info("Notification channel \"" + channel.id + "\" registered");
}

void LogNotifications::Schedule(const Notification& n) {
    Log::Info("Notification " + std::to_string(n.id) + " scheduled at " + std::to_string(static_cast<long long>(n.fireTime)) +
              ": " + n.title + " / " + n.text);
}

void LogNotifications::Cancel(int id) { Log::Info("Notification " + std::to_string(id) + " cancelled"); }

void FakeNotifications::Schedule(const Notification& notification) {
    if (throwOnSchedule) throw std::runtime_error("the platform refused the notification");
    std::erase_if(scheduled, [&](const Notification& n) { return n.id == notification.id; });
    scheduled.push_back(notification);
}

void FakeNotifications::Cancel(int id) {
    cancelled.push_back(id);
    std::erase_if(scheduled, [&](const Notification& n) { return n.id == id; });
}

} // namespace Host
