#pragma once

#include <optional>
#include <string>

namespace Quillora::Player::Tellcore {

// Questions about the device and the app, answered by the app's native plug-in at every call
// (nothing is kept). Errors of the plug-in reach the caller. Main thread only.
class AndroidDeviceInfo {
public:
    // The app's package information, as far as the system uses it.
    struct PackageInfo {
        std::optional<std::string> versionName;
    };

    static std::optional<std::string> GetCountryCode();
    static std::optional<std::string> GetDeviceName();
    static std::optional<std::string> GetVersionName();
    static PackageInfo GetPackageInfo();
};

} // namespace Quillora::Player::Tellcore
