/*
 * Queues analytics records until an upload is acknowledged, and runs the attribution, push and
 * social services beside that queue. The Track calls for metrics, reviews and downloads build a
 * record and hand it to Add, which queues it, logs it in the journal and restarts a one-second
 * wait for the image save; a successful save empties the journal. Get renders the front of the
 * queue for an upload and Remove takes out what was acknowledged. `queue` and `rendered` run in
 * parallel by index, and `ids` and `imageBound` describe the same records, so all four must change
 * together. Service callbacks can outlive the tracker and check an alive token before they touch
 * it.
 */
#include "platform/AnalyticsTracker.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "host/core/Log.h"
#include "host/core/Utf.h"
#include "host/services/Attribution.h"
#include "host/services/NativePlugin.h"
#include "host/services/PushMessaging.h"
#include "host/services/ServiceSettings.h"
#include "host/services/Social.h"
#include "platform/CrashMetadata.h"
#include "platform/RoutineHost.h"
#include "resources/BinarySerializer.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Player::Tellcore {
namespace {

using List = std::vector<std::shared_ptr<Data::AnalyticsData>>;

// Both lengths count characters without a terminating zero and must follow the literals: Get and
// Append calculate the upload limit with them.
constexpr int ListPrefixLength = 9;  // {"list":[
constexpr int ListSuffixLength = 2;  // ]}
constexpr char ListPrefix[] = "{\"list\":[";
// The image's header, type table and compression overhead beyond the records' own bounds.
constexpr std::size_t ImageOverhead = 1024;

// Push states of the crash metadata.
constexpr const char* PushInitializing = "in";
constexpr const char* PushContinued = "cw";
constexpr const char* PushReady = "rd";
// The trailing space here and in the exception state separates the code from the status or type
// name appended to it.
constexpr const char* PushError = "er ";
constexpr const char* PushException = "ex ";
constexpr const char* PushTokenReceived = "tr";
constexpr const char* PushSubscribed = "st";

// Gives the bare class name, so std::logic_error becomes "logic_error". If demangling fails, the
// mangled name is used instead. The demangler allocates its result with malloc, hence the free,
// which accepts null too.
std::string ShortTypeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (std::size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// Names a record in log lines: a metric by its key, the other types by their type text.
std::string KeyOf(const Data::AnalyticsData& record) {
    if (auto* m = dynamic_cast<const Data::MetricsAnalyticsData*>(&record)) return m->key.value_or("(null)");
    return record.Type();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a query value; a "+" stays a plus sign, a "%" not followed by two hex
// digits stays as it is.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes "A" (4 * 16 + 1 = 65), while "%4" at
        // the end is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    // Runs on the whole result, because one character may be spread over several escapes and
    // decoded bytes need not be valid UTF-8.
    return Host::Utf::Sanitize(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

// ---- construction ----

AnalyticsTracker::Settings AnalyticsTracker::Settings::FromServiceSettings() {
    Settings s;
    s.packageId = Host::ServiceSettings::Get(Host::ServiceSettings::PackageId);
    // Only the package id has a fallback. An empty attribution key or social id stays empty and
    // switches that service off.
    if (s.packageId.empty()) s.packageId = Host::ServiceSettings::DefaultPackageId;
    s.attributionDevKey = Host::ServiceSettings::Get(Host::ServiceSettings::AttributionDevKey);
    s.socialAppId = Host::ServiceSettings::Get(Host::ServiceSettings::SocialAppId);
    return s;
}

AnalyticsTracker::AnalyticsTracker() : AnalyticsTracker(Settings::FromServiceSettings()) {}

AnalyticsTracker::AnalyticsTracker(Settings s)
    : settings(std::move(s)), journal(LocalDataStore::GetPath(JournalName)) {
    Load();
    if (!settings.attributionDevKey.empty()) {
        try {
            auto attribution = Host::Attribution::Platform();
            attribution->Init(settings.attributionDevKey, settings.packageId);
            attribution->Start();
            attribution->SetOutOfStore(GetStoreName());
        } catch (const std::exception& e) {
            // A service that fails to start costs one log line; the queue and the other services
            // still come up.
            Host::Log::Info(std::string("The attribution service did not start: ") + e.what());
        }
    }
    InitPushMessaging();
    InitSocial();
}

AnalyticsTracker::~AnalyticsTracker() = default;

void AnalyticsTracker::Load() {
    RegisterPlatformRecords();
    std::optional<ByteArray> bytes = UserDataStore::LoadBytes(FileName);
    List loaded;
    // An image above the limit is not decoded, and the queue then starts from the journal alone.
    if (bytes && bytes->size() <= FileLimit) {
        BinarySerializer::ReadOptions options;
        options.onError = [](const std::string&) {};  // a damaged queue is no news worth a line
        try {
            if (auto list = BinarySerializer::Deserialize<List>(*bytes, options)) loaded = std::move(*list);
        } catch (...) {
            // An unreadable image counts as an empty one. The journal is still replayed after it.
            loaded.clear();
        }
    }
    // Null elements (and records of foreign types, which read as null) are left out.
    for (auto& record : loaded)
        if (record) Append(std::move(record), true);
    // Needed even when there was no image, because this call also opens the journal for later
    // appends.
    std::vector<AnalyticsJournal::Entry> changes = journal.Open();
    for (auto& change : changes) {
        if (change.added) {
            // If the process ended after the image was saved but before the journal was emptied,
            // the log repeats records the image already holds. The id check keeps them from being
            // queued twice.
            if (!ids.contains(change.added->id)) Append(std::move(change.added), true);
            continue;
        }
        std::set<std::string> removed(change.removed.begin(), change.removed.end());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            if (removed.contains(queue[i]->id)) {
                ids.erase(queue[i]->id);
                imageBound -= rendered[i].bound;
                continue;
            }
            queue[kept] = std::move(queue[i]);
            rendered[kept] = std::move(rendered[i]);
            ++kept;
        }
        queue.resize(kept);
        rendered.resize(kept);
    }
    if (!changes.empty()) Write();  // the replayed changes go into the image, which empties the log
}

// ---- queue ----

bool AnalyticsTracker::HasPending() { return enabled && !queue.empty(); }

// Renders as many of the oldest records as fit into one upload. They stay in the queue until
// Remove gets their ids, so an upload that was never acknowledged is offered again. The first pass
// counts what fits and sizes the buffer, the second builds the text; an empty queue gives
// {"list":[]}.
std::string AnalyticsTracker::Get() {
    const int limit = UploadLimit - ListSuffixLength;
    std::size_t bytes = sizeof ListPrefix + ListSuffixLength;
    int units = ListPrefixLength;
    std::size_t count = 0;
    for (const Rendered& r : rendered) {
        if (r.json.empty()) continue;
        // From the second record on a comma is added. Records of 100 and 50 units take 9 + 100 =
        // 109, then 109 + 1 + 50 = 160, and 162 with the suffix.
        int next = units + (count ? 1 : 0) + r.units;
        // Stops at the first record that does not fit instead of looking for a smaller one behind
        // it, so uploads keep the queue's order. The first record passes, because Append applies
        // the same limit to a record on its own.
        if (next > limit) break;
        units = next;
        bytes += r.json.size() + 1;
        ++count;
    }
    std::string text;
    text.reserve(bytes);
    text += ListPrefix;
    std::size_t taken = 0;
    for (const Rendered& r : rendered) {
        if (taken == count) break;
        if (r.json.empty()) continue;
        if (taken++) text.push_back(',');
        text += r.json;
    }
    text += "]}";
    return text;
}

void AnalyticsTracker::Remove(const std::optional<std::set<std::string>>& acknowledged) {
    // No set at all means there is no acknowledgement, and the queue stays as it is.
    if (!acknowledged) return;
    std::vector<std::string> removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (acknowledged->contains(queue[i]->id)) {
            // The id is copied here, since the journal entry is written after the record has left
            // the queue.
            removed.push_back(queue[i]->id);
            ids.erase(queue[i]->id);
            imageBound -= rendered[i].bound;
            continue;
        }
        // Moving a string onto itself may leave it empty, so elements that are already in place
        // are not touched.
        if (kept != i) {
            queue[kept] = std::move(queue[i]);
            rendered[kept] = std::move(rendered[i]);
        }
        ++kept;
    }
    // Ids that match nothing cause neither a journal entry nor a save.
    if (removed.empty()) return;
    queue.resize(kept);
    rendered.resize(kept);
    journal.AppendRemove(removed);
    Write();
}

// From then on Add drops new records and HasPending reports false. Records already queued are not
// erased.
void AnalyticsTracker::Disable() { enabled = false; }

void AnalyticsTracker::Add(std::shared_ptr<Data::AnalyticsData> record) {
    if (!record || !enabled) return;
    // Taken before the pointer is moved away. It stays valid after a successful Append, because
    // the queue then owns the record; after a refusal it is not used.
    const Data::AnalyticsData& added = *record;
    if (!Append(std::move(record), false)) return;
    // Written at once, so the record is on disk during the second before the image is saved.
    journal.AppendAdd(added);
    Write();
}

// Estimates the record's share of the image. A metric with an eight-character id, a six-character
// key and a one-character value counts 16 + 8 + 6 = 30, plus 12 + (6 + 6) + (6 + 1) = 31, so 61. A
// field added to a record type has to be added here too, or the file limit no longer holds.
std::size_t AnalyticsTracker::ImageBound(const Data::AnalyticsData& record) {
    std::size_t bound = 16 + record.id.size() + 6;
    auto text = [](const std::optional<std::string>& s) { return 6 + (s ? s->size() : 0); };
    if (auto* m = dynamic_cast<const Data::MetricsAnalyticsData*>(&record)) bound += 12 + text(m->key) + text(m->value);
    else if (dynamic_cast<const Data::AssetDownloadAnalyticsData*>(&record)) bound += 24;
    else bound += 6;
    return bound;
}

// Returns false and changes nothing when the record is too large for an upload or for the image.
// `quiet` silences only the log line for that case; records pushed out of a full queue are still
// reported.
bool AnalyticsTracker::Append(std::shared_ptr<Data::AnalyticsData> record, bool quiet) {
    Rendered r;
    // The text is made once and reused by each Get, so a queued record must not be changed
    // afterwards.
    r.json = record->ToJson();
    r.units = Host::Utf::Utf16Length(r.json);
    r.bound = ImageBound(*record);
    // A record that cannot fit into any upload would stay at the front and block the queue.
    if (ListPrefixLength + r.units + ListSuffixLength > UploadLimit || r.bound + ImageOverhead > FileLimit) {
        if (!quiet)
            Host::Log::Warning("Analytics record \"" + KeyOf(*record) + "\" of " + std::to_string(r.units) +
                               " characters does not fit into an upload and is dropped");
        return false;
    }
    // The stored image stays within the file limit: the oldest records make room.
    std::size_t drop = 0, freed = 0;
    while (drop < queue.size() && imageBound - freed + r.bound + ImageOverhead > FileLimit) freed += rendered[drop++].bound;
    // The loop counts from the front until the new record fits. If 50 bytes are lacking and the
    // two oldest records count 40 and 36, both go. It ends at the latest with an empty queue,
    // since the check above proved that the record fits alone.
    if (drop) DropOldest(drop);
    // The bound and the id are read before the moves below empty their sources.
    imageBound += r.bound;
    ids.insert(record->id);
    queue.push_back(std::move(record));
    rendered.push_back(std::move(r));
    return true;
}

// `count` must not exceed the queue's length. The ids and bounds are taken off first, while the
// elements still exist.
void AnalyticsTracker::DropOldest(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        ids.erase(queue[i]->id);
        imageBound -= rendered[i].bound;
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
    rendered.erase(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(count));
    // Only the first drop since the last successful save is logged; Save sets the counter back to
    // zero.
    if (droppedSinceLog == 0)
        Host::Log::Warning("The analytics queue is full: " + std::to_string(count) + " oldest records dropped");
    droppedSinceLog += count;
}

// ---- saving ----

void AnalyticsTracker::Write() {
    // Each change restarts the wait, so a burst ends in one save: changes at 0, 0.4 and 0.9
    // seconds are saved at about 1.9.
    if (saveRoutine) RoutineHost::Stop(saveRoutine);
    saveRoutine = {};
    saveRoutine = RoutineHost::Start(WriteAfter1s());
}

Host::Routine AnalyticsTracker::WriteAfter1s() {
    // Taken before the wait, because the tracker may be destroyed during it. No member may be used
    // after the wait until the token has been tested.
    Host::AliveToken token = alive.Token();
    co_await Host::WaitSeconds(1);
    if (!token) co_return;
    // This routine is about to end, so its handle is dropped and a later Write does not try to
    // stop it.
    saveRoutine = {};
    Save();
}

std::optional<std::vector<std::uint8_t>> AnalyticsTracker::RenderImage() {
    RegisterPlatformRecords();
    BinarySerializer::WriteOptions options;
    options.compression = BinarySerializer::Compression::Deflate;
    try {
        return BinarySerializer::Serialize(queue, options);
    } catch (const std::exception& e) {
        Host::Log::Warning(std::string("The analytics queue cannot be stored: ") + e.what());
        // Without an image Save returns early, leaving the previous file and the journal as they
        // are.
        return std::nullopt;
    }
}

void AnalyticsTracker::Save() {
    std::optional<ByteArray> image = RenderImage();
    if (!image) return;
    if (!UserDataStore::SaveBytes(FileName, image)) {
        // The journal keeps every change; the next change saves again.
        Host::Log::Warning("The analytics queue could not be saved; it is kept in its journal");
        return;
    }
    // Must come after the successful save. In the other order, a process ending in between would
    // lose the changes that were only in the journal.
    journal.Clear();
    droppedSinceLog = 0;
}

// ---- records ----

void AnalyticsTracker::TrackMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) {
    std::vector<std::optional<std::string>> shown = values;
    // Only a single, non-null value under the choice key is translated. A value the map does not
    // know is sent unchanged.
    if (choiceMap && key == ChoiceKey && shown.size() == 1 && shown[0]) {
        if (auto it = choiceMap->find(*shown[0]); it != choiceMap->end()) shown[0] = it->second;
    }
    auto record = std::make_shared<Data::MetricsAnalyticsData>();
    record->episode_id = episode;
    record->chapter_id = chapter;
    record->key = key;
    std::string joined;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A null value keeps its place: "a", null, "b" gives "a;;b". An empty list gives an empty
        // text, not a missing one.
        if (i) joined.push_back(';');
        if (shown[i]) joined += *shown[i];
    }
    record->value = std::move(joined);
    Add(std::move(record));
}

