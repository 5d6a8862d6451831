#pragma once

// What the save store keeps around a save upload: the copy of the save as it was sent, and the
// store's save once the server has answered. The controller's upload uses these; they are apart
// so a killed process and the benchmarks run the very same steps.

#include <memory>
#include <optional>

#include "app/LocalSaveStore.h"
#include "app/SaveData.h"
#include "resources/ByteArray.h"

namespace Quillora::Player::Tellcore {

// The save as it is sent, as plain bytes; nothing (logged) when it cannot be written.
std::optional<ByteArray> SnapshotForUpload(const SaveData& save);

// The snapshot as a save object of its own; null (logged) when it cannot be read.
std::shared_ptr<SaveData> RestoreSnapshot(const ByteArray& snapshot);

// The store once the server accepted an upload. A checkpoint still waiting for its deferred write
// is written now, with the engine's variables, so the stored command never runs ahead of its
// variables; otherwise the store's own save object (never another, older one) is stored again.
void KeepAfterUpload(LocalSaveStore& store, const std::shared_ptr<SaveData>& uploaded);

} // namespace Quillora::Player::Tellcore
