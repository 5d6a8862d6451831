#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/services/GamesService.h"
#include "resources/Record.h"

namespace Data {

// The content of the file "ug": a copy of the two device identifiers that survives a loss of the
// preference store.
struct UG {
    static constexpr const char* TypeName = "Data.UG";

    std::string u;  // the "uuid" value
    std::string g;  // the "guid" value
};
QUILLORA_RECORD(UG, UG::TypeName, u, g)

} // namespace Data

namespace Quillora::Player::Tellcore {

struct CredentialsSettings {
    // The app's id at the platform's games service; empty switches the sign-in off (this platform
    // has none).
    std::string gamesServiceId;
};

// The device's credentials at the server and the platform sign-in. Made first of all at start:
// it keeps the identifiers of the preference store and the file "ug" in step, and reads them.
// The identifiers are the account's user name and password at the server, so the preference
// file, "ug" and its backup are owner-only files in owner-only folders, and no identifier or
// player id is ever logged.
class CredentialsStore {
public:
    using Finished = std::function<void(const std::optional<std::string>& playerId)>;

    static constexpr const char* FileName = "ug";

    // The sign-in states recorded in the crash-report metadata.
    static constexpr const char* StateInitializing = "in";
    static constexpr const char* StateActivated = "pr";
    static constexpr const char* StateAuthenticating = "au";
    static constexpr const char* StateNoLocalUser = "ln";
    static constexpr const char* StateNotAuthenticated = "an";
    static constexpr const char* StateException = "ex";
    // A signed-in player is recorded by the first characters of its id only.
    static constexpr std::size_t PlayerIdPrefixLength = 4;

    explicit CredentialsStore(CredentialsSettings settings = {},
                              std::shared_ptr<Host::GamesService> games = Host::GamesService::Platform());

    const std::string& GetUuid() const { return uuid; }
    const std::string& GetGuid() const { return guid; }

    // Restores identifiers missing from the preference store from "ug", and writes "ug" when no
    // copy of it reads. A copy that reads is never rewritten.
    static void BackupUUID();
    // Takes every permission bit beyond owner-only from the files that hold the identifiers and
    // from the local data store's folder.
    static void RestrictFileModes();

    // Signs in to the games service; onFinished runs once, with the player id or with null.
    void AuthGPG(Finished onFinished);

private:
    CredentialsSettings settings;
    std::shared_ptr<Host::GamesService> games;
    std::string uuid;
    std::string guid;
};

} // namespace Quillora::Player::Tellcore