void AnalyticsTracker::TrackReview(int star) {
    auto record = std::make_shared<Data::ReviewAnalyticsData>();
    record->star = star;
    Add(std::move(record));
}

void AnalyticsTracker::TrackAssetDownload(int assetCount, int milliseconds) {
    auto record = std::make_shared<Data::AssetDownloadAnalyticsData>();
    record->episode_id = episode;
    record->chapter_id = chapter;
    record->asset_num = assetCount;
    record->ms = milliseconds;
    Add(std::move(record));
}

// Applies to records made from now on; those in the queue keep their numbers. Without a map,
// choice values are sent as they are.
void AnalyticsTracker::SetContext(int episodeNumber, int chapterNumber, std::optional<ChoiceMap> map) {
    episode = episodeNumber;
    chapter = chapterNumber;
    choiceMap = std::move(map);
}

// ---- attribution ----

void AnalyticsTracker::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    if (settings.attributionDevKey.empty()) return;
    try {
        Host::Attribution::Platform()->SendEvent(name, values);
    } catch (const std::exception& e) {
        // Failures of the service end here, so the callers that report progress need no handling
        // of their own.
        Host::Log::Error(e.what());
    }
}

void AnalyticsTracker::TrackLogin() { SendEvent(LoginEvent, {}); }

