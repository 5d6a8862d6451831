// The analytics queue: records, upload text, delayed save with its journal, limits, services.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <random>

#include "PlatformTestSupport.h"
#include "host/core/Log.h"
#include "host/core/Utf.h"
#include "resources/BinarySerializer.h"

namespace Quillora::Player::Tellcore {
namespace {

using Testing::Metric;
using Testing::StoredPath;
using Testing::TrackerWorld;
using List = std::vector<std::shared_ptr<Data::AnalyticsData>>;

// Ids in queue order, oldest first, so comparing the result checks order as well as content.
std::vector<std::string> IdsOf(const AnalyticsTracker& t) {
    std::vector<std::string> ids;
    for (const auto& r : t.Queue()) ids.push_back(r->id);
    return ids;
}

TEST(AnalyticsTracker, RecordsRenderTheirFieldsThenIdThenType) {
    TrackerWorld world;
    auto tracker = world.Open();
    // Tracked before SetContext on purpose, to show the 0/0 that stands in for a missing context.
    tracker->TrackMetric("click", {"ch_end_url"});
    tracker->SetContext(2, 3, std::nullopt);
    tracker->TrackAssetDownload(12, 3400);
    tracker->TrackReview(5);
    auto m = Metric("id000001", "q\"b\\s\n\x01 é");
    // A key without a value is written as null and not left out.
    m->key = std::nullopt;
    // Add takes the record as it is. The context of 2/3 set above does not reach it, so it still
    // renders 0/0.
    tracker->Add(m);
    const auto& q = tracker->Queue();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0]->ToJson(), R"({"episode_id":0,"chapter_id":0,"key":"click","value":"ch_end_url","id":")" + q[0]->id +
                                  R"(","type":"metrics"})")
        << "metrics before the first context carry 0/0";
    EXPECT_EQ(q[1]->ToJson(), R"({"episode_id":2,"chapter_id":3,"asset_num":12,"ms":3400,"id":")" + q[1]->id +
                                  R"(","type":"asset_download"})");
    // Reviews carry no context fields, although a context is set.
    EXPECT_EQ(q[2]->ToJson(), R"({"star":5,"id":")" + q[2]->id + R"(","type":"review"})");
    EXPECT_EQ(q[3]->ToJson(),
              "{\"episode_id\":0,\"chapter_id\":0,\"key\":null,\"value\":\"q\\\"b\\\\s\\n\\u0001 é\",\"id\":\"id000001\","
              "\"type\":\"metrics\"}");
    // The upload is the records' own JSON, joined by commas inside one list with no spaces, in
    // queue order.
    EXPECT_EQ(tracker->Get(), "{\"list\":[" + q[0]->ToJson() + "," + q[1]->ToJson() + "," + q[2]->ToJson() + "," +
                                  q[3]->ToJson() + "]}");
    // Ids are eight lower-case letters or digits. The handmade id above keeps to the same form, so
    // the loop can cover all four records.
    for (const auto& r : q) {
        EXPECT_EQ(r->id.size(), 8u);
        EXPECT_EQ(r->id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    }
    EXPECT_NE(q[0]->id, q[1]->id);
}

TEST(AnalyticsTracker, ChoiceMetricsAreMappedForOneKnownValueOnly) {
    // A value is mapped only if the key is "choice", there is exactly one value and the map knows
    // it: c12 becomes B. Otherwise the values are joined by semicolons, where a null leaves an
    // empty place, as in pkg;;placement. An unknown c99 is stored as it came.
    struct Case {
        const char* key;
        std::vector<std::optional<std::string>> values;
        bool withMap;
        const char* stored;
    } cases[] = {
        {"choice", {"c12"}, true, "B"},
        {"choice", {"c12", "x"}, true, "c12;x"},
        {"click", {"c12"}, true, "c12"},
        {"choice", {"c99"}, true, "c99"},
        {"choice", {"c12"}, false, "c12"},
        {"choice", {std::nullopt}, true, ""},
        {"ad", {"pkg", std::nullopt, "placement"}, true, "pkg;;placement"},
    };
    TrackerWorld world;
    auto tracker = world.Open();
    for (const auto& c : cases) {
        // All cases share one tracker, so the context is set anew each time. Passing no map must
        // also drop the one set by the case before, or c12 would still turn into B.
        tracker->SetContext(1, 4, c.withMap ? std::optional<AnalyticsTracker::ChoiceMap>(AnalyticsTracker::ChoiceMap{{"c12", "B"}}) : std::nullopt);
        tracker->TrackMetric(c.key, c.values);
        // Metrics are appended, so the last record is the one just tracked.
        auto m = std::dynamic_pointer_cast<Data::MetricsAnalyticsData>(tracker->Queue().back());
        ASSERT_TRUE(m);
        EXPECT_EQ(m->value, c.stored) << c.key << " " << c.values.size();
        EXPECT_EQ(m->episode_id, 1);
        EXPECT_EQ(m->chapter_id, 4);
    }
}

