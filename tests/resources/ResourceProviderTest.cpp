/*
 * Tests how loads, listings and path queries pass through the static ResourceProvider functions to
 * a provider, which is either the current one or one given to the call. ReusingProvider overwrites
 * its buffer after each buffered load, so a result that still pointed into it would show up as
 * wrong data. LocalDirResourceProvider runs against a temporary folder with real files and
 * symbolic links. The current provider is global state, which is why the fixtures clear it after
 * each test. The callbacks capture locals by reference and are expected to run before the call
 * returns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>

#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/TempDir.h"

namespace Quillora::Player {
namespace {

using Testing::TempDir;

// A provider that answers from a map through a buffer it reuses, as a disk-cache provider does.
class ReusingProvider : public ResourceProvider {
public:
    std::map<std::string, ByteArray> files;
    // Longer than the files the tests load, so the length passed along matters and not the
    // buffer's size. The copy into it has no bounds check, so keep test files within 64 bytes.
    ByteArray shared = ByteArray(64, 0xAA);
    int releases = 0;
    bool offerRelease = true;  // without one the buffer is still the provider's, reused next time
    // Starts at 0 and is set only by the buffered overload, so a value of 64 also proves that this
    // overload ran.
    std::size_t sizeAfterCallback = 0;
    std::vector<std::string> listing;

    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override {
        auto it = files.find(name);
        onLoaded(it == files.end() ? std::nullopt : std::optional<ByteArray>(it->second));
    }
    // Lends the shared buffer for the length of the callback, then fills it with 0xEE. A receiver
    // that keeps the pointer instead of copying sees the filler. The release function only counts
    // its calls.
    void LoadDataImplementation(const std::string& name, BufferedCallback onLoaded) override {
        auto it = files.find(name);
        // A missing file is reported as a null buffer, length 0 and an empty release function.
        if (it == files.end()) return onLoaded(nullptr, 0, {});
        std::copy(it->second.begin(), it->second.end(), shared.begin());
        std::function<void()> release;
        if (offerRelease) release = [this] { ++releases; };
        onLoaded(&shared, static_cast<std::int32_t>(it->second.size()), release);
        // Recorded before the resize below, so it shows whether the receiver shortened the lent
        // buffer.
        sizeAfterCallback = shared.size();
        shared.resize(64);
        std::fill(shared.begin(), shared.end(), 0xEE);  // reused for the next load
    }
    // Ignores the requested path and hands out the raw listing before it returns, so what the
    // tests see of prefixes and slashes comes from ResourceProvider::List.
    bool ListImplementation(const std::string&, ListCallback onReady) override {
        onReady(listing);
        return true;
    }
};

// Clears the global provider after each test, so none is left set for the tests that expect no
// provider.
class ProviderTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceProvider::SetProvider(nullptr); }
};

// A length of -2 stands for the whole buffer. It can't be -1, because that is passed through as a
// negative length in one of the cases.
std::optional<std::string> Decode(std::initializer_list<int> bytes, std::int32_t length = -2) {
    ByteArray buffer;
    for (int b : bytes) buffer.push_back(static_cast<std::uint8_t>(b));
    return ResourceProvider::DecodeText(&buffer, length == -2 ? static_cast<std::int32_t>(buffer.size()) : length);
}

TEST(DecodeText, ByteOrderMarksAndPadding) {
    struct Case {
        std::initializer_list<int> bytes;
        std::int32_t length;
        std::string expected;
    };
    // Shows that the encoding must be settled before trailing zeros are trimmed. FF FE 00 00 also
    // begins with the two-byte UTF-16 mark, so the longer UTF-32 mark has to be tried first. The
    // units D83D and DE00 form one surrogate pair: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    // Broken UTF-8 turns into U+FFFD, a length of 10 over two bytes is cut to 2, and -1 gives
    // empty text.
    const Case cases[] = {
        {{'A', 'B', 0, 0}, -2, "AB"},
        {{0xEF, 0xBB, 0xBF, 'A'}, -2, "A"},
        {{0xFE, 0xFF, 0x00, 'A'}, -2, "A"},
        {{0xFF, 0xFE, 'A', 0x00}, -2, "A"},
        {{0xFF, 0xFE, 'A', 0x00, 'B', 0x00}, -2, "AB"},
        // The high byte of the last UTF-16 character is zero: trimming must not cut it off.
        {{0xFE, 0xFF, 0x01, 0x00}, -2, "\u0100"},
        {{0xFF, 0xFE, 0x00, 0x01, 0x00, 0x00}, -2, "\u0100"},
        {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, -2, "\U0001F600"},
        {{0xFF, 0xFE, 0x00, 0x00, 'A', 0, 0, 0, 0, 0, 0, 0}, -2, "A"},
        {{0xFE}, -2, "\uFFFD"},
        {{'a', 0xC3}, -2, "a\uFFFD"},
        {{0, 0, 0}, -2, ""},
        {{'A', 'B', 'C'}, 2, "AB"},
        {{'A', 'B'}, 10, "AB"},
        {{'A'}, -1, ""},
        {{}, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes, c.length), c.expected) << c.expected;
    }
    // A null buffer means no text at all, which is different from the empty text an empty buffer
    // gives.
    EXPECT_EQ(ResourceProvider::DecodeText(static_cast<const ByteArray*>(nullptr), 3), std::nullopt);
}

TEST_F(ProviderTest, WithoutProviderOrNameEverythingAnswersNothingAtOnce) {
    bool called = false;
    ResourceProvider::LoadData("a", [&](ByteArray* buffer, std::int32_t length, std::function<void()> release) {
        called = true;
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_FALSE(release);
    });
    EXPECT_TRUE(called);
    // Starts with a value, to show that the path is cleared even when the call returns false.
    std::string path = "x";
    EXPECT_FALSE(ResourceProvider::TryGetLocalPath("a", path));
    EXPECT_TRUE(path.empty());
    called = false;
    // The callback still runs when List returns false, so a caller waiting for the names is not
    // left hanging.
    EXPECT_FALSE(ResourceProvider::List("", [&](auto names) { called = !names; }));
    EXPECT_TRUE(called);

    auto provider = std::make_shared<ReusingProvider>();
    // The provider does have an entry under the empty name, so a null answer shows that the name
    // is refused before the lookup.
    provider->files[""] = {1};
    ResourceProvider::SetProvider(provider);
    called = false;
    ResourceProvider::LoadData("", [&](std::optional<ByteArray> bytes) { called = !bytes; });
    EXPECT_TRUE(called);
}

TEST_F(ProviderTest, BytesFormDeliversAnOwnedCopyOfExactlyTheData) {
    auto provider = std::make_shared<ReusingProvider>();
    provider->files["f"] = {1, 2, 3};
    std::optional<ByteArray> kept;
    ResourceProvider::LoadData(provider, "f", [&](std::optional<ByteArray> bytes) { kept = std::move(bytes); });
    // The provider has overwritten its buffer since; the delivered data must not change.
    EXPECT_EQ(kept, (ByteArray{1, 2, 3}));
    EXPECT_EQ(provider->releases, 0);  // releasing is left to the provider
    // Without a release function the buffer stays the provider's, so the three bytes have to be
    // copied out and the 64-byte buffer left at its size.
    provider->offerRelease = false;
    kept.reset();
    ResourceProvider::LoadData(provider, "f", [&](std::optional<ByteArray> bytes) { kept = std::move(bytes); });
    EXPECT_EQ(kept, (ByteArray{1, 2, 3}));  // a longer buffer is cut to the data
    EXPECT_EQ(provider->sizeAfterCallback, 64u);  // and the provider keeps its buffer
    provider->offerRelease = true;

    std::optional<std::string> text;
    std::vector<std::string> order;
    provider->files["t"] = {'h', 'i'};
    ResourceProvider::SetProvider(provider);
    ResourceProvider::LoadText("t", [&](std::optional<std::string> t) {
        // Runs inside the callback: one release by now means the text was decoded and the buffer
        // handed back before the caller was told. The earlier loads released nothing, so the count
        // starts from 0.
        order.push_back(provider->releases == 1 ? "released" : "not released");
        text = t;
    });
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(order, std::vector<std::string>{"released"});
    bool missing = false;
    ResourceProvider::LoadText("nope", [&](std::optional<std::string> t) { missing = !t; });
    EXPECT_TRUE(missing);
}

TEST_F(ProviderTest, ListingWithPrefixJoinsEveryNameUnderTheSubPath) {
    auto provider = std::make_shared<ReusingProvider>();
    // One name has a leading slash. JoinPath lets a rooted second part win, so the slash must go
    // before joining or "/y.bin" would lose its "sub" prefix.
    provider->listing = {"x.bin", "/y.bin"};
    ResourceProvider::SetProvider(provider);
    std::optional<std::vector<std::string>> names;
    EXPECT_TRUE(ResourceProvider::List("sub/", [&](auto n) { names = n; }, true));
    EXPECT_EQ(names, (std::vector<std::string>{"sub/x.bin", "sub/y.bin"}));
    EXPECT_TRUE(ResourceProvider::List("sub", [&](auto n) { names = n; }, true));
    EXPECT_EQ(names, (std::vector<std::string>{"sub/x.bin", "sub/y.bin"}));
    // Without the prefix flag the names come through exactly as the provider gave them, slash
    // included.
    EXPECT_TRUE(ResourceProvider::List("sub", [&](auto n) { names = n; }, false));
    EXPECT_EQ(names, (std::vector<std::string>{"x.bin", "/y.bin"}));
}

TEST(ResourceProviderIds, IncreaseWithEveryProvider) {
    auto a = std::make_shared<ReusingProvider>();
    auto b = std::make_shared<ReusingProvider>();
    EXPECT_LT(a->Id(), b->Id());
}

TEST(JoinPath, Rules) {
    EXPECT_EQ(ResourceProvider::JoinPath("a", "b"), "a/b");
    EXPECT_EQ(ResourceProvider::JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(ResourceProvider::JoinPath("", "b"), "b");
    EXPECT_EQ(ResourceProvider::JoinPath("a", "/b"), "/b");
}

class LocalDirTest : public ProviderTest {
protected:
    TempDir dir{"localdir"};
    // Creates the parent folders first, since ofstream doesn't. The temporary stream closes at the
    // end of the statement, so the content is on file before a provider reads it.
    void Write(const std::string& name, const std::string& content) {
        std::filesystem::path p = dir.Path() / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
};

TEST_F(LocalDirTest, ReadsFilesAndReportsLocalPaths) {
    Write("a.txt", "hello");
    Write("sub/b.bin", "xy");
    auto provider = std::make_shared<LocalDirResourceProvider>(dir.Path().string());
    ResourceProvider::SetProvider(provider);

    std::optional<ByteArray> bytes;
    ResourceProvider::LoadData("sub/b.bin", [&](std::optional<ByteArray> b) { bytes = b; });
    EXPECT_EQ(bytes, (ByteArray{'x', 'y'}));
    std::optional<std::string> text;
    ResourceProvider::LoadText("a.txt", [&](auto t) { text = t; });
    EXPECT_EQ(text, "hello");

    std::string path;
    EXPECT_TRUE(ResourceProvider::TryGetLocalPath("a.txt", path));
    EXPECT_EQ(path, dir / "a.txt");
    // True means that the provider answers path queries, not that the file exists. Callers must
    // look for an empty path to detect a missing file or a folder.
    EXPECT_TRUE(ResourceProvider::TryGetLocalPath("missing.txt", path));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(ResourceProvider::TryGetLocalPath("sub", path));  // a folder is not a file
    EXPECT_TRUE(path.empty());
    bool missing = false;
    ResourceProvider::LoadData("missing.txt", [&](std::optional<ByteArray> b) { missing = !b; });
    EXPECT_TRUE(missing);

    EXPECT_EQ(LocalDirResourceProvider().Root(), Host::Storage::PersistentDataPath());
}

TEST_F(LocalDirTest, NamesThatLeaveTheRootAreRefused) {
    Write("root/inside.txt", "in");
    Write("secret.txt", "secret");
    auto provider = std::make_shared<LocalDirResourceProvider>((dir.Path() / "root").string());
    // The length 12 covers the ten characters of "inside.txt", the NUL and the x, so the name
    // doesn't shrink to that of an existing file. "sub/.." leads back to the root itself and is
    // refused as well.
    const std::string escapes[] = {"../secret.txt", "a/../../secret.txt", "..", (dir / "secret.txt"),
                                   "/etc/passwd", std::string("inside.txt\0x", 12), "sub/.."};
    for (const std::string& name : escapes) {
        // Preset so that the empty check proves the call cleared the path and didn't merely leave
        // it alone.
        std::string path = "unchanged";
        EXPECT_TRUE(provider->TryGetLocalPathImplementation(name, path)) << name;
        EXPECT_TRUE(path.empty()) << name;
        bool missing = false;
        ResourceProvider::LoadData(provider, name, [&](std::optional<ByteArray> b) { missing = !b; });
        EXPECT_TRUE(missing) << name;
        bool nothing = false;
        EXPECT_FALSE(provider->ListImplementation(name, [&](auto n) { nothing = !n; })) << name;
        EXPECT_TRUE(nothing) << name;
    }
    std::string path;
    // A dot segment that stays inside the root is accepted, so the refusals above are not a ban on
    // every dot.
    provider->TryGetLocalPathImplementation("./inside.txt", path);
    EXPECT_FALSE(path.empty());
}

// A link inside the root is followed only while it stays inside the root.
TEST_F(LocalDirTest, LinksLeadingOutOfTheRootAreRefused) {
    Write("root/inside.txt", "in");
    Write("outside/secret.txt", "secret");
    std::filesystem::create_symlink(dir.Path() / "outside/secret.txt", dir.Path() / "root/file-link.txt");
    std::filesystem::create_directory_symlink(dir.Path() / "outside", dir.Path() / "root/folder-link");
    // The target is relative, so it resolves against the link's own folder and stays inside the
    // root.
    std::filesystem::create_symlink("inside.txt", dir.Path() / "root/inner-link.txt");
    auto provider = std::make_shared<LocalDirResourceProvider>((dir.Path() / "root").string());
    for (const std::string name : {"file-link.txt", "folder-link/secret.txt"}) {
        std::string path = "unchanged";
        EXPECT_TRUE(provider->TryGetLocalPathImplementation(name, path)) << name;
        EXPECT_TRUE(path.empty()) << name;
        bool missing = false;
        ResourceProvider::LoadData(provider, name, [&](std::optional<ByteArray> b) { missing = !b; });
        EXPECT_TRUE(missing) << name;
    }
    std::optional<ByteArray> bytes;
    ResourceProvider::LoadData(provider, "inner-link.txt", [&](std::optional<ByteArray> b) { bytes = b; });
    EXPECT_EQ(bytes, (ByteArray{'i', 'n'}));

    std::optional<std::vector<std::string>> names;
    EXPECT_TRUE(provider->ListImplementation("", [&](auto n) { names = n; }));
    ASSERT_TRUE(names);
    // Directory iteration has no fixed order, so the names are sorted before comparing. Neither
    // outward link may appear in the listing, nor the file behind the folder link.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(names, (std::vector<std::string>{"/inner-link.txt", "/inside.txt"}));
}

// Each folder holds a single file, so the order is fixed by the files-first rule alone and no
// sorting is needed. Listed from the root, names start with a slash; listed from "d/", they don't.
TEST_F(LocalDirTest, ListsFilesBeforeSubfoldersRelativeToTheFolder) {
    Write("top.txt", "1");
    Write("d/inner.txt", "2");
    Write("d/e/deep.txt", "3");
    auto provider = std::make_shared<LocalDirResourceProvider>(dir.Path().string());
    ResourceProvider::SetProvider(provider);
    std::optional<std::vector<std::string>> names;
    EXPECT_TRUE(ResourceProvider::List("", [&](auto n) { names = n; }));
    EXPECT_EQ(names, (std::vector<std::string>{"/top.txt", "/d/inner.txt", "/d/e/deep.txt"}));
    EXPECT_TRUE(ResourceProvider::List("d/", [&](auto n) { names = n; }));
    EXPECT_EQ(names, (std::vector<std::string>{"inner.txt", "e/deep.txt"}));
    EXPECT_TRUE(ResourceProvider::List("d/", [&](auto n) { names = n; }, true));
    EXPECT_EQ(names, (std::vector<std::string>{"d/inner.txt", "d/e/deep.txt"}));

    // A folder that does not exist answers at once with nothing instead of leaving the caller waiting.
    bool answered = false;
    EXPECT_FALSE(ResourceProvider::List("nowhere", [&](auto n) { answered = !n; }));
    EXPECT_TRUE(answered);
}

} // namespace
} // namespace Quillora::Player