void AnalyticsTracker::TrackChapterCompleted(const std::string& chapterId) {
    SendEvent(ChapterCompletedEvent, {{"chapterid", chapterId}});
}

void AnalyticsTracker::TrackEpisodeCompleted(const std::string& episodeId) {
    SendEvent(EpisodeCompletedEvent, {{"episodeid", episodeId}});
}

void AnalyticsTracker::TrackChapterMilestone(int chapterNumber) {
    std::string name = ChapterMilestoneEvent;
    // The event name has to contain "{0}"; without it `find` returns npos and `replace` throws.
    name.replace(name.find("{0}"), 3, std::to_string(chapterNumber));
    SendEvent(name, {});
}

// A referrer found once is kept. While there is none, each call asks the platform again and
// returns an empty text. ParseLink can replace the stored value with one from a deep link.
std::string AnalyticsTracker::GetReferrer() {
    if (referrer) return *referrer;
    referrer = Host::NativePlugin::Platform()->GetInstallReferrer();
    return referrer.value_or("");
}

// The store is the fourth part of the package id: "com.example.app.shop" gives "shop", while
// "com.example.app" has three parts and gives the default name. Parts after the fourth are
// ignored.
std::string AnalyticsTracker::StoreNameOf(std::string_view packageId) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = packageId.find('.', start);
        parts.push_back(packageId.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 4) return DefaultStoreName;
    return std::string(parts[3]);
}

