#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/storage/Storage.h"
#include "resources/BinarySerializer.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Player::Tellcore {

// Registers the records the app stores (save data, user settings, device identifiers) with the
// record registry. Idempotent; every reader and writer below calls it.
void RegisterAppRecords();

// Reads one image whose root is a T. A type name the registry does not know is read as a fresh T,
// so files written under an older name still load. Null (and the reason in *error) when the image
// cannot be read or its root is no T.
template <class T>
std::shared_ptr<T> ReadRecordImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr) {
    RegisterAppRecords();
    BinarySerializer::ReadOptions options;
    options.typeResolver = [](const std::string&) { return RecordInstance::New<T>(); };
    std::string last;
    options.onError = [&last](const std::string& message) { last = message; };
    try {
        std::shared_ptr<T> record = BinarySerializer::Deserialize<T>(bytes, options);
        if (!record && error) *error = last.empty() ? std::string("the image holds no record of its type") : last;
        return record;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

// Where a stored record was found.
enum class StoredCopy { None, Current, Backup };

template <class T>
struct StoredRecord {
    std::shared_ptr<T> record;  // null when neither copy reads
    StoredCopy copy = StoredCopy::None;
    ByteArray image;            // the image it was read from
    std::string error;          // why the last copy found did not read
};

// Reads a record stored in the local data store: the file, and when its frame or its image does
// not read, the backup copy. A file whose frame checks but whose image is damaged so never hides
// the good backup.
template <class T>
StoredRecord<T> ReadStoredRecord(const std::string& name) {
    StoredRecord<T> result;
    for (StoredCopy which : {StoredCopy::Current, StoredCopy::Backup}) {
        std::string file = which == StoredCopy::Current ? name : name + LocalDataStore::BackupSuffix;
        std::optional<ByteArray> bytes = LocalDataStore::LoadFile(file, false);
        if (!bytes) continue;
        if ((result.record = ReadRecordImage<T>(*bytes, &result.error))) {
            result.copy = which;
            result.image = std::move(*bytes);
            result.error.clear();
            break;
        }
    }
    return result;
}

// The deflate image of a record, or nothing when it cannot be written.
template <class T>
std::optional<ByteArray> WriteRecordImage(const T& record) {
    RegisterAppRecords();
    BinarySerializer::WriteOptions options;
    options.compression = BinarySerializer::Compression::Deflate;
    try {
        return BinarySerializer::Serialize(record, options);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Stores a record's deflate image in the local data store (the previous good copy becomes the
// backup); false on any failure.
template <class T>
bool WriteStoredRecord(const std::string& name, const T& record, Host::FileModes modes = {}) {
    std::optional<ByteArray> image = WriteRecordImage(record);
    return image && LocalDataStore::SaveFile(name, *image, true, modes);
}

} // namespace Quillora::Player::Tellcore
