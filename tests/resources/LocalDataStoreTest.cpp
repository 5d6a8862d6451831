/*
 * Checks the stored-file layer from both ends: what the store reads back after its own writes, and
 * what it makes of files altered behind its back. FileAt and Overwrite reach the raw bytes on disk
 * through Host::Storage, so a test can damage a current file while its backup stays whole. Pack
 * and Unpack are also tested in memory, where the 12-byte header is taken apart field by field.
 * The tests share one data folder under the persistent data path, so each uses file names of its
 * own.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <unistd.h>

#include <filesystem>

#include "host/storage/Storage.h"
#include "resources/LocalDataStore.h"
#include "resources/LocalDirResourceProvider.h"
#include "support/AllocationLimit.h"

namespace Quillora::Player {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Returns the raw stored bytes, header included, without unpacking them. A missing file gives an
// empty vector, so write the file before indexing into the result.
Bytes FileAt(const std::string& name) { return Host::Storage::ReadFile(LocalDataStore::GetPath(name)).value_or(Bytes{}); }

// The return type must be void because ASSERT_TRUE returns from the function on failure. That
// leaves only this helper; the calling test runs on.
void Overwrite(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(Host::Storage::ReplaceFile(LocalDataStore::GetPath(name), bytes));
}

TEST(LocalDataStore, WritesReadBackAndKeepTheLastValidVersion) {
    EXPECT_TRUE(LocalDataStore::Write("store/a.dat", B("first")));
    EXPECT_EQ(LocalDataStore::Read("store/a.dat"), B("first"));
    EXPECT_TRUE(LocalDataStore::Write("store/a.dat", B("second")));
    // With false, LoadFile answers for the named file alone. Read would fall back to the backup
    // and hide which of the two files held the data.
    EXPECT_EQ(LocalDataStore::LoadFile("store/a.dat", false), B("second"));
    EXPECT_EQ(LocalDataStore::LoadFile("store/a.dat.backup", false), B("first"));

    // A damaged current file falls back to the backup, and the next write leaves the backup alone.
    Bytes file = FileAt("store/a.dat");
    // Flipping one bit of the last byte damages the payload but leaves the header and the file
    // length as they were.
    file.back() ^= 0x01;
    Overwrite("store/a.dat", file);
    EXPECT_EQ(LocalDataStore::Read("store/a.dat"), B("first"));
    // The current file is damaged at this point. Moving it over the backup would lose "first", the
    // last version that can still be read.
    EXPECT_TRUE(LocalDataStore::Write("store/a.dat", B("third")));
    EXPECT_EQ(LocalDataStore::LoadFile("store/a.dat.backup", false), B("first"));
    EXPECT_EQ(LocalDataStore::Read("store/a.dat"), B("third"));

    EXPECT_TRUE(fs::is_directory(fs::path(LocalDataStore::GetDataFolder()) / "store"));
    EXPECT_EQ(LocalDataStore::GetDataFolder(), Host::Storage::PersistentDataPath() + "/usrdata");
}

TEST(LocalDataStore, EmptyAndMissingData) {
    EXPECT_TRUE(LocalDataStore::Write("empty.dat", Bytes{}));
    EXPECT_EQ(LocalDataStore::Read("empty.dat"), Bytes{});
    // Writing nullopt stores an empty file, so it reads back as empty data. Only a name that was
    // never written, or one that is refused, reads as nullopt.
    EXPECT_TRUE(LocalDataStore::Write("null.dat", std::nullopt));
    EXPECT_EQ(LocalDataStore::Read("null.dat"), Bytes{});
    EXPECT_TRUE(LocalDataStore::WriteText("text.dat", ""));
    EXPECT_EQ(LocalDataStore::Read("text.dat"), Bytes{});
    EXPECT_EQ(LocalDataStore::ReadText("text.dat"), "");
    // The mark survives both ways: the store's text form doesn't strip it, unlike
    // ResourceProvider::DecodeText. The \xBF escape ends before "hi" because h is not a hex digit.
    EXPECT_TRUE(LocalDataStore::WriteText("bom.dat", "\xEF\xBB\xBFhi"));
    EXPECT_EQ(LocalDataStore::ReadText("bom.dat"), "\xEF\xBB\xBFhi");
    EXPECT_EQ(LocalDataStore::Read("never-written.dat"), std::nullopt);
    EXPECT_EQ(LocalDataStore::ReadText("never-written.dat"), std::nullopt);
    EXPECT_EQ(LocalDataStore::Read(""), std::nullopt);
    EXPECT_FALSE(LocalDataStore::Write("", B("x")));

    EXPECT_TRUE(LocalDataStore::SaveBytes("alias.dat", B("via alias")));
    EXPECT_EQ(UserDataStore::LoadBytes("alias.dat"), B("via alias"));
}

TEST(LocalDataStore, FileFormat) {
    Bytes data = B("hello hello hello hello");
    Bytes file = LocalDataStore::Pack(data);
    // Reads a 32-bit little-endian header field, so the bytes 18 00 00 00 give 24.
    auto get = [&](std::size_t at) {
        return std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) | (std::uint32_t(file[at + 2]) << 16) |
               (std::uint32_t(file[at + 3]) << 24);
    };
    // The header holds three fields: the payload length at 0, the unpacked length at 4 and the CRC
    // of the unpacked data at 8. The payload length leaves out the 12 header bytes.
    EXPECT_EQ(get(0), file.size() - 12);
    EXPECT_EQ(get(4), data.size());
    EXPECT_EQ(get(8), crc32_z(0, data.data(), data.size()));
    // The payload is a raw deflate stream.
    Bytes inflated(data.size());
    z_stream z{};
    // Negative window bits tell zlib to expect no zlib header or trailer; with plain 15 it would
    // reject this stream. The zeroed z selects zlib's default allocators.
    inflateInit2(&z, -15);
    z.next_in = file.data() + 12;
    z.avail_in = static_cast<uInt>(file.size() - 12);
    z.next_out = inflated.data();
    z.avail_out = static_cast<uInt>(inflated.size());
    // The output buffer has exactly the size of the data, so Z_STREAM_END also shows that the
    // stream holds no more than that.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    inflateEnd(&z);
    EXPECT_EQ(inflated, data);

    Bytes empty = LocalDataStore::Pack({});
    // Bytes 4 to 11 are the data length and the CRC, and the CRC-32 of no bytes is 0.
    EXPECT_EQ(Bytes(empty.begin() + 4, empty.begin() + 12), Bytes(8, 0));
    EXPECT_EQ(LocalDataStore::Unpack(empty), Bytes{});
}

TEST(LocalDataStore, InvalidFilesReadAsMissing) {
    const Bytes data = B("payload payload payload");
    const Bytes good = LocalDataStore::Pack(data);
    // Copies the valid file and replaces one byte, so each case differs from a readable file in a
    // single place.
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes flipped = good;
    // Offset 14 is the third payload byte, just past the 12-byte header.
    flipped[14] ^= 0x10;
    Bytes longer = good;
    longer.push_back(0);
    // The data is 23 bytes long, so the two length cases at offset 4 claim 24 and 22. Offsets 3
    // and 7 are the top bytes of the two length fields: 0x80 there sets the sign bit, while 0x7F
    // claims more than two billion bytes. Each length must be checked before it is used to read or
    // allocate.
    const Case cases[] = {
        {"cut short by one byte", Bytes(good.begin(), good.end() - 1)},
        {"flipped payload bit", flipped},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 11)},
        {"wrong crc", with(8, static_cast<std::uint8_t>(good[8] ^ 1))},
        {"negative payload length", with(3, 0x80)},
        {"payload beyond the file", with(0, static_cast<std::uint8_t>(good[0] + 1))},
        {"data length too large", with(4, static_cast<std::uint8_t>(good[4] + 1))},
        {"data length too small", with(4, static_cast<std::uint8_t>(good[4] - 1))},
        {"huge data length", with(7, 0x7F)},
        {"negative data length", with(7, 0x80)},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalDataStore::Unpack(c.file), std::nullopt) << c.what;
    EXPECT_EQ(LocalDataStore::Unpack(longer), data);  // trailing bytes are ignored

    // The second write moves data into the backup. The loop then damages only the current file, so
    // Read must return data in every round.
    ASSERT_TRUE(LocalDataStore::Write("invalid.dat", data));
    ASSERT_TRUE(LocalDataStore::Write("invalid.dat", B("newer")));
    for (const Case& c : cases) {
        Overwrite("invalid.dat", c.file);
        EXPECT_EQ(LocalDataStore::LoadFile("invalid.dat", false), std::nullopt) << c.what;
        EXPECT_EQ(LocalDataStore::Read("invalid.dat"), data) << c.what;
    }
}

TEST(LocalDataStore, NamesNeverLeaveTheFolder) {
    // A valid stored file just outside the folder must stay unreachable.
    std::string outside = Host::Storage::PersistentDataPath() + "/outside.dat";
    ASSERT_TRUE(Host::Storage::ReplaceFile(outside, LocalDataStore::Pack(B("secret"))));
    // The explicit length 3 keeps the embedded NUL; without it the name would end at "x". In
    // "a/../../outside.dat" the first ".." only cancels "a", and the second one leaves the folder.
    const std::string names[] = {"../outside.dat", "a/../../outside.dat", outside, "..", std::string("x\0y", 3), "/tmp/x"};
    for (const std::string& name : names) {
        EXPECT_EQ(LocalDataStore::GetPath(name), "") << name;
        EXPECT_EQ(LocalDataStore::Read(name), std::nullopt) << name;
        EXPECT_FALSE(LocalDataStore::Write(name, B("overwrite"))) << name;
    }
    // The file must still hold its first content, which shows that no refused Write reached it.
    EXPECT_EQ(LocalDataStore::Unpack(*Host::Storage::ReadFile(outside)), B("secret"));
}

// A file larger than the memory the process may have reads as missing, through the store and
// through a folder provider alike.
TEST(LocalDataStore, AFileTooLargeForMemoryReadsAsMissing) {
    // Write the name only once: a second write would leave a valid backup, and Read would return
    // that instead of nullopt.
    ASSERT_TRUE(LocalDataStore::Write("huge.dat", B("small for now")));
    std::string path = LocalDataStore::GetPath("huge.dat");
    // Growing a file with truncate adds a hole, so on a file system with sparse files the 64 GiB
    // take up almost no disk space. The ll suffix is needed because 64 << 30 overflows an int.
    ASSERT_EQ(::truncate(path.c_str(), 64ll << 30), 0);
    Testing::AllocationLimit limit(1024u * 1024 * 1024);
    EXPECT_EQ(LocalDataStore::Read("huge.dat"), std::nullopt);
    auto provider = std::make_shared<LocalDirResourceProvider>(LocalDataStore::GetDataFolder());
    bool answered = false;
    // Becomes true only if the callback runs before LoadData returns and receives nullopt.
    ResourceProvider::LoadData(provider, "huge.dat", [&](std::optional<ByteArray> bytes) { answered = !bytes; });
    EXPECT_TRUE(answered);
    ::truncate(path.c_str(), 0);
}

} // namespace
} // namespace Quillora::Player
