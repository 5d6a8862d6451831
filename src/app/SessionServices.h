#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Quillora::Player::Tellcore {

// What the server session and the play controller use of the platform services: the analytics
// tracker with its on-disk queue, device information and crash-report metadata. Only these
// operations; the platform layer implements them, tests fake them.

// The tracker's queue of analytics batches waiting for the server.
class AnalyticsQueue {
public:
    virtual ~AnalyticsQueue() = default;
    virtual bool HasPending() = 0;
    // The JSON text of the batch to send.
    virtual std::string Get() = 0;
    // Drops the acknowledged ids; none when the server listed none.
    virtual void Remove(const std::optional<std::set<std::string>>& ids) = 0;
    virtual void Disable() = 0;
};

class AnalyticsTracker {
public:
    using Metrics = std::map<std::string, std::optional<std::string>>;
    virtual ~AnalyticsTracker() = default;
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
