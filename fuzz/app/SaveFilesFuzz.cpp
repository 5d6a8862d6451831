// The app's own files are read back at every start and may have been damaged on disk: a save, the
// user settings and the identifier copy, as bare images and inside their stored frame.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/AppRecords.h"
#include "app/CredentialsStore.h"
#include "app/LocalUserSettings.h"
#include "app/SaveData.h"
#include "resources/LocalDataStore.h"

namespace {

using namespace Quillora::Player;
using namespace Quillora::Player::Tellcore;

void ReadAll(std::span<const std::uint8_t> image) {
    if (auto save = ReadRecordImage<Data::LocalSaveData>(image)) {
        if (save->data) (void)save->data->Compare(save->data.get());
    }
    (void)LocalUserSettings::FromImage(image);
    (void)ReadRecordImage<Data::UG>(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    ReadAll(bytes);
    if (auto unpacked = LocalDataStore::Unpack(bytes)) ReadAll(*unpacked);
    return 0;
}