TEST(AnalyticsTracker, OneSaveOneSecondAfterTheLastChangeAndTheJournalEmptiesThen) {
    TrackerWorld world;
    auto tracker = world.Open();
    // An add writes to the journal straight away and starts a one-second wait for the image. The
    // journal covers that wait, so a process that dies before the save loses nothing.
    tracker->Add(Metric("aaaaaaaa"));
    EXPECT_GT(world.JournalSize(), 0u) << "the add is on disk at once";
    world.loop.StepSeconds(0.5);
    // The second change starts the wait again, so the save is due at 1.5 s and not at 1.0 s.
    tracker->Add(Metric("bbbbbbbb"));
    world.loop.StepSeconds(0.8);
    EXPECT_FALSE(world.ImageExists()) << "1.3 s after the first add, 0.8 s after the second";
    // Now 1.6 s after the start and 1.1 s after the second add: the image is written. The journal
    // may be emptied only then, since the image holds all its entries.
    world.loop.StepSeconds(0.3);
    EXPECT_TRUE(world.ImageExists());
    EXPECT_EQ(world.JournalSize(), 0u);
    EXPECT_FALSE(tracker->SavePending());

    // Acknowledgements matching nothing (or none at all) change nothing and schedule nothing.
    tracker->Remove(std::set<std::string>{"zzzzzzzz"});
    // No list of ids means that nothing was acknowledged; it must not be taken as permission to
    // clear the queue.
    tracker->Remove(std::nullopt);
    EXPECT_FALSE(tracker->SavePending());
    EXPECT_EQ(tracker->QueueSize(), 2u);
    // An unknown id is ignored, and one match is enough to remove the record and schedule a save.
    tracker->Remove(std::set<std::string>{"aaaaaaaa", "zzzzzzzz"});
    EXPECT_TRUE(tracker->SavePending());
    EXPECT_EQ(IdsOf(*tracker), std::vector<std::string>{"bbbbbbbb"});
    // Lets the removal reach the image before another tracker opens the same files.
    world.loop.StepSeconds(1.1);

    auto reopened = world.Open();
    EXPECT_EQ(IdsOf(*reopened), std::vector<std::string>{"bbbbbbbb"});
}

TEST(AnalyticsTracker, DisabledQueueKeepsWhatItHasAndTakesNothingMore) {
    TrackerWorld world;
    auto tracker = world.Open();
    tracker->TrackMetric("click", {"gl_url"});
    // Stops new records and reports nothing pending, but leaves the queue alone. Senders therefore
    // have to ask HasPending, because Get would still render the record.
    tracker->Disable();
    tracker->TrackMetric("click", {"dr_end_url"});
    tracker->TrackReview(4);
    EXPECT_FALSE(tracker->HasPending());
    EXPECT_EQ(tracker->QueueSize(), 1u);
    EXPECT_EQ(tracker->Get(), "{\"list\":[" + tracker->Queue()[0]->ToJson() + "]}");
    // The save scheduled by the first metric still runs after Disable.
    world.loop.StepSeconds(1.2);
    EXPECT_EQ(world.Open()->QueueSize(), 1u) << "queued records stay in the file";
}

