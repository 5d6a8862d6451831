/*
 * Runs the batch download, space test, older-cache take-over and clean-up of RemoteDataProvider
 * against a fault server that counts requests. A test lists files with Serve, builds a provider
 * over them and gives Download a callback that records its calls. Where requests are sent, Wait
 * has to run until the last recorded call carries the finished flag; only then are the call
 * sequence and hit counts compared. The free space the provider sees is a fixture field, so a test
 * can change it even during a run.
 */
#include <filesystem>
#include <tuple>

#include "DownloadTestSupport.h"

namespace Quillora::Testing {
namespace {

namespace fs = std::filesystem;
using Fault = FaultServer::Fault;
using Call = std::tuple<int, int, bool, bool>;

class ChapterDownloadTest : public DownloadTest {
protected:
    void SetUp() override {
        // The probe reads freeMb at the time it is called, so a later assignment counts from the
        // next space test on.
        RemoteDataProvider::SetFreeSpaceProbe([this](const std::string&) { return freeMb; });
    }
    // The callback holds a reference to calls, so the vector must outlive the run.
    RemoteDataProvider::DownloadProgress Into(std::vector<Call>& calls) {
        return [&calls](int size, int total, bool outOfSpace, bool finished) {
            calls.emplace_back(size, total, outOfSpace, finished);
        };
    }
    bool Finished(const std::vector<Call>& calls) { return !calls.empty() && std::get<3>(calls.back()); }
    // Three files listed as 10, 20 and 30 KB.
    std::vector<Entry> ThreeFiles(FaultServer::Route second = {}) {
        std::vector<Entry> list{Serve("a", RandomText(1000, 1)), Serve("b", RandomText(1000, 2), second),
                                Serve("c", RandomText(1000, 3))};
        // The listed sizes are independent of the 1000-byte bodies, so the progress numbers can
        // only come from the list.
        for (int i = 0; i < 3; ++i) list[i].size = 10 * (i + 1);
        return list;
    }

