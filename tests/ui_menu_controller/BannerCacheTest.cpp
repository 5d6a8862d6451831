/*
 * Checks the disk cache for banners by loading addresses through it from a test server. The tests
 * look at the answer given to the callback, the files left in the folder and the server's hit
 * count. Load turns the callback into a return value, so a load made without waiting shows whether
 * the answer came before the call returned. The first test needs no server, as it covers only how
 * names become paths.
 */
#include <chrono>
#include <thread>

#include "download/DownloadTestSupport.h"
#include "host/storage/Storage.h"
#include "ui/menu/controller/BannerCache.h"

namespace Quillora::Testing {
namespace {

using Player::UI::BannerCache;

// The folder is declared before the cache because members are built in order of declaration and
// the cache is built from it.
struct BannerCacheTest : DownloadTest {
    std::string folder = dir / "adbanners";
    BannerCache cache{folder};

    // Loads a name; the answer when it came within the wait.
    std::optional<std::optional<std::string>> Load(const std::string& name, bool wait = true) {
        // Two levels tell two things apart: an empty outer value means the callback has not run,
        // an empty inner one that it ran without bytes.
        std::optional<std::optional<std::string>> got;
        // The result is captured by reference, so wait = false suits names answered within the
        // call, such as a copy on disk or a refused address.
        cache.LoadDataImplementation(name, [&](std::optional<ByteArray> bytes) {
            got = bytes ? std::optional<std::string>(TextOf(*bytes)) : std::nullopt;
        });
        if (wait) Wait([&] { return got.has_value(); });
        return got;
    }
};

TEST(BannerCacheNames, CopiesAreNamedByTheStandardBase64OfTheAddress) {
    EXPECT_EQ(BannerCache::Base64("https://a"), "aHR0cHM6Ly9h");
    // Two bytes fill only three of the four characters, hence the "=". The nine bytes above divide
    // evenly by three and need no padding.
    EXPECT_EQ(BannerCache::Base64("ab"), "YWI=");
    BannerCache cache("/tmp/banners");
    EXPECT_EQ(cache.CachePath("https://a"), "/tmp/banners/aHR0cHM6Ly9h");
    // An empty name gives an empty path, not the folder itself.
    EXPECT_EQ(cache.CachePath(""), "");
    // Base64 text that starts with "/" stays inside the folder.
    EXPECT_EQ(cache.CachePath("\xff\xff\xff"), "/tmp/banners/////");
}

TEST_F(BannerCacheTest, TheSecondLoadIsServedFromDiskBeforeTheCallReturns) {
    Serve("top.png", "banner bytes");
    std::string url = server.Url("/top.png");
    EXPECT_EQ(Load(url), std::optional<std::string>("banner bytes"));
    EXPECT_TRUE(Host::Storage::IsFile(cache.CachePath(url)));
    EXPECT_EQ(Load(url, false), std::optional<std::string>("banner bytes"));
    EXPECT_EQ(server.Hits("/top.png"), 1);
}

TEST_F(BannerCacheTest, NamesWhoseBase64HoldsASlashAreKeptInSubfolders) {
    // A "?" at a byte offset of 2 mod 3 ends in six one bits: a "/" in the Base64 text.
    std::string url;
    // The slash must have text after it and must not end the name, or no file name would be left
    // after the last slash.
    auto slashInside = [](const std::string& text) {
        std::size_t at = text.find('/');
        return at != std::string::npos && at + 1 < text.size() && text.back() != '/';
    };
    // The empty address holds no slash, so the first pass always builds one. Each further "a"
    // moves the second "?" by one byte, so six passes try every offset mod 3 twice, however long
    // the server's address is.
    for (int i = 0; i < 6 && !slashInside(BannerCache::Base64(url)); ++i)
        url = server.Url("/s.png") + "?" + std::string(static_cast<std::size_t>(i), 'a') + "?b";
    // Without a slash in the name the rest of the test would prove nothing about subfolders.
    ASSERT_NE(BannerCache::Base64(url).find('/'), std::string::npos);
    Serve("s.png", "slashed");
    EXPECT_EQ(Load(url), std::optional<std::string>("slashed"));
    EXPECT_TRUE(Host::Storage::IsFile(cache.CachePath(url)));
    EXPECT_EQ(Load(url, false), std::optional<std::string>("slashed"));
    EXPECT_EQ(server.Hits("/s.png"), 1);
}

TEST_F(BannerCacheTest, AFailedDownloadLeavesNoFileAndIsTriedAgain) {
    server.Serve("/gone.png", FaultServer::Status(404));
    std::string url = server.Url("/gone.png");
    auto got = Load(url);
    // The callback ran, yet below it is found to carry no bytes: a failure is reported, not
    // swallowed.
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
    EXPECT_FALSE(Host::Storage::IsFile(cache.CachePath(url)));
    auto files = Host::Storage::ListFilesRecursive(folder);
    // Either no listing or an empty one will do; a partial file under any other name would fail
    // here.
    EXPECT_TRUE(!files || files->empty());
    Load(url);
    // The failure is not remembered, so the second load asks the server again.
    EXPECT_EQ(server.Hits("/gone.png"), 2);
}

TEST_F(BannerCacheTest, OnlyWebAddressesAreFetched) {
    std::string local = dir / "secret.txt";
    ASSERT_TRUE(Host::Storage::ReplaceFile(local, std::string_view("secret")));
    for (std::string name : {"file://" + local, std::string("ftp://127.0.0.1/a"), std::string("top.png"),
                             std::string("http://"), std::string()}) {
        auto got = Load(name, false);
        ASSERT_TRUE(got.has_value()) << name; // answered at once
        EXPECT_FALSE(got->has_value()) << name;
    }
    EXPECT_TRUE(BannerCache::IsWebAddress("HTTPS://cdn.example.com/a.png"));
}

TEST_F(BannerCacheTest, TheBoundDropsTheLeastRecentlyUsedCopies) {
    cache.maxFiles = 2;
    for (const char* name : {"a.png", "b.png", "c.png"}) Serve(name, name);
    Load(server.Url("/a.png"));
    // The pauses keep the uses apart in time, so that their order can be told.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Load(server.Url("/b.png"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Load(server.Url("/a.png"), false); // a hit: a is now the more recent
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The uses now run a, b, a, c. With room for two files, the third copy pushes out b, though a
    // was stored first.
    Load(server.Url("/c.png"));
    EXPECT_TRUE(Host::Storage::IsFile(cache.CachePath(server.Url("/a.png"))));
    EXPECT_FALSE(Host::Storage::IsFile(cache.CachePath(server.Url("/b.png"))));
    EXPECT_TRUE(Host::Storage::IsFile(cache.CachePath(server.Url("/c.png"))));

    cache.maxBytes = 1; // a copy over the whole bound is still kept while it is shown
    Serve("big.png", std::string(100, 'x'));
    EXPECT_TRUE(Load(server.Url("/big.png"))->has_value());
    auto files = Host::Storage::ListFilesRecursive(folder);
    ASSERT_TRUE(files);
    // The 100 bytes exceed the bound of 1, so a and c are dropped and only the new copy stays.
    EXPECT_EQ(files->size(), 1u);
}

} // namespace
} // namespace Quillora::Testing
