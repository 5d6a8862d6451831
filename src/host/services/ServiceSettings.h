#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Host {

// Keys and ids of the outside services (ad networks, attribution, social), read once from a
// settings file at start: one "key = value" a line, "#" starts a comment line. A missing or empty
// value switches that service off. Values are configuration, possibly secret: nothing here logs
// them. Main thread only.
class ServiceSettings {
public:
    // QUILLORA_SERVICES_FILE names the file; otherwise "services.cfg" in the persistent data folder.
    static constexpr const char* FileVariable = "QUILLORA_SERVICES_FILE";
    static constexpr const char* DefaultFileName = "services.cfg";

    static constexpr const char* PackageId = "app.package_id";
    static constexpr const char* AttributionDevKey = "attribution.dev_key";
    static constexpr const char* SocialAppId = "social.app_id";
    static constexpr const char* OfferwallSdkKey = "offerwall.sdk_key";
    static constexpr const char* InterstitialAppId = "interstitial.app_id";
    static constexpr const char* InterstitialUnit = "interstitial.unit";
    static constexpr const char* SegmentedInterstitialUnit = "interstitial.segmented_unit";
    static constexpr const char* RewardedVideoGameId = "rewarded_video.game_id";
    static constexpr const char* InstallReferrer = "native.install_referrer";
    // How the local ad backends end every load and show (see AdScript).
    static constexpr const char* AdScript = "ads.script";

    static constexpr const char* DefaultPackageId = "com.quillora.sample";

    // The value of a key; empty when it is not set. Reads the file at the first call.
    static std::string Get(std::string_view key);
    // Reads a settings file in place of everything known so far; false when it cannot be read.
    static bool Load(const std::string& path);
    // Parses settings text (the file's content) in place of everything known so far.
    static void Parse(std::string_view text);
    // Tests and tools: set one value, or forget everything (the file is read again next time).
    static void Set(std::string_view key, std::string value);
    static void Reset();

private:
    static std::optional<std::map<std::string, std::string, std::less<>>>& Values();
};

} // namespace Host
