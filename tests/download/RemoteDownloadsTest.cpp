/*
 * Runs real downloads against the fault server, both through the static Download and through a
 * provider with its cache. A permitted download only starts in the call; its callback comes while
 * Wait steps the loop, so each test waits on a call counter before it reads the bytes. Requests
 * share one runner, which limits how many are open and holds back the rest. Hit counts on the
 * server show how many attempts were made, and the cache folder shows what was kept.
 */
#include "DownloadTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/net/WebRequest.h"

namespace Quillora::Testing {
namespace {

using Fault = FaultServer::Fault;

class RemoteDownloadsTest : public DownloadTest {
protected:
    // calls tells "no answer yet" (0) from "answered with none" (1 with empty bytes), and it also
    // exposes a callback that runs twice.
    struct Fetch {
        int calls = 0;
        std::optional<ByteArray> bytes;
    };
    // The callback writes through a reference, so the Fetch must stay alive and in place until its
    // download has ended.
    RemoteDataProvider::DownloadCallback Into(Fetch& fetch) {
        return [&fetch](std::optional<ByteArray> bytes) {
            ++fetch.calls;
            fetch.bytes = std::move(bytes);
        };
    }
};

// The key travels as Base64, "abc" as "YWJj". The third header is the Base64 of the 16 raw MD5
// bytes, 24 characters, not of their hex text.
TEST_F(RemoteDownloadsTest, KeyedDownloadsSendTheThreeEncryptionHeadersInOrder) {
    // The MD5 of "abc" is the RFC 1321 vector 900150983cd24fb0d6963f7d28e17f72.
    EXPECT_EQ(RemoteDataProvider::EncryptionHeaders("abc"),
              (RemoteDataProvider::Headers{{"x-amz-server-side-encryption-customer-algorithm", "AES256"},
                                           {"x-amz-server-side-encryption-customer-key", "YWJj"},
                                           {"x-amz-server-side-encryption-customer-key-MD5", "kAFQmDzST7DWlj99KOF/cg=="}}));
    // An empty key means no encryption, so no header is sent at all.
    EXPECT_TRUE(RemoteDataProvider::EncryptionHeaders("").empty());

    Serve("plain", "p");
    Serve("keyed", "k");
    Fetch plain, keyed;
    RemoteDataProvider::Download(server.Url("/plain"), 0, "", Into(plain));
    RemoteDataProvider::Download(server.Url("/keyed"), 0, "abc", Into(keyed));
    ASSERT_TRUE(Wait([&] { return plain.calls && keyed.calls; }));
    auto plainHeaders = server.RequestHeaders("/plain").at(0);
    EXPECT_EQ(plainHeaders.count("x-amz-server-side-encryption-customer-algorithm"), 0u);
    EXPECT_EQ(plainHeaders.count("x-amz-server-side-encryption-customer-key"), 0u);
    auto keyedHeaders = server.RequestHeaders("/keyed").at(0);
    EXPECT_EQ(keyedHeaders.find("x-amz-server-side-encryption-customer-algorithm")->second, "AES256");
    EXPECT_EQ(keyedHeaders.find("x-amz-server-side-encryption-customer-key")->second, "YWJj");
    EXPECT_EQ(keyedHeaders.find("x-amz-server-side-encryption-customer-key-MD5")->second, "kAFQmDzST7DWlj99KOF/cg==");
}

TEST_F(RemoteDownloadsTest, OnlyWebAddressesAreFetchedAndKeysOnlyOverHttpsOrLoopback) {
    // Capture starts before the first download so that every message of this test is searched
    // below.
    Host::LogCapture log;
    struct Case {
        std::string url, key;
    } refused[] = {{"file:///etc/hostname", ""},
                   {"ftp://127.0.0.1/x", ""},
                   {"not a url", ""},
                   {"http://cdn.example.com/x", "secret"},
                   {"", ""}};
    for (const Case& c : refused) {
        Fetch fetch;
        // Four retries are allowed, yet the answer comes before Download returns: a refused
        // address is not an attempt and is not retried.
        RemoteDataProvider::Download(c.url, 4, c.key, Into(fetch));
        EXPECT_EQ(fetch.calls, 1) << c.url; // at once, nothing sent
        EXPECT_FALSE(fetch.bytes) << c.url;
    }
    EXPECT_EQ(Host::WebRequest::ActiveCount(), 0);
    Serve("x", "body");
    Fetch loopback;
    // Plain http is accepted with a key here because the server is on loopback; the same scheme
    // with another host was refused above.
    RemoteDataProvider::Download(server.Url("/x"), 0, "secret", Into(loopback));
    ASSERT_TRUE(Wait([&] { return loopback.calls == 1; }));
    EXPECT_EQ(TextOf(*loopback.bytes), "body");
    EXPECT_FALSE(log.Contains("secret"));
    EXPECT_FALSE(log.Contains("c2VjcmV0")); // nor its Base64
}

TEST_F(RemoteDownloadsTest, KeyedDownloadsFollowNoRedirectSoTheKeyStaysWithItsAddress) {
    Serve("target", "moved body");
    server.Serve("/moved", FaultServer::RedirectTo(server.Url("/target")));
    Fetch plain, keyed;
    RemoteDataProvider::Download(server.Url("/moved"), 0, "", Into(plain));
    ASSERT_TRUE(Wait([&] { return plain.calls == 1; }));
    ASSERT_TRUE(plain.bytes);
    EXPECT_EQ(TextOf(*plain.bytes), "moved body");
    EXPECT_EQ(server.Hits("/target"), 1);

    RemoteDataProvider::Download(server.Url("/moved"), 1, "secret", Into(keyed));
    ASSERT_TRUE(Wait([&] { return keyed.calls == 1; }));
    EXPECT_FALSE(keyed.bytes); // the redirect is a failed attempt, never its body
    // One request came from the plain download and two from the keyed one, whose single retry was
    // used up because a redirect counts as a failure.
    EXPECT_EQ(server.Hits("/moved"), 3);
    EXPECT_EQ(server.Hits("/target"), 1); // the key never went where the redirect pointed
}

TEST_F(RemoteDownloadsTest, CustomHashIsComparedExactlyAndEveryAttemptCounts) {
    const std::string body = "checked body";
    Serve("right", body, FaultServer::WithHash(Md5Of(body)));
    // The same digest in capitals. The comparison is case-sensitive, so a correct body still
    // counts as a mismatch.
    std::string upper = Md5Of(body);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Serve("upper", body, FaultServer::WithHash(upper));
    // Without the header there is nothing to compare, and Download accepts the body as it is.
    Serve("none", body);
    // The first two requests get a 503 and the third gets the body, hence the 3 hits below.
    Serve("flaky", body, FaultServer::Status(503, 2));
    Fetch right, wrong, none, flaky;
    RemoteDataProvider::Download(server.Url("/right"), 4, "", Into(right));
    RemoteDataProvider::Download(server.Url("/upper"), 4, "", Into(wrong));
    RemoteDataProvider::Download(server.Url("/none"), 4, "", Into(none));
    RemoteDataProvider::Download(server.Url("/flaky"), 4, "", Into(flaky));
    ASSERT_TRUE(Wait([&] { return right.calls && wrong.calls && none.calls && flaky.calls; }));
    EXPECT_EQ(TextOf(*right.bytes), body);
    EXPECT_EQ(TextOf(*none.bytes), body);
    EXPECT_FALSE(wrong.bytes);
    EXPECT_EQ(server.Hits("/upper"), 5); // retryCount + 1 attempts
    EXPECT_EQ(TextOf(*flaky.bytes), body);
    EXPECT_EQ(server.Hits("/flaky"), 3);
    // A few more frames give a stray second callback the chance to run before the calls are added
    // up, 1 + 1.
    loop.Step(5);
    EXPECT_EQ(wrong.calls + flaky.calls, 2); // each receiver once
}

TEST_F(RemoteDownloadsTest, FiveOfSixRunAtOnceAndTheSixthWaitsForAFinishedCallback) {
    server.tricklePieces = 4;
    // Four pieces with 40 ms between them keep each request open for about 120 ms, long enough for
    // all five to overlap.
    server.trickleMilliseconds = 40;
    // Sized up front: growing the vector later would move the elements that the callbacks refer
    // to.
    std::vector<Fetch> fetches(6);
    for (int i = 0; i < 6; ++i) Serve("f" + std::to_string(i), RandomText(4096, i), FaultServer::Faulty(Fault::Trickle));
    for (int i = 0; i < 6; ++i) RemoteDataProvider::Download(server.Url("/f" + std::to_string(i)), 0, "", Into(fetches[i]));
    // No frame has been stepped yet, so the five requests were started inside Download itself and
    // the sixth was queued.
    EXPECT_EQ(Host::WebRequest::ActiveCount(), 5);
    EXPECT_EQ(RemoteDataProvider::GetRequestRunner()->ActiveRequests(), 5);
    int most = 0, done = 0;
    ASSERT_TRUE(Wait([&] {
        // Wait evaluates the condition before every step, so the peak is sampled once per frame,
        // including the frame in which the sixth takes over a free place.
        most = std::max(most, Host::WebRequest::ActiveCount());
        done = 0;
        for (auto& f : fetches) done += f.calls;
        return done == 6;
    }));
    EXPECT_EQ(most, 5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TextOf(*fetches[i].bytes), RandomText(4096, i));
    EXPECT_EQ(RemoteDataProvider::GetRequestRunner()->ActiveRequests(), 0);
}

TEST_F(RemoteDownloadsTest, RunnerLivesOnItsOwnObjectAndIsReplacedWhenDestroyed) {
    auto* runner = RemoteDataProvider::GetRequestRunner();
    EXPECT_EQ(runner->GetGameObject()->GetName(), "WebResProvider");
    // The limit reads 4 although five requests run at once, as the test above shows. Changing
    // either number means changing both tests.
    EXPECT_EQ(runner->MaxParallelRequests(), 4);
    EXPECT_EQ(RemoteDataProvider::GetRequestRunner(), runner);
    runner->GetGameObject()->Destroy();
    // Destroy only marks the object; the step carries it out. The old runner pointer must not be
    // used after this.
    loop.Step();
    auto* fresh = RemoteDataProvider::GetRequestRunner();
    // The new runner is judged by its own object, since comparing it with the old pointer would
    // prove nothing if the address were reused.
    EXPECT_NE(fresh->GetGameObject(), nullptr);
    EXPECT_FALSE(fresh->GetGameObject()->IsDestroyPending());
}

// Every way a body can fail, through the load path with a cache folder: the receiver gets none
// after five attempts and no cache file is left. Only the trickle succeeds.
TEST_F(RemoteDownloadsTest, ServerFaultsEndInNoneAndLeaveNoCacheEntry) {
    // One second keeps the stalling case short. TearDown puts the default settings back.
    Player::DownloadSettings::Current().stallTimeoutSeconds = 1;
    server.tricklePieces = 8;
    server.trickleMilliseconds = 200; // 1.4 s in all, never 1 s without a byte
    // Each case has its own seed and so its own hash. Equal bodies would share one cache file and
    // blur the checks on which files exist.
    auto bodyOf = [](std::size_t i) { return RandomText(200000, 100 + static_cast<unsigned>(i)); };
    struct Case {
        const char* name;
        FaultServer::Route route;
        bool succeeds;
        // Requests expected at the server: 5 is the first attempt plus four retries, and 2 is one
        // stalled attempt followed by a good one.
        int hits;
    } cases[] = {
        {"short", FaultServer::Faulty(Fault::ShortBody), false, 5},
        {"cut", FaultServer::Faulty(Fault::CutChunked), false, 5},
        {"reset", FaultServer::Faulty(Fault::Reset), false, 5},
        {"404", FaultServer::Status(404), false, 5},
        {"500", FaultServer::Status(500), false, 5},
        {"503", FaultServer::Status(503), false, 5},
        {"wronghash", FaultServer::WithHash(std::string(32, '0')), false, 5},
        {"trickle", FaultServer::Faulty(Fault::Trickle), true, 1},
        {"stallonce", FaultServer::Faulty(Fault::Stall, 1), true, 2},
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < std::size(cases); ++i) entries.push_back(Serve(cases[i].name, bodyOf(i), cases[i].route));
    // A body other than the listed one, sent without a header.
    Entry other = Serve("other", "not the listed content");
    // Changed after Serve, so the server still sends the old body and only the entry's hash
    // disagrees with it.
    other.hash = Md5Of("the listed content");
    entries.push_back(other);
    auto provider = Provider(entries);
    // Sized before the loads start, because Record keeps references to the elements.
    std::vector<Delivery> got(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) provider->LoadDataImplementation(entries[i].name, Record(got[i]));
    // Ten loads share five places and seven of them use up all their attempts, so this wait gets
    // 30 seconds instead of the usual 15.
    ASSERT_TRUE(Wait([&] {
        for (auto& g : got)
            if (g.calls == 0) return false;
        return true;
    }, 30));
    // Runs over the cases only; the additional entry is the last one and is checked after the
    // loop.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(got[i].calls, 1) << c.name;
        EXPECT_EQ(got[i].gotData, c.succeeds) << c.name;
        EXPECT_EQ(server.Hits(std::string("/") + c.name), c.hits) << c.name;
        EXPECT_EQ(Host::Storage::IsFile(CacheFile(entries[i])), c.succeeds) << c.name;
        if (c.succeeds) {
            EXPECT_EQ(got[i].bytes, bodyOf(i)) << c.name;
            EXPECT_EQ(TextOf(*Host::Storage::ReadFile(CacheFile(entries[i]))), bodyOf(i)) << c.name;
        }
    }
    EXPECT_FALSE(got.back().gotData);
    // A body that does not match the listed hash is retried like a network fault, even though no
    // header announced a hash.
    EXPECT_EQ(server.Hits("/other"), 5);
    EXPECT_FALSE(Host::Storage::IsFile(CacheFile(other)));
    // Nothing else was written into the cache folder (no short file, no temporary file).
    auto files = provider->ListCacheFiles();
    ASSERT_TRUE(files);
    // The two are the copies of "trickle" and "stallonce".
    EXPECT_EQ(files->size(), 2u);
}

TEST_F(RemoteDownloadsTest, AStallFailsAfterTheStallTimeout) {
    Player::DownloadSettings::Current().stallTimeoutSeconds = 1;
    Serve("stall", RandomText(100000, 10), FaultServer::Faulty(Fault::Stall));
    Fetch fetch;
    auto start = std::chrono::steady_clock::now();
    // No retries, so the time measured covers a single stalled attempt.
    RemoteDataProvider::Download(server.Url("/stall"), 0, "", Into(fetch));
    ASSERT_TRUE(Wait([&] { return fetch.calls == 1; }, 10));
    EXPECT_FALSE(fetch.bytes);
    // The timeout is 1 s and the rest is slack for a slow machine. Wait allows 10 s, so a late
    // failure is reported here and not as a missing callback.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The listed hash is compared only on the way into the cache. With no folder, a body that differs
// from the listing is still delivered, unlike "other" in the fault test above.
TEST_F(RemoteDownloadsTest, WithoutACacheFolderOnlyTheHeaderIsChecked) {
    Entry other = Serve("other", "served content");
    other.hash = Md5Of("listed content");
    RemoteDataProvider provider({other}, true, std::nullopt, std::nullopt);
    Delivery got;
    provider.LoadDataImplementation("other", Record(got));
    ASSERT_TRUE(Wait([&] { return got.calls == 1; }));
    EXPECT_EQ(got.bytes, "served content");
}

TEST_F(RemoteDownloadsTest, StoreReplacesAndRecreatesTheFolder) {
    std::string path = cacheDir + "/" + std::string(32, 'a');
    ByteArray first = BytesOf("first"), second = BytesOf("second, longer");
    // No provider is built in this test, so the store itself has to make the folder.
    EXPECT_TRUE(RemoteDataProvider::StoreCacheFile(path, &first));
    EXPECT_TRUE(RemoteDataProvider::StoreCacheFile(path, &second));
    EXPECT_EQ(TextOf(*Host::Storage::ReadFile(path)), "second, longer");
    // The folder can vanish between two stores; the next one makes it again instead of failing.
    std::filesystem::remove_all(cacheDir);
    EXPECT_TRUE(RemoteDataProvider::StoreCacheFile(path, &first));
    EXPECT_EQ(TextOf(*Host::Storage::ReadFile(path)), "first");
    // Null bytes are reported as a failure, and the file already stored stays as it is.
    EXPECT_FALSE(RemoteDataProvider::StoreCacheFile(path, nullptr));
    // Exactly one file remains, so neither the replacing stores nor the failed one left a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cacheDir), {}), 1);
}

} // namespace
} // namespace Quillora::Testing
