/*
 * Copies a save by way of serialized bytes and settles the store after an upload. Both copy
 * functions turn an exception into an empty result, so callers must test what they get.
 */
#include "UploadedSave.h"

#include <exception>
#include <string>

#include "host/core/Log.h"
#include "resources/BinarySerializer.h"

namespace Quillora::Player::Tellcore {

std::optional<ByteArray> SnapshotForUpload(const SaveData& save) {
    BinarySerializer::WriteOptions plain;
    plain.compression = BinarySerializer::Compression::None;
    try {
        return BinarySerializer::Serialize(save, plain);
    } catch (const std::exception& e) {
        Host::Log::Warning(std::string("The uploaded save could not be copied: ") + e.what());
        return std::nullopt;
    }
}

std::shared_ptr<SaveData> RestoreSnapshot(const ByteArray& snapshot) {
    try {
        return BinarySerializer::Deserialize<SaveData>(snapshot);
    } catch (const std::exception& e) {
        Host::Log::Warning(std::string("The uploaded save could not be copied: ") + e.what());
        return nullptr;
    }
}

void KeepAfterUpload(LocalSaveStore& store, const std::shared_ptr<SaveData>& uploaded) {
    // An armed store is ticked until its deferred write is no longer pending, all within this
    // call.
    if (store.IsArmed()) {
        while (store.IsArmed()) store.Tick(LocalSaveStore::MaxFrameSeconds);
    } else if (uploaded && uploaded == store.GetSaveData()) {
        // The test compares pointers, not contents: if the store has been given another save
        // object since, nothing is stored here.
        store.SetSaveData(uploaded);
    }
}

} // namespace Quillora::Player::Tellcore
