#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "player/particles/Particle.h"
#include "player/particles/ParticleBundle.h"
#include "player/particles/ParticleRenderer.h"
#include "player/particles/ParticleSpawner.h"
#include "player/particles/ParticleSystemSettings.h"

namespace Quillora::Player::Particles {

class ParticleEmitter;
class ParticleSequence;

// One running effect: its scene object, its spawners, its live particles and its renderer.
// Particles are values in one vector reused frame after frame; spawners are shared.
class ParticleEffect final : public SpawnCallback {
public:
    static constexpr const char* ObjectName = "particles";

    // Starts the emitter `emitterId` under `parent` (null: a root object) with the current settings.
    ParticleEffect(int emitterId, std::shared_ptr<const ParticleAssets> assets, Host::GameObject* parent,
                   const ParticleSystemSettings& settings = ParticleSystemSettings::Current());
    ~ParticleEffect() override;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // Advances by dt and draws; nothing at all while not running or once the bundle is unloaded.
    void Update(float dt);

    void SetX(float x);
    void SetY(float y);
    void SetZ(float z);
    void SetScale(float scale);
    void SetRotation(float radians);
    void SetName(std::string name);
    void SetColor(Host::Color color, float saturation);
    // Starts true; false: no advance and no draw.
    void SetRunning(bool value) { running = value; }
    bool IsRunning() const { return running; }
    void Destroy();

    SpawnerPtr Spawn(const BundleData::Spawn& record) override;
    std::shared_ptr<ParticleEmitter> SpawnEmitter(int id);
    std::shared_ptr<ParticleSequence> SpawnSequence(int id);

    // The live particles, in order of emission.
    std::span<const Particle> Particles() const { return {particles.data() + head, particles.size() - head}; }
    const std::vector<SpawnerPtr>& Spawners() const { return spawners; }
    Host::GameObject* Object() const { return object.get(); }
    ParticleRenderer* Renderer() const { return renderer.get(); }
    Host::Vec3 LocalPosition() const { return localPosition; }

    // SpawnCallback
    int AllowParticles(int wanted) override;
    Host::Random& Random() override { return *random; }

private:
    void WarnLimit();
    // `finishedCount`: how many particles from `head` on have finished.
    void RemoveFinishedParticles(std::size_t finishedCount);

    std::shared_ptr<const ParticleAssets> assets;
    std::size_t maxLiveParticles;
    std::size_t maxSpawners;
    std::size_t maxChildDepth;
    Host::Random* random;
    std::shared_ptr<Host::GameObject> object;
    std::unique_ptr<ParticleRenderer> renderer;
    std::vector<SpawnerPtr> spawners;
    // Particles before `head` have finished: oldest particles die first, so they are dropped by
    // moving `head` and the vector is compacted only once they make up half of it.
    std::vector<Particle> particles;
    std::size_t head = 0;
    std::vector<int> startingEmitters;   // ids of the emitters whose children are being started
    Host::Vec3 localPosition;
    bool running = true;
    bool warned = false;
    bool destroyed = false;
};

} // namespace Quillora::Player::Particles
