#pragma once

#include <memory>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Random.h"
#include "player/particles/BundleData.h"

namespace Quillora::Player::Particles {

class ParticleSpawner;
struct Particle;

// What spawners and particles call to start further spawners: the running effect. Spawners are
// shared, so one that the effect drops while a parent still moves it stays valid.
class SpawnCallback {
public:
    virtual ~SpawnCallback() = default;
    // The started spawner, already in the effect's list, or null when the record starts nothing.
    virtual std::shared_ptr<ParticleSpawner> Spawn(const BundleData::Spawn& record) = 0;
    // How many particles a burst of `wanted` may still add (the effect's safety limit).
    virtual int AllowParticles(int wanted) = 0;
    // The draws of this effect.
    virtual Host::Random& Random() = 0;
};

// A running emitter or sequence of an effect.
class ParticleSpawner {
public:
    virtual ~ParticleSpawner() = default;

    virtual void Init(SpawnCallback& callback) = 0;
    virtual void Update(float dt, std::vector<Particle>& particles, SpawnCallback& callback) = 0;

    Host::Vec2 position;
    float rotation = 0;       // current direction, radians
    float baseRotation = 0;   // the rotation at start; children of an emitter add their parent's to it
    bool finished = false;
    bool adoptRotation = false;
};

using SpawnerPtr = std::shared_ptr<ParticleSpawner>;

} // namespace Quillora::Player::Particles
