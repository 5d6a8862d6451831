/*
 * Registers the app's stored record types with the record registry, so that the image readers and
 * writers can call it first without caring who came before.
 */
#include "app/AppRecords.h"

#include "app/CredentialsStore.h"
#include "app/LocalUserSettings.h"
#include "app/SaveData.h"
#include "app/SessionCache.h"
#include "player/story/StoryRecords.h"
#include "resources/Record.h"

namespace Quillora::Player::Tellcore {

void RegisterAppRecords() {
    // A local static is initialised once, even when threads race here, so repeated calls register
    // nothing twice.
    static const bool registered = [] {
        RegisterRecords<SaveData, Data::LocalSaveData>();  // SaveData.h
        RegisterRecords<LocalUserSettings>();              // LocalUserSettings.h
        RegisterRecords<Data::UG>();                       // CredentialsStore.h
        RegisterStoryRecords();                            // the story record inside "drama.dat"
        RegisterRecords<Data::DramaData, Data::I18NData>(); // SessionCache.h
        return true;
    }();
    (void)registered;
}

} // namespace Quillora::Player::Tellcore
