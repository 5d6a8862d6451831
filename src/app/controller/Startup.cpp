/*
 * Keeps the process-wide online services and the active scene's name, and runs the start sequence.
 * Setup sets the frame rate and hands LoadScenes to the routine host, which makes the scenes in
 * turn and then calls launch. EngineServicesInitializer works apart from that sequence and starts
 * whichever services are current.
 */
#include "Startup.h"

#include <exception>

#include "host/core/Log.h"
#include "host/core/Time.h"
#include "platform/RoutineHost.h"

namespace Quillora::Player::Tellcore {

namespace {
std::shared_ptr<OnlineServices>& CurrentServices() {
    static std::shared_ptr<OnlineServices> services;
    return services;
}
std::string& ActiveSceneName() {
    static std::string name;
    return name;
}
} // namespace

std::shared_ptr<OnlineServices> OnlineServices::Current() {
    // A reference to the shared slot, so the fallback made here is kept and later calls see its
    // state. After SetCurrent(nullptr) the next call makes a fresh, uninitialized one.
    auto& services = CurrentServices();
    if (!services) services = std::make_shared<NoOnlineServices>();
    return services;
}

void OnlineServices::SetCurrent(std::shared_ptr<OnlineServices> services) { CurrentServices() = std::move(services); }

void NoOnlineServices::Initialize(Done done) {
    // Set before done runs, so a callback that asks for the state already sees Initialized.
    state = State::Initialized;
    Host::Log::Info("Online services: none on this platform");
    if (done) done(std::nullopt);
}

void EngineServicesInitializer::Start() {
    auto services = OnlineServices::Current();
    if (services->GetState() != OnlineServices::State::Uninitialized) return;
    // A failure can come as an error text or as an exception; both end in the log.
    try {
        services->Initialize([](std::optional<std::string> error) {
            if (error) Host::Log::Error("Online services failed to start: " + *error);
        });
    } catch (const std::exception& e) {
        Host::Log::Error(std::string("Online services failed to start: ") + e.what());
    }
}

void Init::Setup(std::vector<BuildScene> further, std::function<void()> launch) {
    // The window's swap interval stays as configured; only the pacing target matters here.
    Host::Time::SetTargetFrameRate(FrameRate);
    RoutineHost::Start(LoadScenes(std::move(further), std::move(launch)));
}

// The parameters are taken by value because the routine lives on across frames after Setup has
// returned.
Host::Routine Init::LoadScenes(std::vector<BuildScene> further, std::function<void()> launch) {
    for (const BuildScene& scene : further) {
        if (scene.isLoaded && scene.isLoaded()) continue;
        if (scene.load) scene.load();
        co_await Host::NextFrame();  // a scene is made in one frame and seen there in the next
        // A scene without an isLoaded test counts as there after its frame. If the test still says
        // no, the active name stays as it was and the loop goes on.
        if (!scene.isLoaded || scene.isLoaded()) ActiveSceneName() = scene.name;
    }
    if (launch) launch();
}

const std::string& Init::ActiveScene() { return ActiveSceneName(); }

} // namespace Quillora::Player::Tellcore
