#include "app/AppRecords.h"

#include "app/CredentialsStore.h"
#include "app/LocalUserSettings.h"
#include "app/SaveData.h"
#include "resources/Record.h"

namespace Quillora::Player::Tellcore {

void RegisterAppRecords() {
    static const bool registered = [] {
        RegisterRecords<SaveData, Data::LocalSaveData>();  // SaveData.h
        RegisterRecords<LocalUserSettings>();              // LocalUserSettings.h
        RegisterRecords<Data::UG>();                       // CredentialsStore.h
        return true;
    }();
    (void)registered;
}

} // namespace Quillora::Player::Tellcore
