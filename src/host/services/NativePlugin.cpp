/*
 * Connects the native plug-in, attribution, push messaging and social interfaces to their
 * process-wide slots, and answers for the local backends from service settings, locale variables,
 * uname and build macros. The push dependency check and social initialisation finish through the
 * loop, whereas the deferred app link is delivered inside the call. That link is shared by the
 * whole process, so it has to be set before it is fetched.
 */
#include "host/services/NativePlugin.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "host/services/Attribution.h"
#include "host/services/PlatformSlot.h"
#include "host/services/PushMessaging.h"
#include "host/services/ServiceSettings.h"
#include "host/services/Social.h"
#include "host/core/Loop.h"

#ifndef QUILLORA_VERSION_NAME
#define QUILLORA_VERSION_NAME "0.0"
#endif
#ifndef QUILLORA_BUILD_ID
// With neither macro defined, version name and build id are both "0.0"; a build that sets only the
// version gets it as its build id too.
#define QUILLORA_BUILD_ID QUILLORA_VERSION_NAME
#endif

namespace Host {

// ---- service slots ----

std::shared_ptr<NativePlugin> NativePlugin::Platform() { return PlatformSlot<NativePlugin, LocalNativePlugin>::Get(); }
void NativePlugin::SetPlatform(std::shared_ptr<NativePlugin> plugin) {
    PlatformSlot<NativePlugin, LocalNativePlugin>::Set(std::move(plugin));
}
std::shared_ptr<Attribution> Attribution::Platform() { return PlatformSlot<Attribution, LocalAttribution>::Get(); }
void Attribution::SetPlatform(std::shared_ptr<Attribution> service) {
    PlatformSlot<Attribution, LocalAttribution>::Set(std::move(service));
}
std::shared_ptr<PushMessaging> PushMessaging::Platform() {
    return PlatformSlot<PushMessaging, LocalPushMessaging>::Get();
}
void PushMessaging::SetPlatform(std::shared_ptr<PushMessaging> service) {
    PlatformSlot<PushMessaging, LocalPushMessaging>::Set(std::move(service));
}
std::shared_ptr<Social> Social::Platform() { return PlatformSlot<Social, LocalSocial>::Get(); }
void Social::SetPlatform(std::shared_ptr<Social> service) { PlatformSlot<Social, LocalSocial>::Set(std::move(service)); }

// ---- local backends ----

void LocalPushMessaging::CheckDependencies(StatusDone done) {
    Loop::Post([done = std::move(done)] {
        if (done) done(Available);
    });
}

namespace {
std::optional<std::string>& LaunchLink() {
    static std::optional<std::string> link;
    return link;
}
} // namespace

void LocalSocial::SetLaunchLink(std::optional<std::string> url) { LaunchLink() = std::move(url); }

void LocalSocial::Init(const std::string&, InitDone done) {
    // The callback captures a copy of initialized instead of this, so it does not go through the
    // LocalSocial object when it runs.
    Loop::Post([state = initialized, done = std::move(done)] {
        *state = true;
        // The flag is already true when done runs, so done can rely on it.
        if (done) done();
    });
}

// Calls done before returning, with none when no link was set. The link is not used up: a second
// fetch gives it again.
void LocalSocial::FetchDeferredAppLink(LinkDone done) {
    if (done) done(LaunchLink());
}

std::optional<std::string> LocalNativePlugin::GetInstallReferrer() {
    std::string referrer = ServiceSettings::Get(ServiceSettings::InstallReferrer);
    // An empty setting means no referrer, so callers get none and never an empty string.
    if (referrer.empty()) return std::nullopt;
    return referrer;
}

// For "zh_TW.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters from
// position 3 give "TW". "C" has no underscore and "de_.UTF-8" has an empty territory, so both give
// none.
std::optional<std::string> LocalNativePlugin::TerritoryOf(const std::string& locale) {
    std::size_t underscore = locale.find('_');
    if (underscore == std::string::npos) return std::nullopt;
    std::size_t end = locale.find_first_of(".@", underscore + 1);
    std::string territory = locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
    if (territory.empty()) return std::nullopt;
    // Plain ASCII ranges keep the test independent of the process locale. One other character
    // rejects the whole territory.
    for (char c : territory)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    return territory;
}

std::optional<std::string> LocalNativePlugin::GetCountryCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides, even without a territory: LC_ALL=C
        // with LANG=de_DE.UTF-8 gives none, not "DE".
        if (value && *value) return TerritoryOf(value);
    }
    return std::nullopt;
}

std::optional<std::string> LocalNativePlugin::GetDeviceName() {
    struct utsname names {};
    if (::uname(&names) != 0) return std::nullopt;
    // Gives for example "Linux x86_64".
    return std::string(names.sysname) + " " + names.machine;
}

std::optional<std::string> LocalNativePlugin::GetVersionName() { return std::string(BuildInfo::VersionName()); }

const char* BuildInfo::VersionName() { return QUILLORA_VERSION_NAME; }
const char* BuildInfo::BuildId() { return QUILLORA_BUILD_ID; }
bool BuildInfo::IsDevelopmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

} // namespace Host
