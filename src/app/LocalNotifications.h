#pragma once

#include <string>

namespace Quillora::Player::Tellcore {

// The notices the device shows while the app is not in front (the ticket refill, the reminder a
// week after the last login), over the platform's local notifications on one channel "default",
// registered on the first Schedule of a run. A failure of the platform is logged, never thrown.
class LocalNotifications {
public:
    static constexpr const char* ChannelId = "default";
    static constexpr const char* ChannelName = "Game";
    static constexpr const char* ChannelDescription = " ";
    static constexpr int ChannelImportance = 3;
    static constexpr const char* SmallIcon = "notification_small";
    static constexpr const char* LargeIcon = "notification";
    static constexpr int TicketRefillId = 10001;
    static constexpr int ReminderId = 10002;
    static constexpr int ReminderDelaySeconds = 604800;

    // Shows title and text delaySeconds from now under the id; callers cancel the id first.
    static void Schedule(int id, const std::string& text, const std::string& title, int delaySeconds);
    static void Cancel(int id);
    // Tests: the next Schedule registers the channel again.
    static void ResetChannel();
};

} // namespace Quillora::Player::Tellcore
