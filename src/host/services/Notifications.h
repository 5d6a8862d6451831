#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Host {

// A channel scheduled notifications are shown under.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3; // the platform's default
};

// One notification the device shows at its fire time while the app is not in front.
struct Notification {
    int id = 0;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    float color[4] = {1, 1, 1, 1}; // red, green, blue, alpha
    std::time_t fireTime = 0;      // local clock, seconds
    std::string channel;
};

// The platform's local notifications: channels, scheduling by id at a time, cancelling. A Linux
// desktop keeps no scheduled notice past the process, so the platform backend only logs what it
// would show. Main thread only.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Replaces any notification of the same id.
    virtual void Schedule(const Notification& notification) = 0;
    virtual void Cancel(int id) = 0;

    // The backend of this platform (the log backend on Linux), unless a test installed another.
    static std::shared_ptr<Notifications> Platform();
    // Replaces the platform backend; null restores the built-in one.
    static void SetPlatform(std::shared_ptr<Notifications> backend);
};

// Logs each operation at info level.
class LogNotifications : public Notifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const Notification& notification) override;
    void Cancel(int id) override;
};

// Records what it is asked, for tests; throws on request (a platform refusing).
class FakeNotifications : public Notifications {
public:
    std::vector<NotificationChannel> channels;
    std::vector<Notification> scheduled; // in order of scheduling, cancelled ones removed
    std::vector<int> cancelled;
    bool throwOnSchedule = false;

    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    void Schedule(const Notification& notification) override;
    void Cancel(int id) override;
};

} // namespace Host
