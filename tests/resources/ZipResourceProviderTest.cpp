/*
 * Runs the zip resource provider over archives built in memory by MakeZip, and over files in a
 * temporary directory. Load and List wrap the callback interface so that a test can compare plain
 * values. The tests cover name lookup and listing, archives that cannot be opened, and entries
 * whose declared size or checksum does not match their content. A failed open is logged and leaves
 * a provider that answers with nothing, whereas a bad entry is found when that entry is loaded.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "resources/ZipResourceProvider.h"
#include "support/TempDir.h"
#include "ZipFixture.h"

namespace Quillora::Player {
namespace {

using Testing::MakeZip;

std::optional<ByteArray> Load(ZipResourceProvider& zip, const std::string& name) {
    // The start value is neither empty nor none, so a callback that never runs is not mistaken for
    // a missing entry. The callback writes to this local variable and has to run before
    // LoadDataImplementation returns.
    std::optional<ByteArray> out = ByteArray{0xFF};
    zip.LoadDataImplementation(name, ResourceProvider::BytesCallback([&](std::optional<ByteArray> b) { out = b; }));
    return out;
}

ByteArray Bytes(const std::string& s) { return ByteArray(s.begin(), s.end()); }

std::vector<std::string> List(ZipResourceProvider& zip, const std::string& sub) {
    // Two marker texts keep the outcomes apart: "not called" means the callback did not run, and
    // "null" that it got no list at all. An empty result is therefore a real empty list.
    std::vector<std::string> names{"not called"};
    EXPECT_TRUE(zip.ListImplementation(sub, [&](auto n) { names = n.value_or(std::vector<std::string>{"null"}); }));
    return names;
}

TEST(ZipResourceProvider, FirstEntryOfANameWinsAndNamesIgnoreCase) {
    // The two spellings of a.txt fold to one name: the first content is served and the listing
    // shows it once, in lower case. Listed names are relative to the folder asked for, and the
    // root listing reaches into subfolders but leaves out the "Data/" entry itself.
    ZipResourceProvider zip(MakeZip({{"Data/", ""}, {"Data/A.txt", "first"}, {"data/a.txt", "second"}, {"top.bin", "t"}}));
    ASSERT_TRUE(zip.IsOpen());
    EXPECT_EQ(Load(zip, "DATA/a.TXT"), Bytes("first"));
    EXPECT_EQ(Load(zip, "top.bin"), Bytes("t"));
    EXPECT_EQ(Load(zip, "missing"), std::nullopt);
    EXPECT_EQ(Load(zip, ""), std::nullopt);
    EXPECT_EQ(Load(zip, "data/"), std::nullopt);  // directory entries are not files
    EXPECT_EQ(List(zip, "data/"), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(List(zip, ""), (std::vector<std::string>{"data/a.txt", "top.bin"}));
    EXPECT_EQ(List(zip, "DATA/"), std::vector<std::string>{"a.txt"});
}

TEST(ZipResourceProvider, NamesOutsideAsciiIgnoreCaseToo) {
    // These letters take two bytes each in UTF-8, so folding case byte by byte over the ASCII
    // range would keep the names apart and miss the lookup.
    ZipResourceProvider zip(MakeZip({{"Фон/Ärger.txt", "first"}, {"фон/ärger.txt", "second"}}));
    EXPECT_EQ(Load(zip, "фОН/äRGER.txt"), Bytes("first"));
    EXPECT_EQ(List(zip, "ФОН/"), std::vector<std::string>{"ärger.txt"});
}

TEST(ZipResourceProvider, OpensArchiveFiles) {
    Testing::TempDir dir("zip");
    ByteArray bytes = MakeZip({{"x.txt", "from file"}}, true);
    ASSERT_TRUE(Host::Storage::ReplaceFile(dir / "a.zip", bytes));
    ZipResourceProvider zip(dir / "a.zip");
    EXPECT_EQ(Load(zip, "x.txt"), Bytes("from file"));
}

TEST(ZipResourceProvider, UnreadableArchiveLogsAndServesNothing) {
    Host::LogCapture log;
    ZipResourceProvider fromBytes(Bytes("this is not a zip archive at all"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Unable to read zip, error: "));
    EXPECT_FALSE(fromBytes.IsOpen());
    EXPECT_EQ(Load(fromBytes, "x"), std::nullopt);
    // The callback still runs and gets an empty list; no list at all would come back as "null"
    // here.
    EXPECT_TRUE(List(fromBytes, "").empty());

    // The explicit std::string selects the constructor that takes a path, and its log message
    // includes that path, unlike the one for a buffer.
    ZipResourceProvider fromFile(std::string("/nonexistent/archive.zip"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Unable to read zip file /nonexistent/archive.zip error: "));
    EXPECT_EQ(Load(fromFile, "x"), std::nullopt);

    // Zero bytes are no archive either, as a buffer or as a file.
    ZipResourceProvider empty(ByteArray{});
    EXPECT_FALSE(empty.IsOpen());
    Testing::TempDir dir("zip");
    ASSERT_TRUE(Host::Storage::ReplaceFile(dir / "empty.zip", std::string_view()));
    ZipResourceProvider emptyFile(dir / "empty.zip");
    EXPECT_FALSE(emptyFile.IsOpen());
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Unable to read zip file " + (dir / "empty.zip") + " error: "));
}

// Entries whose header lies about their content are refused rather than trusted.
TEST(ZipResourceProvider, EntriesAreCheckedAgainstSizeCapCountAndCrc) {
    const std::string content(1000, 'z');
    {
        ZipResourceProvider zip(MakeZip({{"big.bin", content}}));
        // The cap is inclusive and applies at load time: 1000 bytes are refused at 999 and served
        // at 1000 by the same open provider.
        zip.SetMaxEntrySize(999);
        EXPECT_EQ(Load(zip, "big.bin"), std::nullopt);
        zip.SetMaxEntrySize(1000);
        EXPECT_EQ(Load(zip, "big.bin"), Bytes(content));
    }
    {
        // Far larger than its compressed form and than the first read: read whole as it grows.
        std::string large(300 * 1024, 'a');
        // A letter that changes every 97 bytes makes a lost, repeated or misplaced block visible,
        // which a run of one letter would hide.
        for (std::size_t i = 0; i < large.size(); i += 97) large[i] = static_cast<char>('a' + i % 26);
        ZipResourceProvider zip(MakeZip({{"large.bin", large}}));
        EXPECT_EQ(Load(zip, "large.bin"), Bytes(large));
    }
    struct Patch {
        const char* what;
        std::size_t offset;  // within the central directory header
        std::uint8_t value;
        bool store;
    };
    // The size 1000 is stored as E8 03 00 00 from offset 24. Setting the third byte to 0x7F
    // declares 8324072 bytes, and setting the first to 0x01 declares 769. Offsets 16 and 17 are
    // the low bytes of the checksum, tried on stored and on deflated data.
    const Patch patches[] = {
        {"declared size larger", 26, 0x7F, false},  // uncompressed size, third byte
        {"declared size smaller", 24, 0x01, false},
        {"crc", 16, 0x00, true},
        {"crc deflated", 17, 0x00, false},
    };
    for (const Patch& p : patches) {
        ByteArray bytes = MakeZip({{"big.bin", content}}, p.store);
        std::size_t at = Testing::CentralDirectoryOffset(bytes) + p.offset;
        // The checksum byte could already equal the patch value, and the archive would then stay
        // valid. Flipping bits in that case guarantees a change.
        if (bytes[at] == p.value) bytes[at] ^= 0x55;
        else bytes[at] = p.value;
        ZipResourceProvider zip(std::move(bytes));
        // The damaged directory entry does not stop the archive from opening; the mismatch has to
        // surface in Load.
        ASSERT_TRUE(zip.IsOpen()) << p.what;
        EXPECT_EQ(Load(zip, "big.bin"), std::nullopt) << p.what;
    }
}

} // namespace
} // namespace Quillora::Player
