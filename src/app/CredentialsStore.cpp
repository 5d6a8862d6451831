#include "app/CredentialsStore.h"

#include <exception>
#include <utility>

#include "app/AppRecords.h"
#include "app/DeviceIdentity.h"
#include "host/core/Utf.h"
#include "host/storage/Prefs.h"
#include "host/storage/Storage.h"
#include "platform/CrashMetadata.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Player::Tellcore {
namespace {

// The first characters of a player id (UTF-16 units), the whole id when it is shorter.
std::string ClampStr(const std::string& id) {
    std::u16string units = Host::Utf::ToUtf16(id);
    if (units.size() <= CredentialsStore::PlayerIdPrefixLength) return id;
    units.resize(CredentialsStore::PlayerIdPrefixLength);
    return Host::Utf::ToUtf8(units);
}

} // namespace

CredentialsStore::CredentialsStore(CredentialsSettings settings, std::shared_ptr<Host::GamesService> games)
    : settings(std::move(settings)), games(games ? std::move(games) : Host::GamesService::Platform()) {
    RestrictFileModes();
    BackupUUID();
    uuid = DeviceIdentity::GetOrCreateUuid();
    guid = DeviceIdentity::GetOrCreateGuid();
    if (!this->settings.gamesServiceId.empty()) {
        CrashMetadata::SetSignInState(StateInitializing);
        this->games->Activate();
        CrashMetadata::SetSignInState(StateActivated);
    }
}

void CredentialsStore::RestrictFileModes() {
    // The data folder itself is made owner-only when it is created; an existing one is left as it
    // is, since it may be a folder the user named and shares. The files are owner-only either way.
    const Host::FileModes modes = Host::Storage::Private;
    Host::Storage::RestrictMode(Host::Prefs::FilePath(), modes.file);
    Host::Storage::RestrictMode(LocalDataStore::GetDataFolder(), modes.folder);
    std::string file = LocalDataStore::GetPath(FileName);
    Host::Storage::RestrictMode(file, modes.file);
    Host::Storage::RestrictMode(file + LocalDataStore::BackupSuffix, modes.file);
}

void CredentialsStore::BackupUUID() {
    std::shared_ptr<Data::UG> stored;
    try {
        stored = ReadStoredRecord<Data::UG>(FileName).record;
        if ((DeviceIdentity::GetUuid().empty() || DeviceIdentity::GetGuid().empty()) && stored &&
            !stored->u.empty() && !stored->g.empty()) {
            Host::Prefs::SetString(DeviceIdentity::UuidKey, stored->u);
            Host::Prefs::SetString(DeviceIdentity::GuidKey, stored->g);
            Host::Prefs::Save();
        }
    } catch (const std::exception&) {
        // A damaged copy restores nothing; missing identifiers are made anew below.
    }
    // A copy that reads is never rewritten, even one that restores nothing; one whose frame or
    // image is damaged could never restore anything, so it is made again.
    if (stored) return;
    Data::UG copy{DeviceIdentity::GetOrCreateUuid(), DeviceIdentity::GetOrCreateGuid()};
    WriteStoredRecord(FileName, copy, Host::Storage::Private);
}

void CredentialsStore::AuthGPG(Finished onFinished) {
    // Exactly one answer, whatever the service does with its completion.
    auto answered = std::make_shared<bool>(false);
    auto finish = [answered, onFinished = std::move(onFinished)](const std::optional<std::string>& id) {
        if (std::exchange(*answered, true)) return;
        if (onFinished) onFinished(id);
    };
    if (settings.gamesServiceId.empty()) {
        finish(std::nullopt);
        return;
    }
    CrashMetadata::SetSignInState(StateAuthenticating);
    if (!games->HasLocalUser()) {
        CrashMetadata::SetSignInState(StateNoLocalUser);
        finish(std::nullopt);
        return;
    }
    if (games->IsAuthenticated()) {
        if (std::string id = games->UserId(); !id.empty()) {
            CrashMetadata::SetSignInState(ClampStr(id));
            finish(id);
            return;
        }
    }
    try {
        games->Authenticate([games = games, finish](bool success) {
            std::string id = success ? games->UserId() : std::string();
            if (!id.empty()) {
                CrashMetadata::SetSignInState(ClampStr(id));
                finish(id);
            } else {
                CrashMetadata::SetSignInState(StateNotAuthenticated);
                finish(std::nullopt);
            }
        });
    } catch (const std::exception&) {
        CrashMetadata::SetSignInState(StateException);
        finish(std::nullopt);
    }
}

} // namespace Quillora::Player::Tellcore