TEST(AnalyticsTracker, UploadTextHoldsTheWholeRecordsThatFitFromTheFront) {
    TrackerWorld world;
    auto tracker = world.Open();
    // Each value ends in a character of two UTF-8 bytes but one UTF-16 unit, so a limit counted in
    // bytes would cut the list at a different record.
    for (int i = 0; i < 300; ++i) tracker->TrackMetric("click", {std::string(40, 'a' + i % 26) + "é"});
    std::string text = tracker->Get();
    int units = Host::Utf::Utf16Length(text);
    EXPECT_LE(units, AnalyticsTracker::UploadLimit);
    std::size_t n = 0;
    std::string expected = "{\"list\":[";
    // Builds the longest text that fits, one record at a time. The 2 added to the length is for
    // the closing bracket and brace, which count towards the limit too.
    for (; n < tracker->QueueSize(); ++n) {
        std::string next = expected + (n ? "," : "") + tracker->Queue()[n]->ToJson();
        if (Host::Utf::Utf16Length(next) + 2 > AnalyticsTracker::UploadLimit) break;
        expected = next;
    }
    EXPECT_EQ(text, expected + "]}");
    // Together these two bounds show that a fair number of records fits and that the limit really
    // cut the list.
    EXPECT_GT(n, 50u);
    EXPECT_LT(n, 300u);
    // What did not fit, and what did, stays queued until it is acknowledged, so a failed upload
    // can be repeated.
    EXPECT_EQ(tracker->QueueSize(), 300u) << "Get leaves the queue as it is";
}

TEST(AnalyticsTracker, RecordsTooLongForAnyUploadAreRefusedAndNamed) {
    TrackerWorld world;
    auto tracker = world.Open();
    Host::LogCapture log;
    // Longer than the limit on its own. Since Get takes whole records from the front, such a
    // record could never leave and would block the queue for good, so it is refused when added.
    tracker->TrackMetric("huge", {std::string(10000, 'x')});
    tracker->TrackMetric("small", {"y"});
    EXPECT_EQ(tracker->QueueSize(), 1u);
    // The warning gives the key, so the caller that produced the record can be found.
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "\"huge\""));
    EXPECT_NE(tracker->Get().find("small"), std::string::npos) << "nothing blocks the records behind it";
}

TEST(AnalyticsTracker, StoredImageStaysWithinTheFileLimitByDroppingTheOldest) {
    TrackerWorld world;
    auto tracker = world.Open();
    Host::LogCapture log;
    std::mt19937 random(7);
    // Random text hardly shrinks under compression, so 200 records really do exceed the file
    // limit. The characters run from '!' to 'z', and the fixed seed gives the same text in each
    // run.
    auto noise = [&] {
        std::string s(900, ' ');
        for (char& c : s) c = static_cast<char>('!' + random() % 90);
        return s;
    };
    for (int i = 0; i < 200; ++i) tracker->Add(Metric("r" + std::to_string(1000000 + i), noise()));
    // Rendering drops records from the queue itself and not only from the image, so that both
    // agree afterwards. That is why the queue size is read after this call.
    auto image = tracker->RenderImage();
    ASSERT_TRUE(image);
    EXPECT_LE(image->size(), AnalyticsTracker::FileLimit);
    EXPECT_LT(tracker->QueueSize(), 200u);
    // Guards against dropping far more than needed: at least three quarters of the limit must be
    // used.
    EXPECT_GT(image->size(), AnalyticsTracker::FileLimit * 3 / 4) << "the bound is not far off";
    EXPECT_EQ(tracker->Queue().back()->id, "r1000199") << "the newest stay";
    std::size_t dropLines = 0;
    // Many records are dropped, but they share one log line.
    for (const auto& e : log.Entries()) dropLines += e.message.find("oldest records dropped") != std::string::npos;
    EXPECT_EQ(dropLines, 1u) << "logged once";
    world.loop.StepSeconds(1.2);
    EXPECT_EQ(world.Open()->QueueSize(), tracker->QueueSize()) << "the image is read back whole";
}

// ---- restarts and damage ----

// Record a reaches the image; b and c only the journal before the tracker is gone (as if the
// process had been killed), after the given last change.
void SaveOneJournalTwo(TrackerWorld& world, const std::function<void(AnalyticsTracker&)>& last = {}) {
    // The tracker ends with this function and the loop does not run again after the last adds, so
    // their delayed save never happens.
    auto tracker = world.Open();
    tracker->Add(Metric("aaaaaaaa"));
    world.loop.StepSeconds(1.2);
    tracker->Add(Metric("bbbbbbbb"));
    tracker->Add(Metric("cccccccc"));
    // Runs while the tracker is still open, so this change also reaches the journal alone. An
    // empty function means no such change.
    if (last) last(*tracker);
}

