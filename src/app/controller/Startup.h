#pragma once

// Start-up once the first scene runs: the engine's online services, the frame pacing, the
// further scenes of the build one a frame, then the launch of the app controller.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace Quillora::Player::Tellcore {

// The engine's online services (achievements, cloud saves and the like). This platform has none:
// the default backend only logs and reports itself initialised.
class OnlineServices {
public:
    enum class State { Uninitialized, Initializing, Initialized };
    using Done = std::function<void(std::optional<std::string> error)>;
    virtual ~OnlineServices() = default;
    virtual State GetState() const = 0;
    // Starts the initialisation; done comes on the main thread with an error text or nothing.
    virtual void Initialize(Done done) = 0;

    static std::shared_ptr<OnlineServices> Current();
    static void SetCurrent(std::shared_ptr<OnlineServices> services); // null: the logging backend
};

class NoOnlineServices : public OnlineServices {
public:
    State GetState() const override { return state; }
    void Initialize(Done done) override;

private:
    State state = State::Uninitialized;
};

// Carried by a scene loaded at start: starts the online services when its scene starts, unless
// they are already initialising or initialised. A failure is logged; nothing waits for it.
class EngineServicesInitializer : public Host::Component {
public:
    void Start() override;
};

// A scene of the build after the first: how to tell it is there and how to make it.
struct BuildScene {
    std::string name;
    std::function<bool()> isLoaded;
    std::function<void()> load;
};

class Init {
public:
    static constexpr int FrameRate = 30;

    // Sets the frame pacing, then runs LoadScenes on the routine host (never stopped).
    static void Setup(std::vector<BuildScene> further, std::function<void()> launch);
    // Makes each further scene not yet there, in build order, one a frame, each becoming the
    // active scene once it is there; then launches. With nothing to make it launches at once.
    static Host::Routine LoadScenes(std::vector<BuildScene> further, std::function<void()> launch);
    // The scene made last (empty while the first scene is the active one).
    static const std::string& ActiveScene();
};

} // namespace Quillora::Player::Tellcore
