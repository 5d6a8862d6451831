/*
 * Passes the session's analytics, device and crash calls on to the platform layer, converting
 * arguments where the two sides take different types. The analytics calls share one tracker
 * pointer and do nothing when it is null. The device and crash calls go to static functions and
 * keep no state here.
 */
#include "app/PlatformServices.h"

#include "platform/AndroidDeviceInfo.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Player::Tellcore {

void TrackerAnalytics::SetContext(int episodeNumber, int chapterNumber, const std::optional<Metrics>& metrics) {
    if (tracker) tracker->SetContext(episodeNumber, chapterNumber, metrics);
}

void TrackerAnalytics::TrackMetric(const std::string& key, const std::vector<std::string>& values) {
    // The tracker takes optional values, so the strings are copied into filled optionals; an empty
    // string stays an empty string and does not become null.
    if (tracker) tracker->TrackMetric(key, std::vector<std::optional<std::string>>(values.begin(), values.end()));
}

void TrackerAnalytics::TrackEpisodeCompleted(const std::string& n) {
    if (tracker) tracker->TrackEpisodeCompleted(n);
}
void TrackerAnalytics::TrackChapterCompleted(const std::string& n) {
    if (tracker) tracker->TrackChapterCompleted(n);
}
void TrackerAnalytics::TrackChapterMilestone(int n) {
    if (tracker) tracker->TrackChapterMilestone(n);
}

std::optional<std::string> PlatformDeviceInfo::GetVersionName() { return AndroidDeviceInfo::GetVersionName(); }
std::optional<std::string> PlatformDeviceInfo::GetDeviceName() { return AndroidDeviceInfo::GetDeviceName(); }
std::optional<std::string> PlatformDeviceInfo::GetCountryCode() { return AndroidDeviceInfo::GetCountryCode(); }

void PlatformCrashReporting::SetUserId(const std::optional<std::string>& userId) {
    if (userId) CrashMetadata::SetUserId(std::string_view(*userId));
    else CrashMetadata::SetUserId(std::nullopt);
}

} // namespace Quillora::Player::Tellcore
