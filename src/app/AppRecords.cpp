#include "app/AppRecords.h"

#include "app/CredentialsStore.h"
#include "app/LocalUserSettings.h"
#include "app/SaveData.h"
#include "resources/Record.h"

using Quillora::Player::EngineSettings;
using Quillora::Player::RecordBuilder;
using Quillora::Player::Tellcore::LocalUserSettings;
using Quillora::Player::Tellcore::SaveData;

QUILLORA_RECORD(SaveData, SaveData::TypeName, nickName, episodeId, chapterId, commandId, variables, variablesInit)
QUILLORA_RECORD(Data::LocalSaveData, Data::LocalSaveData::TypeName, userId, data)
QUILLORA_RECORD(Data::UG, Data::UG::TypeName, u, g)
// The engine's four settings are stored as members of the user settings record itself.
QUILLORA_RECORD_DESCRIBE(LocalUserSettings, LocalUserSettings::TypeName, [](RecordBuilder<LocalUserSettings>& builder) {
    builder.Field<float>("mainVolume", &EngineSettings::mainVolume)
        .Field<float>("textBackgroundAlpha", &EngineSettings::textBackgroundAlpha)
        .Field<float>("autoModeSpeed", &EngineSettings::autoModeSpeed)
        .Field<bool>("textAnimation", &EngineSettings::textAnimation)
        .Field("language", &LocalUserSettings::language)
        .Field("lastAskedForReviewTime", &LocalUserSettings::lastAskedForReviewTime)
        .Field("userReviewedAsPerfect", &LocalUserSettings::userReviewedAsPerfect);
})

namespace Quillora::Player::Tellcore {

void RegisterAppRecords() {
    // The declarations above register when this file's objects are initialised; calling this
    // keeps them linked into every program that reads or writes the app's files.
    static const bool registered = RecordRegistry::Find(typeid(Data::LocalSaveData)) != nullptr;
    (void)registered;
}

} // namespace Quillora::Player::Tellcore
