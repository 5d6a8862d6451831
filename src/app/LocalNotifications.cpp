/*
 * Passes notices to the platform's notification service and turns its exceptions into log lines,
 * so callers get no sign of a failure.
 */
#include "app/LocalNotifications.h"

#include <ctime>
#include <exception>

#include "host/core/Log.h"
#include "host/services/Notifications.h"

namespace Quillora::Player::Tellcore {

namespace {
bool channelRegistered = false;
}

void LocalNotifications::Schedule(int id, const std::string& text, const std::string& title, int delaySeconds) {
    try {
        auto platform = Host::Notifications::Platform();
        if (!channelRegistered) {
            platform->RegisterChannel({ChannelId, ChannelName, ChannelDescription, ChannelImportance});
            // Set only after registration has returned. If it throws, this notice is not scheduled
            // and the next Schedule registers again.
            channelRegistered = true;
        }
        Host::Notification n;
        n.id = id;
        n.title = title;
        n.text = text;
        n.smallIcon = SmallIcon;
        n.largeIcon = LargeIcon;
        n.color[0] = 0;
        n.color[1] = 0.86f;
        n.color[2] = 1;
        n.color[3] = 1;
        // An absolute time in seconds: a delay of 604800 at 1700000000 fires at 1700604800.
        n.fireTime = std::time(nullptr) + delaySeconds;
        n.channel = ChannelId;
        platform->Schedule(n);
    } catch (const std::exception& e) {
        Host::Log::Error(e.what());
    }
}

void LocalNotifications::Cancel(int id) {
    try {
        Host::Notifications::Platform()->Cancel(id);
    } catch (const std::exception& e) {
        Host::Log::Error(e.what());
    }
}

// Clears only the flag; the channel at the platform is not removed.
void LocalNotifications::ResetChannel() { channelRegistered = false; }

} // namespace Quillora::Player::Tellcore
