/*
 * Keeps named byte arrays on disk, compressed and checksummed. Saving goes through SaveFile, which
 * turns a current file that still unpacks into the backup and then writes the packed data in its
 * place. Loading goes through LoadFile, which unpacks the file and can fall back to that backup.
 * GetPath turns a rejected name into an empty path, which both treat as failure.
 */
#include "resources/LocalDataStore.h"

#include <zlib.h>

#include <algorithm>

#include "host/core/ByteOrder.h"
#include "host/storage/Storage.h"
#include "resources/Inflate.h"
#include "resources/ResourceProvider.h"
#include "resources/TextEncoding.h"

namespace Quillora::Player {
namespace {

// A deflate match yields at most 258 bytes and costs at least 2 bits, which is 1032 bytes per
// input byte. With the slack Unpack adds, a 10-byte payload may announce at most 10384 bytes.
constexpr std::size_t MaxDeflateRatio = 1032;

// Does no bounds check; the caller must have at + 4 bytes in place.
void Put32(ByteArray& out, std::size_t at, std::uint32_t v) { Host::ByteOrder::WriteU32LE(out.data() + at, v); }

// Signed, so a length above 0x7FFFFFFF comes out negative and Unpack can reject it.
std::int32_t Get32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::int32_t>(Host::ByteOrder::ReadU32LE(d.data() + at));
}

} // namespace

std::string LocalDataStore::GetDataFolder() {
    return ResourceProvider::JoinPath(Host::Storage::PersistentDataPath(), FolderName);
}

std::string LocalDataStore::GetPath(const std::string& name) {
    if (!Host::Storage::IsSafeRelativeName(name)) return {};
    return ResourceProvider::JoinPath(GetDataFolder(), name);
}

// DeflateRaw leaves room for the header, so it is filled in afterwards without copying the
// payload. 100 bytes that deflate to 40 give a 52-byte file with 40 at offset 0, 100 at 4 and the
// CRC at 8.
ByteArray LocalDataStore::Pack(std::span<const std::uint8_t> data) {
    ByteArray out = DeflateRaw(data, HeaderSize);
    Put32(out, 4, static_cast<std::uint32_t>(data.size()));
    Put32(out, 8, static_cast<std::uint32_t>(crc32_z(0L, data.data(), data.size())));
    Put32(out, 0, static_cast<std::uint32_t>(out.size() - HeaderSize));
    return out;
}

std::optional<ByteArray> LocalDataStore::Unpack(std::span<const std::uint8_t> file) {
    if (file.size() < HeaderSize) return std::nullopt;
    std::int32_t payloadLength = Get32(file, 0);
    std::int32_t dataLength = Get32(file, 4);
    auto crc = static_cast<std::uint32_t>(Get32(file, 8));
    if (payloadLength < 0 || dataLength < 0) return std::nullopt;
    auto payload = static_cast<std::size_t>(payloadLength);
    auto size = static_cast<std::size_t>(dataLength);
    // Bytes behind the payload are tolerated and ignored; only a payload longer than the file is
    // refused.
    if (payload > file.size() - HeaderSize) return std::nullopt;
    // A data length the payload cannot inflate to is a lie; never allocate for it.
    if (size > MaxDataSize || size > payload * MaxDeflateRatio + 64) return std::nullopt;

    // The buffer grows with what the payload really inflates to; a stream that goes on past the
    // announced length, or ends before it, is damaged.
    std::optional<ByteArray> inflated = Inflate(file.subspan(HeaderSize, payload), -15, size, size);
    if (!inflated || inflated->size() != size) return std::nullopt;
    // Taken over the inflated data, as in Pack, so it also catches damage that leaves the length
    // right.
    if (static_cast<std::uint32_t>(crc32_z(0L, inflated->data(), inflated->size())) != crc) return std::nullopt;
    return inflated;
}

std::optional<ByteArray> LocalDataStore::LoadFile(const std::string& name, bool allowBackup) {
    std::string path = GetPath(name);
    if (path.empty()) return std::nullopt;
    // A file that reads but does not unpack falls through to the backup just like a missing one.
    if (std::optional<ByteArray> file = Host::Storage::ReadFile(path)) {
        if (std::optional<ByteArray> data = Unpack(*file)) return data;
    }
    if (!allowBackup) return std::nullopt;
    // Passing false ends the recursion after one step, so a backup of the backup is never looked
    // for.
    return LoadFile(name + BackupSuffix, false);
}

bool LocalDataStore::SaveFile(const std::string& name, std::span<const std::uint8_t> data, bool keepBackup,
                              Host::FileModes modes) {
    std::string path = GetPath(name);
    if (path.empty()) return false;
    // Only a version that unpacks may replace the backup; a damaged one is overwritten below, and
    // the older good backup survives. The check must not fall back itself, or a good backup would
    // vouch for a damaged current file.
    if (keepBackup && LoadFile(name, false)) {
        // The valid current version becomes the backup (replacing the older backup in one step).
        if (!Host::Storage::MoveFile(path, path + BackupSuffix)) return false;
    }
    // Written to a temporary file and renamed over the target, so a crash leaves no partial file.
    return Host::Storage::ReplaceFile(path, Pack(data), modes);
}

std::optional<ByteArray> LocalDataStore::Read(const std::string& name) { return LoadFile(name, true); }

std::optional<std::string> LocalDataStore::ReadText(const std::string& name) {
    std::optional<ByteArray> data = Read(name);
    if (!data) return std::nullopt;
    return TextEncoding::DecodeUtf8(data->data(), data->size());
}

bool LocalDataStore::Write(const std::string& name, const std::optional<ByteArray>& data) {
    // A later read gives an empty array, so absent and empty data cannot be told apart.
    if (!data) return SaveFile(name, {}, true);
    return SaveFile(name, *data, true);
}

// A ByteArray converts equally well to the optional and the span overload; without this exact
// match such calls would be ambiguous.
bool LocalDataStore::Write(const std::string& name, const ByteArray& data) { return SaveFile(name, data, true); }

bool LocalDataStore::Write(const std::string& name, std::span<const std::uint8_t> data) {
    return SaveFile(name, data, true);
}

bool LocalDataStore::WriteText(const std::string& name, const std::string& text) {
    return SaveFile(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), true);
}

} // namespace Quillora::Player
