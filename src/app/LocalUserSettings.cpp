#include "app/LocalUserSettings.h"

#include "app/AppRecords.h"
#include "resources/BinaryValue.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Player::Tellcore {
namespace {

// Older files store the auto-mode speed as "autoSpeed"; the typed read skips that name, so it is
// taken from the neutral tree of the same image when the file has no "autoModeSpeed".
void ReadLegacyAutoSpeed(std::span<const std::uint8_t> image, LocalUserSettings& settings) {
    BinaryValue root = BinarySerializer::Deserialize(image);
    if (root.Find("autoModeSpeed")) return;
    const BinaryValue* speed = root.Find(LocalUserSettings::LegacyAutoSpeedName);
    if (!speed) return;
    if (const float* f = speed->AsFloat()) settings.autoModeSpeed = *f;
    else if (const std::int32_t* i = speed->AsInt()) settings.autoModeSpeed = static_cast<float>(*i);
}

} // namespace

std::shared_ptr<LocalUserSettings> LocalUserSettings::FromImage(std::span<const std::uint8_t> image) {
    std::shared_ptr<LocalUserSettings> settings = ReadRecordImage<LocalUserSettings>(image);
    if (settings) ReadLegacyAutoSpeed(image, *settings);
    return settings;
}

std::shared_ptr<LocalUserSettings> LocalUserSettings::Read(const std::string& fileName) {
    StoredRecord<LocalUserSettings> stored = ReadStoredRecord<LocalUserSettings>(fileName);
    std::shared_ptr<LocalUserSettings> settings = std::move(stored.record);
    if (settings) ReadLegacyAutoSpeed(stored.image, *settings);
    if (!settings) settings = std::make_shared<LocalUserSettings>();
    settings->fileName = fileName;
    return settings;
}

bool LocalUserSettings::Write() const { return WriteStoredRecord(fileName, *this); }

} // namespace Quillora::Player::Tellcore