    // Ample for the default list: 60 KB rounds up to 1 MB.
    int freeMb = 1000;
};

TEST_F(ChapterDownloadTest, ProgressComesBeforeEachFileAndOnceAtTheEnd) {
    auto provider = Provider(ThreeFiles());
    std::vector<Call> calls;
    // "A" has to match the entry "a" whatever its case, and the unlisted name adds neither a call
    // nor a size.
    provider->Download(std::vector<std::string>{"A", "b", "not/listed", "c"}, Into(calls), 0);
    ASSERT_TRUE(Wait([&] { return Finished(calls); }));
    // Each size is the sum of the files already done: 0, then 10, then 10 + 20 = 30, then 60 with
    // the finished flag.
    EXPECT_EQ(calls, (std::vector<Call>{{0, 60, false, false}, {10, 60, false, false}, {30, 60, false, false},
                                        {60, 60, false, true}}));
    for (const char* name : {"/a", "/b", "/c"}) EXPECT_EQ(server.Hits(name), 1);

    // Everything cached now: one call before Download returns, nothing sent.
    std::vector<Call> again;
    provider->Download(std::vector<std::string>{"a", "b", "c"}, Into(again), 0);
    EXPECT_EQ(again, (std::vector<Call>{{0, 0, false, true}}));
    std::vector<Call> none;
    provider->Download(std::nullopt, Into(none), 0);
    EXPECT_EQ(none, (std::vector<Call>{{0, 0, false, true}}));
    EXPECT_EQ(server.Hits("/a"), 1);
}

TEST_F(ChapterDownloadTest, AFailedFileEndsTheRunWithTheSpaceTestMadeAgain) {
    auto provider = Provider(ThreeFiles(FaultServer::Status(500)));
    std::vector<Call> calls;
    // The call with size 10 comes after a is stored and before b is fetched, so space runs out
    // just ahead of the file that fails.
    provider->Download(std::vector<std::string>{"a", "b", "c"}, [&](int size, int total, bool space, bool finished) {
        calls.emplace_back(size, total, space, finished);
        if (size == 10) freeMb = 1; // 1 <= ceil(60 / 1024): out of space by now
    }, 0);
    ASSERT_TRUE(Wait([&] { return Finished(calls); }));
    EXPECT_EQ(calls, (std::vector<Call>{{0, 60, false, false}, {10, 60, false, false}, {10, 60, true, true}}));
    // A file answered with status 500 is requested five times before the run gives up, and c is
    // then never tried.
    EXPECT_EQ(server.Hits("/b"), 5);
    EXPECT_EQ(server.Hits("/c"), 0);

    // A new run skips what is cached.
    freeMb = 1000;
    server.Serve("/b", FaultServer::Route{RandomText(1000, 2), Fault::None, -1, 500, std::nullopt, {}});
    std::vector<Call> retry;
    provider->Download(std::vector<std::string>{"a", "b", "c"}, Into(retry), 0);
    ASSERT_TRUE(Wait([&] { return Finished(retry); }));
    // The total covers only what is still missing, 20 + 30 = 50, and progress starts again from 0.
    EXPECT_EQ(retry, (std::vector<Call>{{0, 50, false, false}, {20, 50, false, false}, {50, 50, false, true}}));
}

TEST_F(ChapterDownloadTest, SpaceTestUsesWholeMegabytes) {
    // Space is out when freeMb <= ceil(totalKb / 1024) + preserve. With 101376 KB that is 99 MB: a
    // preserve of 1 gives 100 <= 100, true, while -50 gives 100 <= 49, false.
    struct Case {
        int freeMb, preserve;
        std::int64_t totalKb;
        bool outOfSpace;
    } cases[] = {
        {100, 0, 101377, true},  // ceil = 100, equality counts
        {100, 0, 101376, false}, // ceil = 99
        {100, -50, 101376, false},
        {100, 1, 101376, true},
        {-1, 0, 1 << 30, false}, // no answer: the test passes
        {0, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteDataProvider::IsOutOfSpace(c.freeMb, c.preserve, c.totalKb), c.outOfSpace)
            << c.freeMb << " " << c.preserve << " " << c.totalKb;

    freeMb = 100;
    std::vector<Entry> list = ThreeFiles();
    // Brings the listed total to exactly 101377 KB, which rounds up to the 100 MB that are free.
    list[0].size = 101377 - 30 - 20;
    auto provider = Provider(list);
    std::vector<Call> stopped;
    provider->Download(std::vector<std::string>{"a", "b", "c"}, Into(stopped), 0);
    // No Wait is needed, as the run ends inside Download with a single call that is both out of
    // space and finished.
    EXPECT_EQ(stopped, (std::vector<Call>{{0, 101377, true, true}}));
    EXPECT_EQ(server.Hits("/a"), 0);

    // Without a cache folder free space counts as 0, even with nothing to fetch.
    RemoteDataProvider bare(list, true, std::nullopt, std::nullopt);
    std::vector<Call> bareCalls;
    bare.Download(std::vector<std::string>{}, Into(bareCalls), 0);
    EXPECT_EQ(bareCalls, (std::vector<Call>{{0, 0, true, true}}));
}

TEST_F(ChapterDownloadTest, FreeSpaceFromTheFileSystemIsWholeMegabytes) {
    // An empty probe replaces the one from SetUp, so the file system itself is asked.
    RemoteDataProvider::SetFreeSpaceProbe({});
    auto provider = Provider({});
    int free = provider->GetFreeSpaceMb();
    EXPECT_GE(free, 0);
    // This second reading comes later and may be lower if something was written in between, hence
    // the slack of one.
    EXPECT_LE(free, static_cast<int>(Host::Storage::FreeSpaceMB(cacheDir)) + 1);
}

TEST_F(ChapterDownloadTest, FilesOfAnOlderCacheWithTheRightMd5AreTakenOver) {
    std::vector<Entry> list = ThreeFiles();
    const std::string legacy = dir / "legacy";
    // a: found deep down with the right content; b: found, wrong content; c: only under the
    // current cache, which never counts as older.
    ASSERT_TRUE(Host::Storage::ReplaceFile(legacy + "/x/y/" + list[0].hash + ".dat", RandomText(1000, 1)));
    ASSERT_TRUE(Host::Storage::ReplaceFile(legacy + "/" + list[1].hash, std::string("stale")));
    // The current cache lies inside the older folder, so a search of the older one has to leave it
    // out.
    RemoteDataProvider provider(list, true, legacy + "/current", legacy);
    ASSERT_TRUE(Host::Storage::ReplaceFile(legacy + "/current/sub/" + list[2].hash, RandomText(1000, 3)));
    auto found = provider.EnumerateRoot();
    ASSERT_TRUE(found);
    // Both a and b count, although b is stale: files are found by name here, and the content check
    // shows only in the download below.
    EXPECT_EQ(found->size(), 2u);
    std::vector<Call> calls;
    provider.Download(std::vector<std::string>{"a", "b", "c"}, Into(calls), 0);
    ASSERT_TRUE(Wait([&] { return Finished(calls); }));
    // The file taken over still counts towards the 60, though it costs no request.
    EXPECT_EQ(std::get<0>(calls.back()), 60);
    EXPECT_EQ(server.Hits("/a"), 0);
    EXPECT_EQ(server.Hits("/b"), 1);
    EXPECT_EQ(server.Hits("/c"), 1);
    EXPECT_EQ(TextOf(*Host::Storage::ReadFile(*provider.CachePath(list[0]))), RandomText(1000, 1));
    EXPECT_EQ(TextOf(*Host::Storage::ReadFile(*provider.CachePath(list[1]))), RandomText(1000, 2));
}

TEST_F(ChapterDownloadTest, DeleteUnusedFilesKeepsOnlyNamedCacheFiles) {
    const std::string hashA(32, 'a'), hashB(32, 'b');
    std::vector<Entry> list{{"intro.mp4", hashA, "", "", false, 0}, {"theme.ogg", hashB, "", "", false, 0}};
    auto provider = Provider(list);
    for (std::string name : {hashA + ".mp4", hashA, hashB, hashB + ".tmp123-0", std::string("junk"),
                             std::string("kept.extra"), std::string("sub/inner")})
        ASSERT_TRUE(Host::Storage::ReplaceFile(cacheDir + "/" + name, std::string("x")));
    provider->DeleteUnusedFiles(std::set<std::string>{"kept.extra"});
    std::set<std::string> left;
    for (auto& item : fs::directory_iterator(cacheDir)) left.insert(item.path().filename().string());
    // The .mp4 entry is cached as its hash plus extension and the .ogg entry as the bare hash, so
    // a bare hashA is unused and goes, as does the temporary file.
    EXPECT_EQ(left, (std::set<std::string>{hashA + ".mp4", hashB, "kept.extra", "sub"}));
    EXPECT_TRUE(Host::Storage::IsFile(cacheDir + "/sub/inner"));
    // Without the extra set, kept.extra loses the only thing that protected it.
    provider->DeleteUnusedFiles();
    EXPECT_FALSE(Host::Storage::IsFile(cacheDir + "/kept.extra"));
}

TEST_F(ChapterDownloadTest, DeleteUnusedFilesRefusesTheDataFolderAndWhatHoldsIt) {
    const std::string data = Host::Storage::PersistentDataPath();
    ASSERT_TRUE(Host::Storage::ReplaceFile(data + "/cfg.dat", std::string("settings")));
    // The same folder in several spellings, plus its parent: comparing plain path strings would
    // miss the trailing slash and the "..".
    for (std::string folder : {data, data + "/", fs::path(data).parent_path().string(), data + "/data/.."}) {
        // With no entries listed, every file directly in the folder would count as unused.
        RemoteDataProvider provider({}, true, folder, std::nullopt);
        provider.DeleteUnusedFiles();
        EXPECT_TRUE(Host::Storage::IsFile(data + "/cfg.dat")) << folder;
    }
    fs::remove(data + "/cfg.dat");
}

} // namespace
} // namespace Quillora::Testing
