/*
 * Loads files that are already in the cache through RemoteDataProvider and checks what the
 * callback receives. Such a load calls back before it returns, so most tests assert on the next
 * line; the ones that reach the fault server step the loop with Wait first. The shared read array
 * belongs to the process rather than to a test, so its size and its claim carry over from load to
 * load, and the order of loads matters. The remaining tests cover cache file naming, local paths,
 * listing, locally enciphered copies and providers that have no cache folder.
 */
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "download/LocalFileCipher.h"
#include "DownloadTestSupport.h"

namespace Quillora::Testing {
namespace {

using Player::LocalFileCipher;
using Player::SharedReadBuffer;

constexpr std::size_t MiB = 1048576;

class RemoteDataProviderTest : public DownloadTest {
protected:
    // An entry whose file is already in the cache.
    Entry Cached(const std::string& name, const std::string& body) {
        // The hash names the cache file, so the entry has to be complete before CacheFile is
        // asked. No route is served at the address, so only the planted copy can supply the body.
        Entry entry{name, Md5Of(body), server.Url("/" + name), "", false, static_cast<int>(body.size() / 1024)};
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(Host::Storage::ReplaceFile(CacheFile(entry), body));
        return entry;
    }
};

TEST_F(RemoteDataProviderTest, NamesAreFoundWhateverTheirCaseAndSeparators) {
    Entry one = Cached("chapters/one.dat", "one");
    // Differs from the next entry only in case, so both fall on one lookup name and the later one,
    // "second", answers for it.
    Entry upper = Cached("Music/Theme.OGG", "first");
    Entry lower = Cached("music/theme.ogg", "second");
    auto provider = Provider({one, upper, lower}, false);
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {{"Chapters\\One.DAT", "one"}, {"CHAPTERS/ONE.DAT", "one"}, {"music\\THEME.ogg", "second"}};
    for (const Case& c : cases) {
        Delivery got;
        provider->LoadDataImplementation(c.name, Record(got));
        EXPECT_EQ(got.calls, 1) << c.name;
        EXPECT_EQ(got.bytes, c.expected) << c.name;
    }
    Delivery missing;
    // With downloads off, an unlisted name is answered at once with null data, not with silence.
    provider->LoadDataImplementation("chapters/two.dat", Record(missing));
    EXPECT_EQ(missing.calls, 1);
    EXPECT_FALSE(missing.gotData);
}

TEST_F(RemoteDataProviderTest, SharedArrayGrowsInMebibyteStepsAndIsReusedWhileFree) {
    // An earlier test in the same process may have left an array behind, so the 1 MiB starting
    // size is checked only when there was none.
    const bool fresh = SharedReadBuffer::SharedArray() == nullptr;
    Entry small = Cached("a.bin", RandomText(300 * 1024, 1));
    Entry middle = Cached("b.bin", RandomText(3 * MiB / 2, 2));
    Entry exact = Cached("c.bin", RandomText(2 * MiB, 3));
    Entry large = Cached("d.bin", RandomText(5 * MiB, 4));
    Entry smallerLarge = Cached("e.bin", RandomText(9 * MiB / 2, 5));
    auto provider = Provider({small, middle, exact, large, smallerLarge}, false);

    Delivery got;
    provider->LoadDataImplementation("a.bin", Record(got));
    // The length is the file's, 300 * 1024 = 307200, while the array around it is larger. A
    // receiver must read length bytes, not the whole array.
    EXPECT_EQ(got.bytes.size(), 307200u);
    EXPECT_TRUE(got.hadRelease);
    if (fresh) {
        EXPECT_EQ(got.arraySize, MiB);
    }
    // Record never calls release, so it is the end of the callback that frees the claim here.
    EXPECT_FALSE(SharedReadBuffer::SharedInUse());

    // 1.5 MiB does not fit in 1 MiB, so the array grows to the next whole step, 2 MiB.
    provider->LoadDataImplementation("b.bin", Record(got));
    EXPECT_EQ(got.arraySize, 2 * MiB);
    const ByteArray* grown = SharedReadBuffer::SharedArray();
    // The array does not shrink for a smaller file: 300 KiB now arrive in 2 MiB.
    provider->LoadDataImplementation("a.bin", Record(got));
    EXPECT_EQ(got.arraySize, 2 * MiB);
    EXPECT_EQ(SharedReadBuffer::SharedArray(), grown); // kept

    // A file exactly as long as the shared array gets a new one, which becomes the shared one.
    ByteArray* seen = nullptr;
    provider->LoadDataImplementation("c.bin", [&](ByteArray* data, std::int32_t length, std::function<void()>) {
        // The pointer is kept so that it can be compared with the shared array after the load.
        seen = data;
        EXPECT_EQ(length, static_cast<std::int32_t>(2 * MiB));
    });
    EXPECT_EQ(seen->size(), 2 * MiB);
    EXPECT_EQ(SharedReadBuffer::SharedArray(), seen);

    // Over 4 MiB: an array of exactly the file, the shared one left alone.
    provider->LoadDataImplementation("d.bin", Record(got));
    EXPECT_EQ(got.arraySize, 5 * MiB);
    EXPECT_EQ(got.bytes, RandomText(5 * MiB, 4));
    EXPECT_EQ(SharedReadBuffer::SharedArray(), seen);
    // Large arrays are reused when the receiver leaves them, still cut to the file, and a receiver
    // that takes the array away does no harm.
    provider->LoadDataImplementation("e.bin", Record(got));
    // The 5 MiB array left by d.bin is cut to 4.5 MiB, or 4718592 bytes, so the size of a large
    // array equals the length of its file.
    EXPECT_EQ(got.arraySize, 9 * MiB / 2);
    EXPECT_EQ(got.bytes, RandomText(9 * MiB / 2, 5));
    provider->LoadDataImplementation("d.bin", [](ByteArray* data, std::int32_t, std::function<void()>) {
        // Taking the contents leaves the provider's array without its 5 MiB, so the next load has
        // to size it again before reading.
        ByteArray taken = std::move(*data);
    });
    provider->LoadDataImplementation("d.bin", Record(got));
    EXPECT_EQ(got.arraySize, 5 * MiB);
    EXPECT_EQ(got.bytes, RandomText(5 * MiB, 4));
}

// The shared array is claimed from before the callback until release is called or the callback
// ends. A nested load in that time gets an array of exactly its file, 2000 bytes, instead of one
// in 1 MiB steps.
TEST_F(RemoteDataProviderTest, LoadInsideACallbackGetsItsOwnArrayAndReleasesAreSafe) {
    Entry a = Cached("a.bin", RandomText(1000, 5));
    Entry b = Cached("b.bin", RandomText(2000, 6));
    auto provider = Provider({a, b}, false);
    Delivery inner;
    std::function<void()> keptRelease;
    provider->LoadDataImplementation("a.bin", [&](ByteArray* outer, std::int32_t, std::function<void()> release) {
        EXPECT_TRUE(SharedReadBuffer::SharedInUse());
        provider->LoadDataImplementation("b.bin", Record(inner));
        EXPECT_EQ(outer->data()[0], static_cast<std::uint8_t>(RandomText(1000, 5)[0])); // not overwritten
        release();
        // An explicit release takes effect at once, while the callback is still running.
        EXPECT_FALSE(SharedReadBuffer::SharedInUse());
        // This copy outlives its load and serves below as a release that comes too late.
        keptRelease = release;
    });
    EXPECT_EQ(inner.arraySize, 2000u);
    EXPECT_EQ(inner.bytes, RandomText(2000, 6));
    // A second release, after another load has claimed the array, leaves that claim alone.
    provider->LoadDataImplementation("b.bin", [&](ByteArray*, std::int32_t, std::function<void()>) {
        keptRelease();
        EXPECT_TRUE(SharedReadBuffer::SharedInUse());
    });
    // A receiver that throws still gives the array back.
    EXPECT_THROW(provider->LoadDataImplementation(
                     "a.bin", [](ByteArray*, std::int32_t, std::function<void()>) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // The claim is dropped while the exception passes through the load. Otherwise every later
    // small load would find the array in use.
    EXPECT_FALSE(SharedReadBuffer::SharedInUse());
}

TEST_F(RemoteDataProviderTest, BytesFormHandsOverExactlyTheFile) {
    Entry a = Cached("a.bin", RandomText(300 * 1024, 7));
    Entry empty = Cached("empty.bin", "");
    // Downloads are on here, so an empty file taken for a missing one would show up as a request
    // to the server.
    auto provider = Provider({a, empty});
    std::optional<ByteArray> got;
    // Naming the callback type picks the form that hands over an array of its own, with no length
    // or release beside it.
    provider->LoadDataImplementation("a.bin", Player::ResourceProvider::BytesCallback(
                                                  [&](std::optional<ByteArray> bytes) { got = std::move(bytes); }));
    ASSERT_TRUE(got);
    EXPECT_EQ(TextOf(*got), RandomText(300 * 1024, 7));
    // An empty cached file is delivered with size 0 and is not fetched again.
    Delivery zero;
    provider->LoadDataImplementation("empty.bin", Record(zero));
    EXPECT_TRUE(zero.gotData);
    EXPECT_EQ(zero.bytes.size(), 0u);
    EXPECT_EQ(server.Hits("/empty.bin"), 0);
}

TEST_F(RemoteDataProviderTest, FilesOver2GiBCountAsNotCached) {
    Entry huge{"huge.bin", std::string(32, 'a'), "", "", false, 0};
    auto provider = Provider({huge}, false);
    std::string path = CacheFile(huge);
    // The provider is built first because that makes the cache folder; open creates only the file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The size is 2^31 + 1 = 2147483649, beyond the int32 in which callbacks receive the length.
    // The ll suffix keeps the shift from overflowing an int.
    ASSERT_EQ(::ftruncate(fd, (2ll << 30) + 1), 0); // sparse: costs no disk
    ::close(fd);
    EXPECT_EQ(RemoteDataProvider::ReadCachedFile(path), nullptr);
    Delivery got;
    provider->LoadDataImplementation("huge.bin", Record(got));
    EXPECT_FALSE(got.gotData);
}

// A name is the hash as written, upper case included, plus ".mp4" only if the entry name ends in
// exactly that. A hash that is not 32 hex digits gives an empty name: substr(1) leaves 31 digits,
// and adding "g" restores the length but not the alphabet.
TEST(RemoteDataProviderNaming, CacheFileNamesKeepOnlyExactMp4AndNeedAHexHash) {
    const std::string hash = "0123456789abcdef0123456789ABCDEF";
    struct Case {
        std::string name, hash, expected;
    } cases[] = {
        {"intro.mp4", hash, hash + ".mp4"},
        {"movies\\intro.mp4", hash, hash + ".mp4"},
        {"intro.MP4", hash, hash},
        {"intro.ogg", hash, hash},
        {"clips.mp4/intro", hash, hash},
        {"intro", hash, hash},
        {"intro.mp4", "../../../../home/user/.bashrc", ""},
        {"intro.mp4", hash.substr(1), ""},
        {"intro.mp4", hash.substr(1) + "g", ""},
        {"intro.mp4", "", ""},
    };
    RemoteDataProvider provider({}, false, std::nullopt, std::nullopt);
    for (const Case& c : cases) {
        Entry entry{c.name, c.hash, "", "", false, 0};
        EXPECT_EQ(RemoteDataProvider::CacheFileName(entry), c.expected) << c.name << " " << c.hash;
        EXPECT_FALSE(provider.CachePath(entry)); // no cache folder
    }
}

// The cached file wins; otherwise the address is given, but only if the entry has no key and
// downloads are on. In all other cases the path is empty.
TEST_F(RemoteDataProviderTest, LocalPathsAndListing) {
    Entry cached = Cached("chapters/a.dat", "a");
    Entry open{"chapters/b/c.dat", Md5Of("c"), "https://cdn.test/c", "", false, 0};
    Entry keyed{"music/x.ogg", Md5Of("x"), "https://cdn.test/x", "secret", false, 0};
    // Its hash equals that of the first entry, so the replaced entry still resolves to the same
    // cache file.
    Entry again{"CHAPTERS/A.DAT", Md5Of("a"), "https://cdn.test/a2", "", false, 0}; // replaces, keeps its place
    auto provider = Provider({cached, open, keyed, again});
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {{"chapters/a.dat", CacheFile(cached)},
                 {"chapters/b/c.dat", "https://cdn.test/c"},
                 {"music/x.ogg", ""},
                 {"not/listed", ""}};
    for (const Case& c : cases) {
        // The call returns true even when it finds nothing, so the old text must be overwritten,
        // not left standing.
        std::string path = "stale";
        EXPECT_TRUE(provider->TryGetLocalPathImplementation(c.name, path));
        EXPECT_EQ(path, c.expected) << c.name;
    }
    auto offline = Provider({open}, false);
    std::string path;
    EXPECT_TRUE(offline->TryGetLocalPathImplementation("chapters/b/c.dat", path));
    EXPECT_EQ(path, "");

    std::optional<std::vector<std::string>> names;
    auto keep = [&](std::optional<std::vector<std::string>> n) { names = std::move(n); };
    // The folder matches whatever its case and separator, and names come back relative to it, with
    // deeper files included as "b/c.dat".
    EXPECT_TRUE(provider->ListImplementation("Chapters\\", keep));
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "b/c.dat"}));
    EXPECT_TRUE(provider->ListImplementation("", keep));
    EXPECT_EQ(names, (std::vector<std::string>{"chapters/a.dat", "chapters/b/c.dat", "music/x.ogg"}));
}

TEST_F(RemoteDataProviderTest, LocallyEncipheredCopiesAreDecipheredAndBadCopiesRefetched) {
    const std::string key(32, 'K'), body = RandomText(100, 8);
    Entry entry = Serve("sealed.bin", body);
    entry.encryptionKey = key;
    entry.encryptLocal = true;
    // The provider takes a copy of the entry, so the key and the flag have to be set before this.
    auto provider = Provider({entry});

    // Missing: fetched (over loopback http, so the key may go along), stored enciphered.
    Delivery first;
    provider->LoadDataImplementation("sealed.bin", Record(first));
    ASSERT_TRUE(Wait([&] { return first.calls == 1; }));
    EXPECT_EQ(first.bytes, body);
    auto stored = Host::Storage::ReadFile(CacheFile(entry));
    ASSERT_TRUE(stored);
    // 100 bytes are padded to whole 32-byte blocks: 4 * 32 = 128.
    EXPECT_EQ(stored->size(), 128u);
    EXPECT_NE(TextOf(*stored).substr(0, 100), body);

    // Cached: deciphered, zero padding kept.
    Delivery second;
    provider->LoadDataImplementation("sealed.bin", Record(second));
    EXPECT_EQ(second.calls, 1);
    // The stored copy does not record the original length, so a cached load yields 28 more bytes
    // than the first one, which delivered the body as it was fetched.
    EXPECT_EQ(second.bytes, body + std::string(28, '\0'));
    EXPECT_FALSE(second.hadRelease);
    EXPECT_EQ(server.Hits("/sealed.bin"), 1);

    // A copy that is not whole blocks counts as missing and is fetched again.
    ASSERT_TRUE(Host::Storage::ReplaceFile(CacheFile(entry), std::string("broken")));
    Delivery third;
    provider->LoadDataImplementation("sealed.bin", Record(third));
    ASSERT_TRUE(Wait([&] { return third.calls == 1; }));
    EXPECT_EQ(third.bytes, body);
    EXPECT_EQ(server.Hits("/sealed.bin"), 2);
}

TEST_F(RemoteDataProviderTest, WithoutACacheFolderFilesComeFromTheNetworkAndStayThere) {
    // A plain file stands where the parent folder would have to be, so creating "file/cache"
    // fails.
    ASSERT_TRUE(Host::Storage::ReplaceFile(dir / "file", std::string("x")));
    Entry entry = Serve("a.bin", "content");
    RemoteDataProvider provider({entry}, true, dir / "file/cache", std::nullopt); // cannot be made
    EXPECT_FALSE(provider.CacheDir());
    for (int i = 0; i < 2; ++i) {
        Delivery got;
        provider.LoadDataImplementation("a.bin", Record(got));
        // Record writes into got by reference, so the load must finish before this round's got
        // goes out of scope.
        ASSERT_TRUE(Wait([&] { return got.calls == 1; }));
        EXPECT_EQ(got.bytes, "content");
    }
    EXPECT_EQ(server.Hits("/a.bin"), 2);
}

TEST(RemoteDataProviderPackage, CacheFolderNeedsOnePlainName) {
    EXPECT_EQ(RemoteDataProvider::CacheFolderForPackage("com.example.story"),
              Host::Storage::PersistentDataPath() + "/data/com.example.story");
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/abs"})
        EXPECT_FALSE(RemoteDataProvider::CacheFolderForPackage(bad)) << bad;
    // The explicit length keeps the zero byte inside the string; without it the name would end at
    // "a", which is a plain name.
    EXPECT_FALSE(RemoteDataProvider::CacheFolderForPackage(std::string("a\0b", 3)));
}

} // namespace
} // namespace Quillora::Testing