TEST(AnalyticsTracker, JournalBringsBackChangesTheImageNeverSaw) {
    TrackerWorld world;
    // The image still contains a, and only the journal knows that it was removed. Opening has to
    // replay removals as well as adds, or a would come back and be sent again.
    SaveOneJournalTwo(world, [](AnalyticsTracker& t) { t.Remove(std::set<std::string>{"aaaaaaaa"}); });
    auto reopened = world.Open();
    EXPECT_EQ(IdsOf(*reopened), (std::vector<std::string>{"bbbbbbbb", "cccccccc"}));
    // Opening with journal entries schedules a save like any other change. The journal is emptied
    // once that save is done.
    world.loop.StepSeconds(1.2);
    EXPECT_EQ(world.JournalSize(), 0u) << "the replay is saved into the image";
    EXPECT_EQ(IdsOf(*world.Open()), (std::vector<std::string>{"bbbbbbbb", "cccccccc"}));
}

TEST(AnalyticsTracker, DamagedImageOrJournalLosesOnlyWhatIsDamaged) {
    // Image and journal fail separately. A damaged image costs only a, as b and c are replayed
    // from the journal. Damage in the last journal entry costs only c, as the entries before it
    // are read first. Bytes added behind whole entries cost nothing.
    struct Case {
        const char* name;
        // Gets the bytes of both files and changes them in place before they are written back.
        std::function<void(std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& journal)> damage;
        std::vector<std::string> expected;
    } cases[] = {
        {"intact", [](auto&, auto&) {}, {"aaaaaaaa", "bbbbbbbb", "cccccccc"}},
        {"torn last entry", [](auto&, auto& j) { j.resize(j.size() - 3); }, {"aaaaaaaa", "bbbbbbbb"}},
        {"flipped byte in the last entry", [](auto&, auto& j) { j[j.size() - 2] ^= 0x40; }, {"aaaaaaaa", "bbbbbbbb"}},
        {"garbage after the entries", [](auto&, auto& j) { j.insert(j.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9}); },
         {"aaaaaaaa", "bbbbbbbb", "cccccccc"}},
        {"huge length", [](auto&, auto& j) { j.insert(j.end(), {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0}); },
         {"aaaaaaaa", "bbbbbbbb", "cccccccc"}},
        {"garbage image", [](auto& i, auto&) { std::fill(i.begin() + 20, i.end(), 0x5a); }, {"bbbbbbbb", "cccccccc"}},
        {"empty image", [](auto& i, auto&) { i.clear(); }, {"bbbbbbbb", "cccccccc"}},
        {"empty journal", [](auto&, auto& j) { j.clear(); }, {"aaaaaaaa"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerWorld world;
        SaveOneJournalTwo(world);
        // The image file is the store's frame around the serializer's image.
        auto image = LocalDataStore::LoadFile(AnalyticsTracker::FileName, false).value();
        auto journal = Host::Storage::ReadFile(StoredPath(AnalyticsTracker::JournalName)).value();
        c.damage(image, journal);
        // Saving through the store puts a proper frame around the damaged bytes, so the damage is
        // met by the serializer and not already by the store.
        ASSERT_TRUE(LocalDataStore::SaveFile(AnalyticsTracker::FileName, image, false));
        // Without this, an older intact copy could be read in place of the damaged image and hide
        // the loss.
        std::filesystem::remove(StoredPath(std::string(AnalyticsTracker::FileName) + LocalDataStore::BackupSuffix));
        ASSERT_TRUE(Host::Storage::ReplaceFile(StoredPath(AnalyticsTracker::JournalName), journal));
        auto reopened = world.Open();
        EXPECT_EQ(IdsOf(*reopened), c.expected);
        // New changes after a cut tail are found again.
        reopened->Add(Metric("dddddddd"));
        // No loop time has passed since the add, so dddddddd can come only from the journal. It
        // would be missing if it had been appended behind damaged bytes at which the replay stops.
        auto again = world.Open();
        EXPECT_EQ(IdsOf(*again).back(), "dddddddd");
    }
}

TEST(AnalyticsTracker, NullElementsOfTheStoredListAreDroppedWhereverTheyAre) {
    // The test serializes records itself before a tracker is open, so their types have to be
    // registered first.
    RegisterPlatformRecords();
    // One list has the null in front and the other has two at the end, so a clean-up that looks at
    // one end or removes a single element fails.
    for (const List& stored : {List{nullptr, Metric("aaaaaaaa")}, List{Metric("aaaaaaaa"), nullptr, nullptr}}) {
        TrackerWorld world;
        BinarySerializer::WriteOptions options;
        options.compression = BinarySerializer::Compression::Deflate;
        ASSERT_TRUE(UserDataStore::SaveBytes(AnalyticsTracker::FileName, BinarySerializer::Serialize(stored, options)));
        auto tracker = world.Open();
        EXPECT_EQ(IdsOf(*tracker), std::vector<std::string>{"aaaaaaaa"});
        tracker->Remove(std::set<std::string>{"aaaaaaaa"});
        // A null left behind would keep the queue non-empty after its only real record is gone.
        EXPECT_FALSE(tracker->HasPending());
    }
}

TEST(AnalyticsTracker, AnImageOverTheFileLimitIsNotRead) {
    TrackerWorld world;
    // One byte over the limit is enough to have the image ignored; the tracker then opens with an
    // empty queue and does not fail.
    std::vector<std::uint8_t> big(AnalyticsTracker::FileLimit + 1, 7);
    ASSERT_TRUE(UserDataStore::SaveBytes(AnalyticsTracker::FileName, big));
    EXPECT_EQ(world.Open()->QueueSize(), 0u);
}

TEST(AnalyticsTracker, FailedSaveKeepsTheRecordsAndTheNextSaveRetries) {
    TrackerWorld world;
    auto tracker = world.Open();
    // A folder where the image goes: every save fails as on a full disk.
    std::filesystem::create_directories(StoredPath(AnalyticsTracker::FileName) + "/blocked");
    // The add itself succeeds, because the journal is a separate file and not affected by the
    // blocked image.
    tracker->Add(Metric("aaaaaaaa"));
    Host::LogCapture log;
    world.loop.StepSeconds(1.2);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "could not be saved"));
    // The journal may be emptied only after the image was written; clearing it on a failed save
    // would leave the record in memory alone.
    EXPECT_GT(world.JournalSize(), 0u) << "the journal still holds the record";
    EXPECT_EQ(IdsOf(*world.Open()), std::vector<std::string>{"aaaaaaaa"}) << "a restart now loses nothing";

    std::filesystem::remove_all(StoredPath(AnalyticsTracker::FileName));
    // The new change schedules another save. An image always holds the whole queue, so this one
    // also stores the record whose own save failed.
    tracker->Add(Metric("bbbbbbbb"));
    world.loop.StepSeconds(1.2);
    EXPECT_TRUE(std::filesystem::is_regular_file(StoredPath(AnalyticsTracker::FileName)));
    EXPECT_EQ(world.JournalSize(), 0u);
    EXPECT_EQ(IdsOf(*world.Open()), (std::vector<std::string>{"aaaaaaaa", "bbbbbbbb"}));
}

