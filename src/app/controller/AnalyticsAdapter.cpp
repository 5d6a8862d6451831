/*
 * Wraps one shared AnalyticsTracker in the narrow interfaces that the session and play code work
 * with. Calls are passed straight on, with values converted where the tracker's types differ. The
 * tracker adapter and its queue adapter refer to the same tracker, so both act on the same state.
 */
#include "AnalyticsAdapter.h"

#include "platform/AnalyticsTracker.h"
#include "platform/AndroidDeviceInfo.h"

namespace Quillora::Player::Tellcore {
namespace {

// Shares ownership of the tracker, so a holder of the queue alone still keeps the tracker alive.
class QueueAdapter : public SessionAnalyticsQueue {
public:
    explicit QueueAdapter(std::shared_ptr<AnalyticsTracker> t) : tracker(std::move(t)) {}
    bool HasPending() override { return tracker->HasPending(); }
    std::string Get() override { return tracker->Get(); }
    void Remove(const std::optional<std::set<std::string>>& ids) override { tracker->Remove(ids); }
    void Disable() override { tracker->Disable(); }

private:
    std::shared_ptr<AnalyticsTracker> tracker;
};

class TrackerAdapter : public SessionAnalytics {
public:
    // Members are initialised in declaration order, so tracker copies the pointer before queue
    // moves it away. Declaring queue first would leave tracker null.
    explicit TrackerAdapter(std::shared_ptr<AnalyticsTracker> t)
        : tracker(t), queue(std::make_shared<QueueAdapter>(std::move(t))) {}
    std::shared_ptr<SessionAnalyticsQueue> Queue() override { return queue; }
    void SetContext(int episodeNumber, int chapterNumber, const std::optional<Metrics>& metrics) override {
        // Missing metrics stay none and an empty map stays an empty map, so the two cases reach
        // the tracker as different values.
        std::optional<AnalyticsTracker::ChoiceMap> choices;
        if (metrics) {
            choices.emplace();
            for (const auto& [k, v] : *metrics)
                if (v) (*choices)[k] = *v;
        }
        tracker->SetContext(episodeNumber, chapterNumber, std::move(choices));
    }
    void TrackMetric(const std::string& key, const std::vector<std::string>& values) override {
        // The tracker takes optional values; the range constructor wraps each text, so none of
        // them arrives as null.
        tracker->TrackMetric(key, std::vector<std::optional<std::string>>(values.begin(), values.end()));
    }
    void TrackEpisodeCompleted(const std::string& episodeNumber) override {
        tracker->TrackEpisodeCompleted(episodeNumber);
    }
    void TrackChapterCompleted(const std::string& chapterNumber) override {
        tracker->TrackChapterCompleted(chapterNumber);
    }
    void TrackChapterMilestone(int chapterNumber) override { tracker->TrackChapterMilestone(chapterNumber); }

private:
    std::shared_ptr<AnalyticsTracker> tracker;
    std::shared_ptr<QueueAdapter> queue;
};

class DeviceAdapter : public DeviceInfo {
public:
    std::optional<std::string> GetVersionName() override { return AndroidDeviceInfo::GetVersionName(); }
    std::optional<std::string> GetDeviceName() override { return AndroidDeviceInfo::GetDeviceName(); }
    std::optional<std::string> GetCountryCode() override { return AndroidDeviceInfo::GetCountryCode(); }
};

} // namespace

std::shared_ptr<DeviceInfo> MakePlatformDeviceInfo() { return std::make_shared<DeviceAdapter>(); }

// A null tracker gives a null result, which callers have to expect. Without the test, an adapter
// would be built around null and its first call would dereference it.
std::shared_ptr<SessionAnalytics> MakeSessionAnalytics(std::shared_ptr<AnalyticsTracker> tracker) {
    if (!tracker) return nullptr;
    return std::make_shared<TrackerAdapter>(std::move(tracker));
}

} // namespace Quillora::Player::Tellcore
