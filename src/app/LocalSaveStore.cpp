/*
 * Holds one save record in memory and decides when it goes to its file. Load picks the file and
 * must come first, because without a file name nothing is written. WriteDeferred arms a timer that
 * Tick counts down, and Write then copies the engine's variables into the save. Each path to the
 * file ends in Store, which also cancels whatever was pending.
 */
#include "app/LocalSaveStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/AppRecords.h"
#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "player/engine/Engine.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Player::Tellcore {
namespace {

std::shared_ptr<Data::LocalSaveData> ReadSave(const std::string& name, StoredCopy* copy) {
    StoredRecord<Data::LocalSaveData> stored = ReadStoredRecord<Data::LocalSaveData>(name);
    if (!stored.record && !stored.error.empty()) Host::Log::Error(LocalSaveStore::LoadErrorMessage + stored.error);
    if (copy) *copy = stored.copy;
    return stored.record;
}

void StripPlayer(std::optional<SaveData::Variables>& variables) {
    if (variables) variables->erase(LocalSaveStore::PlayerVariable);
}

} // namespace

void LocalSaveStore::Load(const std::string& userId, const std::string& language) {
    // Must run while fileName and record still belong to the previous language, or the checkpoint
    // would land in the wrong file.
    if (timer > 0) Write();
    // Write returns early when there is no file name yet and leaves the timer armed, so it is
    // cleared here as well.
    Disarm();
    record.reset();
    fileName = language + FileSuffix;

    // A language name that would leave the data folder names no file: nothing is read (not even
    // the legacy save) and nothing will be stored.
    StoredCopy copy = StoredCopy::None;
    if (!LocalDataStore::GetPath(*fileName).empty()) {
        record = ReadSave(*fileName, &copy);
        // Passing null keeps copy describing the language file, which the restore step below
        // relies on.
        if (!record) record = ReadSave(LegacyFileName, nullptr);
    }
    if (!record) record = std::make_shared<Data::LocalSaveData>();
    // Set before the Store below, so a restored record is written with the new user id.
    record->userId = userId;

    if (copy == StoredCopy::Backup) {
        // The current file is missing or damaged and the backup is good: the damaged file goes
        // (storing over it would make it the backup) and the good record becomes current again.
        Host::Storage::DeleteFile(LocalDataStore::GetPath(*fileName));
        Store();
    }
}

bool LocalSaveStore::HasNickname() const {
    std::shared_ptr<SaveData> save = GetSaveData();
    // An empty nickname counts as one; only an absent value does not.
    return save && save->nickName.has_value();
}

void LocalSaveStore::EnsureRecord() {
    if (!record) record = std::make_shared<Data::LocalSaveData>();
}

void LocalSaveStore::SetSaveData(std::shared_ptr<SaveData> save) {
    EnsureRecord();
    record->data = std::move(save);
    // Store and not Write, which would replace the save's variables with the engine's live ones.
    Store();
}

void LocalSaveStore::ApplyServerSave(std::shared_ptr<SaveData> save) {
    if (!save) return;
    std::shared_ptr<SaveData> current = GetSaveData();
    // At the same episode and chapter the local save wins, with its own command id, whatever else
    // differs.
    if (current && current->episodeId == save->episodeId && current->chapterId == save->chapterId) return;
    SetSaveData(std::move(save));
}

void LocalSaveStore::SetCommandId(std::optional<std::string> commandId, bool deferred, Action onDone) {
    std::shared_ptr<SaveData> save = GetSaveData();
    if (!save) {
        Host::Log::Warning(NoSaveDataWarning);
        // The action runs even though nothing was recorded, so a caller waiting for it can go on.
        if (onDone) onDone();
        return;
    }
    if (deferred && save->commandId == commandId) return;
    save->commandId = std::move(commandId);
    if (deferred) {
        WriteDeferred(std::move(onDone));
        return;
    }
    Write();
    if (onDone) onDone();
}

void LocalSaveStore::WriteDeferred(Action onDone) {
    // Calls one to five raise the count to 5 and only arm the timer; the sixth makes it 6 and
    // writes.
    if (++deferrals > MaxDeferrals) {
        Write();
        if (onDone) onDone();
        return;
    }
    timer = DeferSeconds;
    // Replaces the action of an earlier deferral, which is then never run.
    pendingAction = std::move(onDone);
}

void LocalSaveStore::Tick(float dt) {
    if (!(timer > 0)) return;
    // A NaN would pass through clamp and make the timer fire at once, so it counts as no time. A
    // stall of 5 s counts as 0.2 s, so the wait lasts about ten frames at least.
    timer -= std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, MaxFrameSeconds);
    if (timer > 0) return;
    // Taken out first because Write disarms and would clear it. It runs last, so a deferral it
    // starts stays armed.
    Action action = std::exchange(pendingAction, {});
    Write();
    if (action) action();
}

void LocalSaveStore::Write() {
    if (!fileName) return;
    std::shared_ptr<SaveData> save = GetSaveData();
    if (!save) {
        Host::Log::Warning(NoSaveDataWarning);
        Disarm();
        return;
    }
    const Engine::VariableMap& live = Engine::Variables();
    // Replaces the whole map, so variables the engine no longer has vanish from the save.
    save->variables.emplace(live.begin(), live.end());
    Store();
}

void LocalSaveStore::Disarm() {
    deferrals = 0;
    timer = -1;
    pendingAction = nullptr;
}

void LocalSaveStore::Store() {
    if (!fileName) return;
    Disarm();
    if (record->data) {
        // Strips the save held in memory, not a copy for the file; the engine's own variables keep
        // the name.
        StripPlayer(record->data->variables);
        StripPlayer(record->data->variablesInit);
    }
    // A failed store is not reported: the record stays current and the next write tries again.
    WriteStoredRecord(*fileName, *record);
}

} // namespace Quillora::Player::Tellcore
