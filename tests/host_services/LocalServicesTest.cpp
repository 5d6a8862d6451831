// The local stand-ins of the outside services: settings, device answers, crash reports, ads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "host/core/TestLoop.h"
#include "host/services/AdScript.h"
#include "host/services/CrashReporter.h"
#include "host/services/InterstitialAds.h"
#include "host/services/NativePlugin.h"
#include "host/services/Offerwall.h"
#include "host/services/RewardedVideo.h"
#include "host/services/ServiceSettings.h"
#include "support/TempDir.h"

namespace {

// The settings are shared by the whole process. Resetting on entry removes what earlier tests
// left, and resetting on exit, even after a failed ASSERT, keeps this test's values from later
// ones.
struct SettingsReset {
    SettingsReset() { Host::ServiceSettings::Reset(); }
    ~SettingsReset() { Host::ServiceSettings::Reset(); }
};

TEST(ServiceSettings, ReadsKeyValueLinesAndMissingFileMeansEverythingOff) {
    SettingsReset reset;
    Quillora::Testing::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it. The lines cover a comment, blanks and a carriage return around a pair, an empty
    // value, a line without an equals sign, an empty key, and a value that itself contains one:
    // the first equals sign splits.
    std::ofstream(dir / "services.cfg") << "# ad networks\n rewarded_video.game_id = 12345 \r\n"
                                           "offerwall.sdk_key=\nnot a pair\n=x\ninterstitial.unit = a=b\n";
    ASSERT_TRUE(Host::ServiceSettings::Load(dir / "services.cfg"));
    EXPECT_EQ(Host::ServiceSettings::Get(Host::ServiceSettings::RewardedVideoGameId), "12345");
    EXPECT_EQ(Host::ServiceSettings::Get(Host::ServiceSettings::OfferwallSdkKey), "");
    EXPECT_EQ(Host::ServiceSettings::Get(Host::ServiceSettings::InterstitialUnit), "a=b");
    EXPECT_EQ(Host::ServiceSettings::Get("not a pair"), "");
    EXPECT_FALSE(Host::ServiceSettings::Load(dir / "missing.cfg"));
    Host::ServiceSettings::Reset();
    // The variable now names a file that doesn't exist; a lookup after the reset still answers
    // with an empty string and doesn't fail.
    setenv(Host::ServiceSettings::FileVariable, (dir / "missing.cfg").c_str(), 1);
    EXPECT_EQ(Host::ServiceSettings::Get(Host::ServiceSettings::RewardedVideoGameId), "");
    // The environment outlives the test, so the variable must not stay set.
    unsetenv(Host::ServiceSettings::FileVariable);
}

TEST(LocalNativePlugin, CountryFromTheLocaleDeviceFromTheSystemNeverTheHostName) {
    using Host::LocalNativePlugin;
    // The territory is what follows the underscore, up to the encoding or the modifier. Without an
    // underscore, as in C or POSIX, there is none, and a line break after it doesn't count as one.
    EXPECT_EQ(LocalNativePlugin::TerritoryOf("de_DE.UTF-8"), "DE");
    EXPECT_EQ(LocalNativePlugin::TerritoryOf("sr_RS@latin"), "RS");
    EXPECT_EQ(LocalNativePlugin::TerritoryOf("C.UTF-8"), std::nullopt);
    EXPECT_EQ(LocalNativePlugin::TerritoryOf("POSIX"), std::nullopt);
    EXPECT_EQ(LocalNativePlugin::TerritoryOf("en_\n"), std::nullopt);
    LocalNativePlugin plugin;
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    // The name joins the system and the machine type, such as "Linux x86_64". The nodename field
    // of uname holds the host name, which must not appear in it.
    EXPECT_EQ(plugin.GetDeviceName(), std::string(names.sysname) + " " + names.machine);
    EXPECT_EQ(plugin.GetDeviceName()->find(names.nodename), std::string::npos);
    EXPECT_EQ(plugin.GetVersionName(), Host::BuildInfo::VersionName());
    SettingsReset reset;
    // A setting that is absent reads as an empty string from ServiceSettings; the plugin turns
    // that into no value at all.
    EXPECT_EQ(plugin.GetInstallReferrer(), std::nullopt);
    Host::ServiceSettings::Set(Host::ServiceSettings::InstallReferrer, "utm_source=test");
    EXPECT_EQ(plugin.GetInstallReferrer(), "utm_source=test");
}

// The first locale variable that is set decides; one without a territory gives no country, even
// when a later variable has one.
TEST(LocalNativePlugin, CountryCodeFromTheFirstSetLocaleVariable) {
    // Listed in order of precedence. The values array in the loop uses the same order, since both
    // are walked by one index.
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    // The text is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional records that the variable was unset, which differs from being set to an empty
    // string.
    for (const char* name : names) saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    struct Case {
        const char *all, *messages, *lang;
        std::optional<std::string> country;
    };
    // An empty variable counts as unset, so the second case moves on to de_AT. "C" does count as
    // set, so the fifth case stops there and ignores the GB in LANG.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "US"},
        {"", "de_AT.UTF-8", "en_US.UTF-8", "AT"},
        {"fr_CA", "de_AT.UTF-8", "en_US.UTF-8", "CA"},
        {nullptr, nullptr, "C.UTF-8", std::nullopt},
        {"C", nullptr, "en_GB.UTF-8", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    // One plugin serves all the cases, so the country has to be read from the environment at each
    // call.
    Host::LocalNativePlugin plugin;
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        // A null value unsets the variable, while an empty string sets it to nothing; the cases
        // need both states.
        for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(plugin.GetCountryCode(), c.country) << (c.lang ? c.lang : "no LANG");
    }
    for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

TEST(LocalCrashReporter, FatalSignalWritesTheMetadataIntoAReport) {
    Quillora::Testing::TempDir dir;
    // The signal has to kill a process, so a child takes it and the test runner survives to read
    // the report.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Host::LocalCrashReporter reporter;
        reporter.SetUserMetadata("ui", "menu");
        reporter.SetUserMetadata("userID", "u1");
        // The child leaves through _exit, which runs no destructors and flushes no inherited
        // buffers, so its copy of dir can't touch the directory the parent still reads. Codes 3
        // and 4 mean that the handlers were not installed or that raise returned; either way the
        // parent sees an ordinary exit and fails.
        if (!reporter.InstallSignalHandlers(dir / "reports")) ::_exit(3);
        ::raise(SIGSEGV);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The handler must not swallow the signal: the child still has to die from SIGSEGV once the
    // report is written.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal takes its course after the report";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // The report carries the child's process id in its name. The test doesn't create the reports
    // folder, so the reporter must.
    std::ifstream in(dir / ("reports/crash-" + std::to_string(child) + ".txt"));
    std::stringstream text;
    text << in.rdbuf();
    // The whole text is compared, which fixes the order too: build, metadata in the order it was
    // set, then the signal number.
    EXPECT_EQ(text.str(), std::string("build: ") + Host::BuildInfo::BuildId() + "\nui: menu\nuserID: u1\nsignal: " +
                              std::to_string(SIGSEGV) + "\n");
}

TEST(LocalCrashReporter, KeysAndValuesPastTheSlotsAreDropped) {
    Host::LocalCrashReporter reporter;
    // Four keys more than there are slots; the checks below expect k15 to be the last one kept,
    // the sixteenth.
    for (std::size_t i = 0; i < Host::LocalCrashReporter::MaxKeys + 4; ++i)
        reporter.SetUserMetadata("k" + std::to_string(i), std::string(i, 'v'));
    EXPECT_TRUE(reporter.GetUserMetadata("k15"));
    EXPECT_FALSE(reporter.GetUserMetadata("k16"));
    // With all slots taken, an existing key can still be given a new value, and one that is too
    // long is cut to the limit instead of refused.
    reporter.SetUserMetadata("k0", std::string(10000, 'x'));
    EXPECT_EQ(reporter.GetUserMetadata("k0")->size(), Host::LocalCrashReporter::MaxValueBytes);
}

// ---- local ads ----

struct Recorder : Host::RewardedVideo::Listener {
    // Holds one word per callback in order of arrival, so a test can compare a whole sequence at
    // once. The placement ids are left out.
    std::vector<std::string> events;
    void OnInitializationComplete() override { events.push_back("init"); }
    void OnInitializationFailed() override { events.push_back("init failed"); }
    void OnAdLoaded(const std::string&) override { events.push_back("loaded"); }
    void OnFailedToLoad(const std::string&) override { events.push_back("load failed"); }
    void OnShowStart(const std::string&) override { events.push_back("start"); }
    void OnShowClick(const std::string&) override { events.push_back("click"); }
    void OnShowComplete(const std::string&, Host::RewardedVideo::CompletionState s) override {
        events.push_back(s == Host::RewardedVideo::CompletionState::Completed ? "completed" : "skipped");
    }
    void OnShowFailure(const std::string&) override { events.push_back("show failed"); }
};

TEST(LocalAds, ScriptGivesEveryOutcome) {
    // The scripts come in pairs of synonyms for the two kinds of ad, such as skipped and closed,
    // and both words work for either. An empty script acts like completed.
    struct Case {
        const char* script;
        std::vector<std::string> video;
        std::vector<std::string> interstitial;
    } cases[] = {
        {"", {"init", "loaded", "start", "completed"}, {"loaded", "paid", "closed"}},
        {"completed", {"init", "loaded", "start", "completed"}, {"loaded", "paid", "closed"}},
        {"paid", {"init", "loaded", "start", "completed"}, {"loaded", "paid", "closed"}},
        {"skipped", {"init", "loaded", "start", "skipped"}, {"loaded", "closed"}},
        {"closed", {"init", "loaded", "start", "skipped"}, {"loaded", "closed"}},
        {"show_failed", {"init", "loaded", "show failed"}, {"loaded", "show failed"}},
        {"no_fill", {"init", "load failed"}, {"load failed"}},
        {"load_failed", {"init", "load failed"}, {"load failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SettingsReset reset;
        // The script is set before either ad is created.
        Host::ServiceSettings::Set(Host::ServiceSettings::AdScript, c.script);
        Host::TestLoop loop;
        auto recorder = std::make_shared<Recorder>();
        Host::LocalRewardedVideo video;
        video.Initialize("g", false, recorder);
        // Results arrive while the loop runs, not inside the call, so each request is followed by
        // a step.
        loop.Step();
        video.Load("rewardedVideo", recorder);
        loop.Step();
        // After no_fill or load_failed the last event is a failure, and showing is left out. The
        // initialization event has already arrived, so the list isn't empty here.
        if (recorder->events.back() == "loaded") video.Show("rewardedVideo", recorder);
        loop.Step(3);
        EXPECT_EQ(recorder->events, c.video);

        std::vector<std::string> events;
        auto ad = Host::LocalInterstitialNetwork().Create("unit");
        // The callbacks are given by position: paid, closed, show failed, loaded, load failed.
        // They write to events by reference, so it is declared before the ad and outlives it.
        ad->events = {[&] { events.push_back("paid"); }, [&] { events.push_back("closed"); },
                      [&] { events.push_back("show failed"); }, [&] { events.push_back("loaded"); },
                      [&] { events.push_back("load failed"); }};
        ad->Load();
        loop.Step();
        if (ad->IsLoaded()) ad->Show();
        loop.Step(3);
        EXPECT_EQ(events, c.interstitial);
    }
}

TEST(LocalAds, PlaceholderViewDecidesWhenInstalled) {
    Host::TestLoop loop;
    std::string shownTitle;
    // An installed view replaces the script: it gets a title and a callback, and the outcome is
    // whatever it passes back. Here it answers at once, inside the call.
    Host::AdPlaceholder::SetView([&](const std::string& title, std::function<void(Host::AdPlaceholder::Choice)> done) {
        shownTitle = title;
        done(Host::AdPlaceholder::Choice::Skip);
    });
    auto recorder = std::make_shared<Recorder>();
    Host::LocalRewardedVideo video;
    // The local video can be shown without being initialized or loaded first, so the list starts
    // with "start".
    video.Show("rewardedVideo", recorder);
    loop.Step(2);
    EXPECT_EQ(shownTitle, "rewarded video rewardedVideo");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "skipped"}));
    // The view refers to local variables of this test and must not outlast them. Removing it also
    // lets the offerwall below run to completion without being skipped.
    Host::AdPlaceholder::SetView(nullptr);

    auto wall = std::make_shared<Host::LocalOfferwall>();
    std::vector<std::string> events;
    wall->OnPlacementEvent([&](const std::string&, Host::Offerwall::PlacementEvent e, bool available) {
        // Each entry is the event's number, with a plus sign when content is available.
        events.push_back(std::to_string(static_cast<int>(e)) + (available ? "+" : ""));
    });
    wall->RequestContent("OfferWall");
    loop.Step();
    wall->ShowContent("OfferWall");
    loop.Step(2);
    // Completion has to be reported before dismissal, although its number is the higher one.
    EXPECT_EQ(events, (std::vector<std::string>{"0+", "3", "5", "4"})) << "request, shown, completed, dismissed";
}

} // namespace