// ---- referrer, deep links, store name ----

TEST(AnalyticsTracker, DeepLinksSetTheReferrerOnlyFromTheReferrerHost) {
    struct Case {
        const char* link;
        // The host is matched without regard to case. Percent codes are decoded but a plus stays a
        // plus, so a+b%2Bc gives a+b+c, and a value ends at a second equals sign, so a=b=c gives
        // a. A referrer given twice is an error and sets nothing.
        std::optional<std::string> referrer;  // none: unchanged ("old")
        bool error;
    } cases[] = {
        {"app://referrer?referrer=abc%20def&x=1", "abc def", false},
        {"app://REFERRER/path?x=&referrer=a+b%2Bc", "a+b+c", false},
        {"app://referrer?referrer=a=b=c", "a", false},
        {"app://other?referrer=abc", std::nullopt, false},
        {"app://referrer?x=1", std::nullopt, false},
        {"app://referrer?referrer=1&referrer=2", std::nullopt, true},
        {"not a link?referrer=secret", std::nullopt, true},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        TrackerWorld world;
        world.plugin->referrer = "old";
        auto tracker = world.Open();
        // Fetches the plug-in's value first, so the link has to replace a referrer that the
        // tracker already knows.
        EXPECT_EQ(tracker->GetReferrer(), "old");
        Host::LogCapture log;
        tracker->ParseLink(std::string(c.link));
        EXPECT_EQ(tracker->GetReferrer(), c.referrer.value_or("old"));
        EXPECT_EQ(log.Contains(Host::LogLevel::Error, AnalyticsTracker::DeepLinkError), c.error);
        // Goes through each logged message, as the query can hold data that does not belong in a
        // log.
        for (const auto& e : log.Entries()) {
            EXPECT_EQ(e.message.find("referrer="), std::string::npos) << "the query is never logged: " << e.message;
            EXPECT_EQ(e.message.find("secret"), std::string::npos);
        }
    }
    TrackerWorld world;
    auto tracker = world.Open();
    Host::LogCapture log;
    // The repeated parameter is reported even for a host whose referrer would be ignored. The
    // message names the link only up to its query.
    tracker->ParseLink("app://other?referrer=1&referrer=2");
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Error parsing deeplink: app://other"));
}

