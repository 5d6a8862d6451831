#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AnalyticsTracker.h"

namespace Quillora::Player::Tellcore {

// What the server session and the play controller use of the platform services: the analytics
// tracker with its queue, device information and crash-report metadata. Only these operations;
// PlatformServices.h adapts the platform's own classes, tests fake them.

class SessionAnalytics {
public:
    using Metrics = std::map<std::string, std::string>;
    virtual ~SessionAnalytics() = default;
    // The tracker's queue of batches waiting for the server.
    virtual std::shared_ptr<AnalyticsQueue> Queue() = 0;
    // The place later "choice" metrics are translated with; metrics may be none.
    virtual void SetContext(int episodeNumber, int chapterNumber, const std::optional<Metrics>& metrics) = 0;
    virtual void TrackMetric(const std::string& key, const std::vector<std::string>& values) = 0;
    virtual void TrackEpisodeCompleted(const std::string& episodeNumber) = 0;
    virtual void TrackChapterCompleted(const std::string& chapterNumber) = 0;
    virtual void TrackChapterMilestone(int chapterNumber) = 0;
};

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual std::optional<std::string> GetVersionName() = 0;
    virtual std::optional<std::string> GetDeviceName() = 0;
    virtual std::optional<std::string> GetCountryCode() = 0;
};

class CrashReporting {
public:
    virtual ~CrashReporting() = default;
    virtual void SetUserId(const std::optional<std::string>& userId) = 0;
};

} // namespace Quillora::Player::Tellcore
