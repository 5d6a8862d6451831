#pragma once

#include <memory>
#include <vector>

#include "player/particles/EmitterShape.h"
#include "player/particles/Particle.h"
#include "player/particles/ParticleSpawner.h"

namespace Quillora::Player::Particles {

// Emits bursts of particles from its shape and moves the child spawners it started.
class ParticleEmitter final : public ParticleSpawner {
public:
    // Bursts whose drawn interval is 0 or less (or too small to move the next burst time on) fire
    // once per update; no more than this many bursts fire in one update.
    static constexpr int MaxBurstsPerUpdate = 20000;

    ParticleEmitter(const BundleData::Emitter& record, std::shared_ptr<const ParticleVisual> look);

    void Init(SpawnCallback& callback) override;
    void Update(float dt, std::vector<Particle>& particles, SpawnCallback& callback) override;
    // One burst, its particles aged by `offset` seconds.
    void Emit(float offset, std::vector<Particle>& particles, SpawnCallback& callback);

    const BundleData::Emitter& Record() const { return *record; }
    const EmitterShape* Shape() const { return shape.get(); }
    const std::vector<SpawnerPtr>& Children() const { return children; }
    float Elapsed() const { return elapsed; }
    float NextBurst() const { return nextBurst; }

private:
    const BundleData::Emitter* record;
    std::unique_ptr<EmitterShape> shape;
    std::shared_ptr<const ParticleVisual> look;
    float elapsed = 0;
    float nextBurst = 0;
    std::vector<SpawnerPtr> children;
};

} // namespace Quillora::Player::Particles