TEST(AnalyticsTracker, ReferrerFromThePluginIsAskedAgainWhileItHasNone) {
    TrackerWorld world;
    auto tracker = world.Open();
    EXPECT_EQ(tracker->GetReferrer(), "");
    // While the plug-in has no referrer the answer is not kept, so it is asked again and a late
    // one can still arrive.
    EXPECT_EQ(tracker->GetReferrer(), "");
    EXPECT_EQ(world.plugin->referrerCalls, 2);
    world.plugin->referrer = "utm_source=x";
    EXPECT_EQ(tracker->GetReferrer(), "utm_source=x");
    // The first real value is kept for good. The later change goes unseen, and the count stays at
    // 3: two calls without a result and one with.
    world.plugin->referrer = "changed";
    EXPECT_EQ(tracker->GetReferrer(), "utm_source=x");
    EXPECT_EQ(world.plugin->referrerCalls, 3);
    world.plugin->fails = true;
    TrackerWorld other;
    other.plugin->fails = true;
    auto failing = other.Open();
    EXPECT_THROW(failing->GetReferrer(), std::runtime_error) << "plug-in errors reach the caller";
}

TEST(AnalyticsTracker, StoreNameIsTheFourthPartOfThePackageId) {
    // Three parts leave no fourth, so the default name is used. With five parts, as in a.b.c.d.e,
    // the fourth still counts and the last is ignored.
    EXPECT_EQ(AnalyticsTracker::StoreNameOf("com.quillora.sample"), "googleplay");
    EXPECT_EQ(AnalyticsTracker::StoreNameOf("com.quillora.sample.amazon"), "amazon");
    EXPECT_EQ(AnalyticsTracker::StoreNameOf("a.b.c.d.e"), "d");
    EXPECT_EQ(AnalyticsTracker::StoreNameOf(""), "googleplay");
}

// ---- services ----

TEST(AnalyticsTracker, AttributionStartsAndEveryEventHasItsOwnGuard) {
    TrackerWorld world;
    // The fourth part, web, is also what the attribution service must receive as its store name.
    world.settings.packageId = "com.quillora.sample.web";
    auto tracker = world.Open();
    EXPECT_EQ(world.attribution->devKey, "dev-key");
    EXPECT_EQ(world.attribution->appId, "com.quillora.sample.web");
    EXPECT_EQ(world.attribution->starts, 1);
    EXPECT_EQ(world.attribution->outOfStore, "web");
    tracker->TrackLogin();
    tracker->TrackChapterCompleted("c7");
    tracker->TrackEpisodeCompleted("e2");
    // The number becomes part of the event name, g_chapter10_completed, and is not sent as a
    // parameter.
    tracker->TrackChapterMilestone(10);
    using Event = Host::FakeAttribution::Event;
    EXPECT_EQ(world.attribution->events,
              (std::vector<Event>{{"af_login", {}},
                                  {"g_chapter_completed", {{"chapterid", "c7"}}},
                                  {"g_episode_completed", {{"episodeid", "e2"}}},
                                  {"g_chapter10_completed", {}}}));
    // Each failing event is caught and logged by itself, so neither call throws and two calls
    // leave two errors.
    world.attribution->throwOnSend = true;
    Host::LogCapture log;
    tracker->TrackLogin();
    tracker->TrackChapterMilestone(5);
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 2u);

    TrackerWorld failing;
    // A failure at start is only logged as information. The pending push check shows that the
    // services after it are still started.
    failing.attribution->throwOnInit = true;
    Host::LogCapture initLog;
    auto started = failing.Open();
    EXPECT_TRUE(initLog.Contains(Host::LogLevel::Info, "attribution init refused"));
    EXPECT_EQ(failing.push->pendingCheck != nullptr, true) << "the tracker goes on";

    TrackerWorld off;
    off.settings.attributionDevKey = "";
    auto quiet = off.Open();
    quiet->TrackLogin();
    EXPECT_EQ(off.attribution->starts, 0);
    EXPECT_TRUE(off.attribution->events.empty()) << "no key: the service is off";
}

