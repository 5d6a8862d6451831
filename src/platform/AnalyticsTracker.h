#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Routine.h"
#include "platform/AnalyticsJournal.h"
#include "platform/AnalyticsRecords.h"

namespace Quillora::Player::Tellcore {

// The queue of analytics records as the server session sends it: the upload text of the front of
// the queue, and removal of what the server acknowledged.
class AnalyticsQueue {
public:
    virtual ~AnalyticsQueue() = default;
    // True when enabled and something is queued.
    virtual bool HasPending() = 0;
    // The upload text of the front of the queue within the upload limit; the queue is unchanged.
    virtual std::string Get() = 0;
    // Drops every queued record whose id is in the set; none does nothing.
    virtual void Remove(const std::optional<std::set<std::string>>& ids) = 0;
    // Stops collecting: later records are dropped, queued ones stay.
    virtual void Disable() = 0;
};

// Collects the app's analytics records in a queue that survives restarts ("anl.dat", saved 1 s
// after the last change, and a flushed journal of every change in between), and starts and feeds
// the attribution, push-messaging and social services. Main thread only.
class AnalyticsTracker : public AnalyticsQueue {
public:
    static constexpr const char* FileName = "anl.dat";
    static constexpr const char* JournalName = "anl.journal";
    static constexpr int UploadLimit = 10000;        // UTF-16 units of the upload text
    static constexpr std::size_t FileLimit = 100000;  // bytes of the stored image
    static constexpr const char* DefaultStoreName = "googleplay";
    static constexpr const char* BroadcastTopic = "allDevices.any";
    static constexpr const char* LoginEvent = "af_login";
    static constexpr const char* ChapterCompletedEvent = "g_chapter_completed";
    static constexpr const char* EpisodeCompletedEvent = "g_episode_completed";
    static constexpr const char* ChapterMilestoneEvent = "g_chapter{0}_completed";
    static constexpr const char* ReferrerHost = "referrer";
    static constexpr const char* ReferrerKey = "referrer";
    static constexpr const char* ChoiceKey = "choice";
    static constexpr const char* DeepLinkError = "Error parsing deeplink: ";
    static constexpr const char* MessageReceived = "Received a new message from: ";

    using ChoiceMap = std::map<std::string, std::string>;

    // Configuration the tracker reads from the service settings unless a test gives it.
    struct Settings {
        std::string packageId;
        std::string attributionDevKey;
        std::string socialAppId;
        static Settings FromServiceSettings();
    };

    AnalyticsTracker();
    explicit AnalyticsTracker(Settings settings);
    ~AnalyticsTracker() override;
    AnalyticsTracker(const AnalyticsTracker&) = delete;
    AnalyticsTracker& operator=(const AnalyticsTracker&) = delete;

    // ---- queue ----
    bool HasPending() override;
    std::string Get() override;
    void Remove(const std::optional<std::set<std::string>>& ids) override;
    void Disable() override;

    void Add(std::shared_ptr<Data::AnalyticsData> record);
    // Schedules the image save 1 s from now, in place of one already scheduled.
    void Write();

    // ---- records ----
    void TrackMetric(const std::string& key, const std::vector<std::optional<std::string>>& values);
    void TrackReview(int star);
    void TrackAssetDownload(int assetCount, int milliseconds);
    void SetContext(int episode, int chapter, std::optional<ChoiceMap> choiceMap);

    // ---- attribution events ----
    void TrackLogin();
    void TrackChapterCompleted(const std::string& chapterId);
    void TrackEpisodeCompleted(const std::string& episodeId);
    void TrackChapterMilestone(int chapter);

    // The install referrer: the known one, else the native plug-in's (asked again while it has
    // none); the empty string when there is none. Plug-in errors reach the caller.
    std::string GetReferrer();
    std::string GetStoreName() const { return StoreNameOf(settings.packageId); }
    static std::string StoreNameOf(std::string_view packageId);

    void InitPushMessaging();
    void InitSocial();
    // Takes the install referrer from a deep link "<scheme>://referrer?referrer=<escaped>".
    void ParseLink(const std::optional<std::string>& link);

    // What a deep link says: whether it parsed, and the referrer it carries (if its host is the
    // referrer host). The error text names only the link's scheme and host.
    struct LinkResult {
        bool parsed = false;
        bool hasReferrer = false;
        std::optional<std::string> referrer;  // none: the key came without a value
        std::string shown;  // scheme and host, for the log
    };
    static LinkResult ReadLink(std::string_view link);

    // ---- inspection ----
    std::size_t QueueSize() const { return queue.size(); }
    const std::vector<std::shared_ptr<Data::AnalyticsData>>& Queue() const { return queue; }
    bool Enabled() const { return enabled; }
    bool SavePending() const { return static_cast<bool>(saveRoutine); }
    // The image bytes the next save would store (after dropping the oldest records past the limit).
    std::optional<std::vector<std::uint8_t>> RenderImage();
    // Conservative bound of what a record adds to the stored image.
    static std::size_t ImageBound(const Data::AnalyticsData& record);

private:
    struct Rendered {
        std::string json;
        int units = 0;
        std::size_t bound = 0;
    };
    void Load();
    // Appends without journaling or saving; false when refused.
    bool Append(std::shared_ptr<Data::AnalyticsData> record, bool quiet);
    void DropOldest(std::size_t count);
    void Save();
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    Host::Routine WriteAfter1s();

    Settings settings;
    std::optional<std::string> referrer;
    std::vector<std::shared_ptr<Data::AnalyticsData>> queue;
    std::vector<Rendered> rendered;  // beside queue, index for index
    std::set<std::string, std::less<>> ids;
    std::size_t imageBound = 0;
    bool enabled = true;
    Host::RoutineHandle saveRoutine;
    int episode = 0;
    int chapter = 0;
    std::optional<ChoiceMap> choiceMap;
    AnalyticsJournal journal;
    std::size_t droppedSinceLog = 0;
    Host::Alive alive;
};

} // namespace Quillora::Player::Tellcore
