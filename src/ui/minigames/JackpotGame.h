#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Random.h"
#include "ui/minigames/Jackpot.h"

namespace Host {
class AudioMixer;
class Camera;
} // namespace Host

namespace Quillora::Player::Particles {
class ParticleEffect;
} // namespace Quillora::Player::Particles

namespace Quillora::Player::UI {

// Where the slot machine draws and sounds.
struct JackpotGameSettings {
    int renderLayer = 11;
    float cameraDepth = 30; // above the menu layer
    Host::Vec2 referenceResolution{1080, 1920};
    Host::AudioMixer* mixer = nullptr; // the main mixer when null
};

// The slot machine on screen: its own camera and canvas, generated art, reels, glows, chest, coins
// and stars as particle effects, music and sound effects, the tap area, the exit and sound buttons
// and the back key. It sits on an object that stays active; the machine's canvas and camera are
// shown while the machine is. Each frame it runs the machine and shows what the machine's state
// says.
class JackpotGame : public Host::Component {
public:
    // Object names under the machine, for taps in tests and previews.
    static constexpr const char* RootName = "Jackpot";
    static constexpr const char* MachineName = "Machine";
    static constexpr const char* TapAreaName = "TapArea";
    static constexpr const char* ExitName = "ExitBtn";
    static constexpr const char* MuteName = "MuteBtn";
    static constexpr const char* UnmuteName = "UnmuteBtn";
    static constexpr const char* PointsName = "PointsText";
    static constexpr const char* WinPointsName = "WinPoints";
    // The symbols of the strip, in order: the names the server's prize symbols use.
    static constexpr std::array<std::string_view, 8> SymbolNames{"cherry", "heart", "lemon", "rabbit",
                                                                 "vorlex", "kun", "chan", "seven"};

    JackpotGame();
    ~JackpotGame() override;

    Jackpot& Machine() { return *machine; }
    Host::Camera* GetCamera() const { return camera; }
    Host::GameObject* MachineObject() const { return machineObject; }
    // The coin and star effects while they run (null otherwise).
    Particles::ParticleEffect* Coins() const { return coins.get(); }
    Particles::ParticleEffect* Stars() const { return stars.get(); }
    // Brings the scene up to the machine's state now (each frame does it after all updates).
    void Present();

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend JackpotGame* CreateJackpotGame(Host::GameObject*, Host::Random&, const JackpotGameSettings&);
    struct Scene;
    void Build(Host::Random& random, const JackpotGameSettings& settings);
    void PresentEffect(std::unique_ptr<Particles::ParticleEffect>& effect, bool active, bool playing, int emitter,
                       Host::GameObject* parent, float dt);

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Jackpot> machine;
    Host::GameObject* machineObject = nullptr;
    Host::Camera* camera = nullptr;
    std::unique_ptr<Particles::ParticleEffect> coins;
    std::unique_ptr<Particles::ParticleEffect> stars;
};

// Builds the slot machine under `parent` (a root object when null), hidden until it is started,
// and registers it in MinigameRegistry under "slot". The shell registers it this way and starts
// it through the registry. Random draws (symbols, reel speeds, particles) come from `random`,
// which must outlive the machine. Destroying the returned component's object unregisters it.
JackpotGame* CreateJackpotGame(Host::GameObject* parent, Host::Random& random, const JackpotGameSettings& settings = {});

} // namespace Quillora::Player::UI