TEST(AnalyticsTracker, PushMessagingRecordsEachStepInTheCrashMetadata) {
    // The entry holds only the latest step: "in" while the check runs, "er" with the answer or
    // "ex" with the exception type on failure, then "rd", "tr" after a token and "st" once
    // subscribed.
    auto state = [](TrackerWorld& w) { return w.reporter->GetUserMetadata("firebase").value_or("(unset)"); };
    {
        TrackerWorld world;
        // The exception must not leave Open; only the metadata shows it.
        world.push->throwOnCheck = true;
        auto tracker = world.Open();
        EXPECT_EQ(state(world), "ex logic_error");
    }
    {
        TrackerWorld world;
        auto tracker = world.Open();
        EXPECT_EQ(state(world), "in");
        Host::LogCapture log;
        world.push->Answer("missing");
        EXPECT_EQ(state(world), "er missing");
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "missing"));
        // Push analytics stay off until the check has answered that the service is available.
        EXPECT_FALSE(world.push->analyticsEnabled);
    }
    TrackerWorld world;
    auto tracker = world.Open();
    world.push->Answer("available");
    EXPECT_EQ(state(world), "rd");
    EXPECT_TRUE(world.push->analyticsEnabled);
    // A token leads straight to the topic subscription, whose result is reported separately by
    // FinishSubscription.
    world.push->DeliverToken("t1");
    EXPECT_EQ(state(world), "tr");
    EXPECT_EQ(world.push->topics, std::vector<std::string>{std::string(Host::BuildInfo::IsDevelopmentBuild() ? "dev" : "prod") +
                                                            ".allDevices.any"});
    world.push->FinishSubscription(false);
    EXPECT_EQ(state(world), "tr") << "a failed subscription sets nothing";
    // A further token after the failed subscription gives it another chance, and this time the
    // state moves on.
    world.push->DeliverToken("t2");
    world.push->FinishSubscription(true);
    EXPECT_EQ(state(world), "st");
    Host::LogCapture log;
    world.push->DeliverMessage("sender-9");
    EXPECT_TRUE(log.Contains(Host::LogLevel::Info, "Received a new message from: sender-9"));
}

TEST(AnalyticsTracker, SocialServiceDeliversTheDeferredLink) {
    {
        TrackerWorld world;
        world.social->link = "app://referrer?referrer=from-link";
        auto tracker = world.Open();
        EXPECT_EQ(world.social->initCalls, 0) << "no app id: nothing starts";
    }
    {
        TrackerWorld world;
        world.settings.socialAppId = "social-id";
        // If the service fails to start, its deferred link must not be requested.
        world.social->initSucceeds = false;
        Host::LogCapture log;
        auto tracker = world.Open();
        EXPECT_TRUE(log.Contains(Host::LogLevel::Info, "failed to initialise"));
        EXPECT_EQ(world.social->linkRequests, 0);
    }
    // A service that is already initialised is not initialised again, but activation and the link
    // request have to follow in both cases.
    for (bool initializedBefore : {false, true}) {
        TrackerWorld world;
        world.settings.socialAppId = "social-id";
        world.social->initialized = initializedBefore;
        world.social->link = "app://referrer?referrer=from-link";
        auto tracker = world.Open();
        EXPECT_EQ(world.social->initCalls, initializedBefore ? 0 : 1);
        EXPECT_EQ(world.social->activations, 1);
        // The deferred link sets the referrer as a parsed deep link does. The tracker then has a
        // value, so the plug-in is never asked.
        EXPECT_EQ(tracker->GetReferrer(), "from-link");
        EXPECT_EQ(world.plugin->referrerCalls, 0);
    }
}

} // namespace
} // namespace Quillora::Player::Tellcore
