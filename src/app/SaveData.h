#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "resources/Record.h"

namespace Quillora::Player::Tellcore {

// Where the reader stands in a story and the values of its story variables: the engine keeps no
// resumable state of its own, so this record is what a save, an upload and a restart carry.
struct SaveData {
    static constexpr const char* TypeName = "Quillora.Player.Tellcore.SaveData";
    using Variables = std::map<std::string, std::string>;

    std::optional<std::string> nickName;   // the name the reader chose; null until one is set
    std::optional<std::string> episodeId;
    std::optional<std::string> chapterId;  // within the episode
    std::optional<std::string> commandId;  // command or jump block to resume at; null: chapter start
    std::optional<Variables> variables;    // story variables at the resume point
    std::optional<Variables> variablesInit; // story variables as they stood when the chapter began

    // Same place and name: command, chapter, episode and nickname equal, ignoring letter case.
    // The variables take no part.
    bool Compare(const SaveData* other) const;
    bool Compare(const std::shared_ptr<SaveData>& other) const { return Compare(other.get()); }
};

QUILLORA_RECORD(SaveData, SaveData::TypeName, nickName, episodeId, chapterId, commandId, variables, variablesInit)

// Ordinal comparison of two texts that ignores letter case (simple Unicode case mapping).
bool EqualsIgnoreCase(const std::optional<std::string>& a, const std::optional<std::string>& b);

} // namespace Quillora::Player::Tellcore

namespace Data {

// The root of a local save file.
struct LocalSaveData {
    static constexpr const char* TypeName = "Data.LocalSaveData";

    std::optional<std::string> userId;  // the server's id of the owner; stored, never read back
    std::shared_ptr<Quillora::Player::Tellcore::SaveData> data;  // null in a fresh record
};
QUILLORA_RECORD(LocalSaveData, LocalSaveData::TypeName, userId, data)

} // namespace Data
