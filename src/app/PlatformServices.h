/*
 * Declares thin adapters that let the session reach the platform through its own service
 * interfaces. The analytics adapter shares ownership of the tracker it is built with, while the
 * device and crash adapters hold no members.
 */
#pragma once

#include <memory>

#include "app/SessionServices.h"
#include "platform/AnalyticsTracker.h"

namespace Quillora::Player::Tellcore {

// The session's services over the platform's own tracker, device information and crash metadata.
class TrackerAnalytics : public SessionAnalytics {
public:
    explicit TrackerAnalytics(std::shared_ptr<AnalyticsTracker> tracker) : tracker(std::move(tracker)) {}
    // The tracker itself is the queue, returned through its base type. The caller shares ownership
    // with this object, and gets null when the adapter was built without a tracker.
    std::shared_ptr<AnalyticsQueue> Queue() override { return tracker; }
    void SetContext(int episodeNumber, int chapterNumber, const std::optional<Metrics>& metrics) override;
    void TrackMetric(const std::string& key, const std::vector<std::string>& values) override;
    void TrackEpisodeCompleted(const std::string& episodeNumber) override;
    void TrackChapterCompleted(const std::string& chapterNumber) override;
    void TrackChapterMilestone(int chapterNumber) override;

private:
    std::shared_ptr<AnalyticsTracker> tracker;
};

class PlatformDeviceInfo : public DeviceInfo {
public:
    std::optional<std::string> GetVersionName() override;
    std::optional<std::string> GetDeviceName() override;
    std::optional<std::string> GetCountryCode() override;
};

class PlatformCrashReporting : public CrashReporting {
public:
    void SetUserId(const std::optional<std::string>& userId) override;
};

} // namespace Quillora::Player::Tellcore
