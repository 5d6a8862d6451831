#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/SaveData.h"

namespace Quillora::Player::Tellcore {

// The current save of the logged-in user for the chosen language, kept in the local file
// "<language>/save.data" (a deflate image of one Data.LocalSaveData in the local data store, with
// the previous good copy as ".backup"). Checkpoints come each time the story goes on past a wait
// for input, so they are batched: written two seconds after the last one, or at once when five
// have been put off in a row. Main thread only.
class LocalSaveStore {
public:
    using Action = std::function<void()>;

    static constexpr const char* FileSuffix = "/save.data";
    // Where older versions kept the one save; read as a fallback, never written.
    static constexpr const char* LegacyFileName = "save.data";
    // The story variable holding the reader's name; never stored.
    static constexpr const char* PlayerVariable = "player";
    static constexpr const char* LoadErrorMessage = "Unable to load save data ";
    static constexpr const char* NoSaveDataWarning = "No save data to write the checkpoint into";
    static constexpr float DeferSeconds = 2.0f;
    static constexpr float MaxFrameSeconds = 0.2f;  // a stalled frame counts for no more
    static constexpr int MaxDeferrals = 5;          // the next deferral writes at once

    LocalSaveStore() = default;

    // Writes a pending checkpoint first (its completion action is dropped), then reads the file of
    // this language: the file, its backup, the legacy file, else a fresh record. A record restored
    // from a backup is stored again at once. The record's userId becomes userId.
    void Load(const std::string& userId, const std::string& language);

    std::shared_ptr<SaveData> GetSaveData() const { return record ? record->data : nullptr; }
    bool HasNickname() const;

    // Makes the save the record's and stores it at once with its own variables.
    void SetSaveData(std::shared_ptr<SaveData> save);
    // Takes the server's save only when there is none yet or it names another episode or chapter.
    void ApplyServerSave(std::shared_ptr<SaveData> save);
    // Records a checkpoint at a command. A deferred one at the command already recorded does
    // nothing (onDone is not run either).
    void SetCommandId(std::optional<std::string> commandId, bool deferred, Action onDone);
    // Batched write: two seconds after the last call, or at once on the sixth call in a row.
    void WriteDeferred(Action onDone);
    // Counts down a pending deferred write; dt is clamped to 0..0.2 s.
    void Tick(float dt);
    // Checkpoint write: the engine's live variables go into the save, and the record is stored.
    void Write();

    const std::optional<std::string>& FileName() const { return fileName; }
    std::shared_ptr<Data::LocalSaveData> Record() const { return record; }
    bool IsArmed() const { return timer > 0; }

private:
    void Store();
    void Disarm();
    void EnsureRecord();

    std::optional<std::string> fileName;
    std::shared_ptr<Data::LocalSaveData> record;
    int deferrals = 0;
    float timer = -1;
    Action pendingAction;
};

} // namespace Quillora::Player::Tellcore