// ---- push messaging ----

void AnalyticsTracker::InitPushMessaging() {
    // The state is updated along the way, so the crash metadata shows how far the setup got.
    CrashMetadata::SetPushState(PushInitializing);
    std::shared_ptr<Host::PushMessaging> service = Host::PushMessaging::Platform();
    // The service keeps these callbacks: they hold it weakly.
    std::weak_ptr<Host::PushMessaging> weak = service;
    Host::AliveToken token = alive.Token();
    try {
        service->CheckDependencies([token, weak](const std::string& status) {
            auto push = weak.lock();
            if (!token || !push) return;
            CrashMetadata::SetPushState(PushContinued);
            if (status != Host::PushMessaging::Available) {
                // Without the dependencies no handler is registered, and the state keeps the
                // reported status.
                CrashMetadata::SetPushState(PushError + status);
                Host::Log::Error("Could not resolve all push messaging dependencies: " + status);
                return;
            }
            push->SetAnalyticsCollectionEnabled(true);
            // The subscription waits for a token and is made again whenever a new one arrives. The
            // token's text itself is not used.
            push->OnTokenReceived([token, weak](const std::string&) {
                auto push = weak.lock();
                if (!token || !push) return;
                CrashMetadata::SetPushState(PushTokenReceived);
                // The prefix keeps development builds off the topic that production builds listen
                // to.
                std::string topic = std::string(Host::BuildInfo::IsDevelopmentBuild() ? "dev" : "prod") + "." + BroadcastTopic;
                push->SubscribeToTopic(topic, [token](bool succeeded) {
                    if (!token) return;
                    if (succeeded) CrashMetadata::SetPushState(PushSubscribed);
                    else Host::Log::Warning("The push topic subscription failed");
                });
            });
            push->OnMessageReceived([](const Host::PushMessaging::Message& message) {
                Host::Log::Info(MessageReceived + message.from);
            });
            CrashMetadata::SetPushState(PushReady);
        });
    } catch (const std::exception& e) {
        // Catches what the call itself throws. A callback that runs later, after this function has
        // returned, is outside this handler.
        CrashMetadata::SetPushState(PushException + ShortTypeName(e));
    }
}

