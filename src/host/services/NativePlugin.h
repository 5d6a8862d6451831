#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Host {

// What the app's own native plug-in answers about the device and the install. Every answer may be
// none; calls may throw. Main thread only.
class NativePlugin {
public:
    virtual ~NativePlugin() = default;
    virtual std::optional<std::string> GetInstallReferrer() = 0;
    virtual std::optional<std::string> GetCountryCode() = 0;
    virtual std::optional<std::string> GetDeviceName() = 0;
    virtual std::optional<std::string> GetVersionName() = 0;

    static std::shared_ptr<NativePlugin> Platform();
    static void SetPlatform(std::shared_ptr<NativePlugin> plugin);
};

// Linux: the install referrer from the service settings (none by default), the country code from
// the locale's territory, the device name from the system and machine names (never the host
// name), the version name from the build.
class LocalNativePlugin : public NativePlugin {
public:
    std::optional<std::string> GetInstallReferrer() override;
    std::optional<std::string> GetCountryCode() override;
    std::optional<std::string> GetDeviceName() override;
    std::optional<std::string> GetVersionName() override;

    // The territory of a locale name ("de_DE.UTF-8@euro" gives "DE"); none without one.
    static std::optional<std::string> TerritoryOf(const std::string& locale);
};

// Scripted answers; fails makes every call throw.
class FakeNativePlugin : public NativePlugin {
public:
    std::optional<std::string> referrer, countryCode, deviceName, versionName;
    bool fails = false;
    int referrerCalls = 0;

    std::optional<std::string> GetInstallReferrer() override {
        ++referrerCalls;
        return Answer(referrer);
    }
    std::optional<std::string> GetCountryCode() override { return Answer(countryCode); }
    std::optional<std::string> GetDeviceName() override { return Answer(deviceName); }
    std::optional<std::string> GetVersionName() override { return Answer(versionName); }

private:
    std::optional<std::string> Answer(const std::optional<std::string>& value) const {
        if (fails) throw std::runtime_error("the native plug-in is not available");
        return value;
    }
};

// What the build knows about itself.
struct BuildInfo {
    static const char* VersionName();
    // Version name, build type and the source revision when the build knew it.
    static const char* BuildId();
    // Builds without optimisation-only settings (no NDEBUG) count as development builds.
    static bool IsDevelopmentBuild();
};

} // namespace Host
