#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "player/engine/EngineSettings.h"
#include "resources/Record.h"

namespace Quillora::Player::Tellcore {

// The reader's own choices that survive restarts: the language, the state of the store-review
// prompt and the engine settings the settings screen edits. The record itself is the engine's
// settings record. Stored as a deflate image in the local data store ("cfg.dat").
struct LocalUserSettings : EngineSettings {
    static constexpr const char* TypeName = "Quillora.Player.Tellcore.LocalUserSettings";
    static constexpr const char* FileName = "cfg.dat";
    // Earlier files name the auto-mode speed this way; it is read, and written as autoModeSpeed.
    static constexpr const char* LegacyAutoSpeedName = "autoSpeed";

    std::optional<std::string> language;       // as the server lists it; null until chosen
    std::int32_t lastAskedForReviewTime = 0;   // seconds since 1970-01-01 UTC
    bool userReviewedAsPerfect = false;

    // The stored settings under that name, or the defaults; never null. Remembers the name.
    static std::shared_ptr<LocalUserSettings> Read(const std::string& fileName);
    // The settings an image holds (older type names and the older speed name too), or null.
    static std::shared_ptr<LocalUserSettings> FromImage(std::span<const std::uint8_t> image);
    // Stores the settings under the name they were read from; true when the file was stored.
    bool Write() const;

    const std::string& StoredName() const { return fileName; }

private:
    std::string fileName;  // not stored
};
// The engine's four settings are stored as members of the user settings record itself.
QUILLORA_RECORD_DESCRIBE(LocalUserSettings, LocalUserSettings::TypeName,
                         [](::Quillora::Player::RecordBuilder<LocalUserSettings>& builder) {
                             builder.Field<float>("mainVolume", &EngineSettings::mainVolume)
                                 .Field<float>("textBackgroundAlpha", &EngineSettings::textBackgroundAlpha)
                                 .Field<float>("autoModeSpeed", &EngineSettings::autoModeSpeed)
                                 .Field<bool>("textAnimation", &EngineSettings::textAnimation)
                                 .Field("language", &LocalUserSettings::language)
                                 .Field("lastAskedForReviewTime", &LocalUserSettings::lastAskedForReviewTime)
                                 .Field("userReviewedAsPerfect", &LocalUserSettings::userReviewedAsPerfect);
                         })

} // namespace Quillora::Player::Tellcore
