#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/storage/Storage.h"
#include "resources/ByteArray.h"

namespace Quillora::Player {

// The small files the app keeps for itself, under the persistent data folder's "usrdata"
// subfolder. Each file is a 12-byte header (payload length, data length, CRC-32 of the data; 32-bit
// little-endian) and the data as a raw deflate stream. Every write keeps the previous valid version
// as the same name plus ".backup", which reads fall back to. Reads give nothing and writes false on
// any failure; names may hold subfolders but never leave the store's folder.
class LocalDataStore {
public:
    static constexpr const char* FolderName = "usrdata";
    static constexpr const char* BackupSuffix = ".backup";
    static constexpr std::size_t HeaderSize = 12;
    // A stored file never unpacks into more than this.
    static constexpr std::size_t MaxDataSize = 256u * 1024 * 1024;

    static std::optional<ByteArray> Read(const std::string& name);
    // The data as UTF-8 (a byte-order mark is kept).
    static std::optional<std::string> ReadText(const std::string& name);
    // Nothing is stored as an empty array.
    static bool Write(const std::string& name, const std::optional<ByteArray>& data);
    static bool Write(const std::string& name, const ByteArray& data);
    static bool Write(const std::string& name, std::span<const std::uint8_t> data);
    static bool WriteText(const std::string& name, const std::string& text);

    static std::optional<ByteArray> LoadFile(const std::string& name, bool allowBackup);
    // modes: of the new file and of the folders made for it (the backup keeps the old file's).
    static bool SaveFile(const std::string& name, std::span<const std::uint8_t> data, bool keepBackup,
                         Host::FileModes modes = {});

    static std::string GetDataFolder();
    // The full path of a stored file; empty for a name that is empty or would leave the folder.
    static std::string GetPath(const std::string& name);

    static ByteArray Pack(std::span<const std::uint8_t> data);
    static std::optional<ByteArray> Unpack(std::span<const std::uint8_t> file);

    // The names other parts of the app know these operations by.
    static std::optional<ByteArray> LoadBytes(const std::string& name) { return Read(name); }
    static bool SaveBytes(const std::string& name, const std::optional<ByteArray>& data) { return Write(name, data); }
};

using UserDataStore = LocalDataStore;

} // namespace Quillora::Player
