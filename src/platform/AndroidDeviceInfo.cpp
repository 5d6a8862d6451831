#include "platform/AndroidDeviceInfo.h"

#include "host/services/NativePlugin.h"

namespace Quillora::Player::Tellcore {

// The plug-in handle is held only for the call and released when it returns or throws.
std::optional<std::string> AndroidDeviceInfo::GetCountryCode() { return Host::NativePlugin::Platform()->GetCountryCode(); }

std::optional<std::string> AndroidDeviceInfo::GetDeviceName() { return Host::NativePlugin::Platform()->GetDeviceName(); }

std::optional<std::string> AndroidDeviceInfo::GetVersionName() { return GetPackageInfo().versionName; }

AndroidDeviceInfo::PackageInfo AndroidDeviceInfo::GetPackageInfo() {
    return {Host::NativePlugin::Platform()->GetVersionName()};
}

} // namespace Quillora::Player::Tellcore