// ---- social ----

void AnalyticsTracker::InitSocial() {
    if (settings.socialAppId.empty()) return;
    std::shared_ptr<Host::Social> service = Host::Social::Platform();
    std::weak_ptr<Host::Social> weak = service;  // the service may keep the callbacks
    Host::AliveToken token = alive.Token();
    // Shared by both paths below. It holds the service weakly, because the service may store it,
    // and a strong pointer would then keep the service alive through its own callback.
    auto fetch = [this, token, weak] {
        auto social = weak.lock();
        if (!social) return;
        social->ActivateApp();
        social->FetchDeferredAppLink([this, token](const std::optional<std::string>& url) {
            // The answer may arrive after the tracker is gone, so the token is tested before
            // `this` is used.
            if (token) ParseLink(url);
        });
    };
    // A service that is already running is not initialised a second time; the link is fetched
    // directly.
    if (service->IsInitialized()) {
        fetch();
        return;
    }
    service->Init(settings.socialAppId, [token, weak, fetch] {
        auto social = weak.lock();
        if (!token || !social) return;
        // The callback also runs when initialisation failed, so success is read from the service
        // itself.
        if (!social->IsInitialized()) {
            Host::Log::Info("The social service failed to initialise");
            return;
        }
        fetch();
    });
}

AnalyticsTracker::LinkResult AnalyticsTracker::ReadLink(std::string_view link) {
    LinkResult result;
    result.shown = "(unreadable link)";
    // scheme ":" [ "//" authority ] path [ "?" query ] [ "#" fragment ]
    std::size_t colon = link.find(':');
    if (colon == 0 || colon == std::string_view::npos) return result;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(link[0])) return result;
    for (char c : link.substr(0, colon))
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return result;
    // Spaces and control characters make the link unreadable. The cast matters where char is
    // signed: bytes from 0x80 up would otherwise be negative and be rejected too.
    for (char c : link)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return result;
    std::string scheme = Lower(link.substr(0, colon));
    std::string_view rest = link.substr(colon + 1);
    std::string host;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        std::size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        // User information before the last "@" is cut off, so it reaches neither the host
        // comparison nor the log.
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        if (authority.starts_with('[')) {
            // A bracketed IPv6 address contains colons of its own, so it is cut at the closing
            // bracket before a port is looked for.
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos) return result;
            authority = authority.substr(0, close + 1);
        } else if (std::size_t port = authority.find(':'); port != std::string_view::npos) {
            for (char c : authority.substr(port + 1))
                if (c < '0' || c > '9') return result;
            authority = authority.substr(0, port);
        }
        host = Lower(authority);
    }
    // Holds scheme and host only, which keeps the path and the query values out of the log.
    result.shown = scheme + "://" + host;
    std::string_view query;
    if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        if (std::size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    }
    std::map<std::string, std::optional<std::string>> pairs;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        std::size_t eq = part.find('=');
        std::string key(part.substr(0, eq));
        // Stays null for a key without "=", while "k=" gives an empty text.
        std::optional<std::string> value;
        if (eq != std::string_view::npos) {
            std::string_view piece = part.substr(eq + 1);
            piece = piece.substr(0, piece.find('='));  // pieces after the second are ignored
            // Decoding comes after the splitting, so an escaped "&" or "=" inside a value does not
            // separate anything. Keys are not decoded.
            value = PercentDecode(piece);
        }
        // One repeated key makes the whole link count as unparsed, even if the other pairs were
        // fine.
        if (!pairs.emplace(std::move(key), std::move(value)).second) return result;  // a repeated key
        if (amp == std::string_view::npos) break;
    }
    result.parsed = true;
    // The host was lowered above, so the constant must be lower case to match. The key is compared
    // exactly.
    if (host == ReferrerHost)
        if (auto it = pairs.find(ReferrerKey); it != pairs.end()) {
            // Set apart from the value, because the key may be present without one.
            result.hasReferrer = true;
            result.referrer = it->second;
        }
    return result;
}

void AnalyticsTracker::ParseLink(const std::optional<std::string>& link) {
    if (!link || link->empty()) return;
    LinkResult result = ReadLink(*link);
    if (!result.parsed) {
        Host::Log::Error(DeepLinkError + result.shown);
        return;
    }
    // A link without the key leaves the stored referrer alone. A key without a value clears it,
    // and GetReferrer then asks the platform again.
    if (result.hasReferrer) referrer = std::move(result.referrer);
}

} // namespace Quillora::Player::Tellcore
