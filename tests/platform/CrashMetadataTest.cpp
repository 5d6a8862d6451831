// Crash-report metadata and device information over the platform stand-ins.
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/Utf.h"
#include "host/services/CrashReporter.h"
#include "host/services/NativePlugin.h"
#include "platform/AndroidDeviceInfo.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Player::Tellcore {
namespace {

// Installs its fake as the process-wide crash reporter for the length of one test. The member
// initializer runs before the constructor body, so SetPlatform receives a live object, and the
// destructor clears it even when a test ends early.
struct FakeReporter {
    std::shared_ptr<Host::FakeCrashReporter> reporter = std::make_shared<Host::FakeCrashReporter>();
    FakeReporter() { Host::CrashReporter::SetPlatform(reporter); }
    ~FakeReporter() { Host::CrashReporter::SetPlatform(nullptr); }
};

TEST(CrashMetadata, SettersStoreTheirKeysCutLongValuesAndNeverSplitACodePoint) {
    FakeReporter fake;
    CrashMetadata::SetUi("menu");
    // A missing ad is written as an empty string rather than skipped, so a previous ad would not
    // linger in the report.
    CrashMetadata::SetAd(std::nullopt);
    CrashMetadata::SetSuspend("p1");
    CrashMetadata::SetSignInState("au");
    CrashMetadata::SetUserId("u-42");
    CrashMetadata::SetPushState("rd");
    // Comparing the whole map also shows that no extra key was written, and pins key names that
    // differ from the setter names.
    EXPECT_EQ(fake.reporter->values, (std::map<std::string, std::string, std::less<>>{
                                         {"ui", "menu"}, {"ad", ""}, {"suspend", "p1"}, {"gpg", "au"}, {"userID", "u-42"},
                                         {"firebase", "rd"}}));
    CrashMetadata::SetUi("settings");
    EXPECT_EQ(fake.reporter->values["ui"], "settings");

    // The limit is 1024 UTF-16 units, though the values are UTF-8 bytes. The emoji takes four
    // bytes but two units: after 1023 letters it would cross the limit and is dropped whole,
    // leaving 1023; after 1022 it ends exactly at 1024, and just the "y" is cut.
    struct Case {
        std::string value;
        std::size_t units;  // UTF-16 units kept
    } cases[] = {
        {std::string(1500, 'x'), 1024},
        {std::string(1024, 'x'), 1024},
        {std::string(1023, 'x') + "\xF0\x9F\x98\x80" "y", 1023},  // the pair would end at 1025
        {std::string(1022, 'x') + "\xF0\x9F\x98\x80" "y", 1024},
        {std::string(600, 'x') + std::string(300, '\xC3') , 900},   // ill-formed bytes count one each
    };
    for (const auto& c : cases) {
        CrashMetadata::Set("k", c.value);
        const std::string& stored = fake.reporter->values["k"];
        // The prefix check holds for a cut at any length, even zero; the unit count after it fixes
        // where the cut falls.
        EXPECT_EQ(stored, c.value.substr(0, stored.size())) << "a prefix of the value";
        EXPECT_EQ(static_cast<std::size_t>(Host::Utf::Utf16Length(stored)), c.units);
    }
}

TEST(CrashMetadata, ThrowingReporterNeverReachesTheCaller) {
    FakeReporter fake;
    fake.reporter->throws = true;
    Host::LogCapture log;
    CrashMetadata::SetUi("x");
    CrashMetadata::SetAd("ua");
    CrashMetadata::Set("userID", std::string(2000, 'u'));
    // The fake counts a call even when it throws, so three means each setter still reached the
    // reporter after the earlier failures.
    EXPECT_EQ(fake.reporter->calls, 3);
    EXPECT_TRUE(log.Entries().empty()) << "nothing is logged";
}

TEST(CrashMetadata, LocalReporterRendersTheReportAtEachSet) {
    auto local = std::make_shared<Host::LocalCrashReporter>();
    Host::CrashReporter::SetPlatform(local);
    CrashMetadata::SetUi("menu");
    CrashMetadata::SetUserId("a\nb");
    CrashMetadata::SetUi("shop");
    std::string report(local->Report());
    // Setting "ui" again replaces its line instead of adding one, and the line break in the user
    // id becomes a space so that each entry keeps to one line. Get still returns the value
    // unaltered.
    EXPECT_EQ(report, std::string("build: ") + Host::BuildInfo::BuildId() + "\nui: shop\nuserID: a b\n");
    EXPECT_EQ(CrashMetadata::Get("userID"), "a\nb");
    Host::CrashReporter::SetPlatform(nullptr);
}

TEST(AndroidDeviceInfo, AnswersComeFromThePluginAtEveryCall) {
    auto plugin = std::make_shared<Host::FakeNativePlugin>();
    Host::NativePlugin::SetPlatform(plugin);
    EXPECT_EQ(AndroidDeviceInfo::GetCountryCode(), std::nullopt) << "a null answer is passed on";
    plugin->countryCode = "DE";
    plugin->deviceName = "Linux x86_64";
    plugin->versionName = "0.1";
    EXPECT_EQ(AndroidDeviceInfo::GetCountryCode(), "DE");
    EXPECT_EQ(AndroidDeviceInfo::GetDeviceName(), "Linux x86_64");
    EXPECT_EQ(AndroidDeviceInfo::GetVersionName(), "0.1");
    plugin->countryCode = "FR";
    EXPECT_EQ(AndroidDeviceInfo::GetCountryCode(), "FR") << "nothing is kept";
    plugin->fails = true;
    // Plugin failures pass through to the caller here, unlike the reporter failures that
    // CrashMetadata swallows.
    EXPECT_THROW(AndroidDeviceInfo::GetDeviceName(), std::runtime_error);
    EXPECT_THROW(AndroidDeviceInfo::GetVersionName(), std::runtime_error);
    Host::NativePlugin::SetPlatform(nullptr);
}

} // namespace
} // namespace Quillora::Player::Tellcore
