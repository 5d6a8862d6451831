/*
 * Runs one emitter: `elapsed` accumulates the time, bursts fall due at `nextBurst`, and each burst
 * appends shaped particles to the list the caller passes in. Init runs once before the first
 * Update and starts the child spawners. Later updates only move and turn those children, and stop
 * doing so once the emitter has finished.
 */
#include "player/particles/ParticleEmitter.h"

#include <algorithm>

namespace Quillora::Player::Particles {
namespace {

constexpr float SingleBurstDuration = 0.001f;

} // namespace

ParticleEmitter::ParticleEmitter(const BundleData::Emitter& emitterRecord, std::shared_ptr<const ParticleVisual> visual)
    : record(&emitterRecord), shape(EmitterShape::Create(emitterRecord.core.type, emitterRecord.core.params)),
      look(std::move(visual)) {
    rotation = emitterRecord.rotation;
}

void ParticleEmitter::Init(SpawnCallback& callback) {
    for (const auto& childRecord : record->childs) {
        SpawnerPtr child = callback.Spawn(childRecord);
        if (!child) continue;
        child->position = position;
        if (childRecord.adoptRotation) child->rotation += rotation;
        children.push_back(std::move(child));
    }
}

void ParticleEmitter::Update(float dt, std::vector<Particle>& particles, SpawnCallback& callback) {
    elapsed += dt;
    if (!record->infinite) {
        // One-shot emitters fire here, because the check below returns before the burst loop:
        // duration 0 with dt 0.016 emits one burst and finishes in the same update.
        if (record->duration < SingleBurstDuration && !finished) Emit(0, particles, callback);
        if (elapsed > record->duration) {
            finished = true;
            return;
        }
    }
    rotation += dt * 60 * record->autoRotation;
    for (int bursts = 0; elapsed > nextBurst;) {
        // The offset is how late the burst is: elapsed 1.0, nextBurst 0.25 and an interval of 0.25
        // give 0.75, 0.5 and 0.25.
        Emit(elapsed - nextBurst, particles, callback);
        float next = nextBurst + callback.Random().Range(record->spawnFrequencyMin, record->spawnFrequencyMax);
        // Written as a negation so that a NaN interval also ends the loop; the remaining backlog
        // is dropped.
        if (!(next > nextBurst) || ++bursts >= MaxBurstsPerUpdate) {
            nextBurst = elapsed;
            break;
        }
        nextBurst = next;
    }
    for (const auto& child : children) {
        child->position = position;
        if (child->adoptRotation) child->rotation = child->baseRotation + rotation;
    }
}

void ParticleEmitter::Emit(float offset, std::vector<Particle>& particles, SpawnCallback& callback) {
    if (!look || !shape) return;
    Host::Random& random = callback.Random();
    int count = std::max(0, random.Range(record->spawnCountMin, record->spawnCountMax));
    count = callback.AllowParticles(count);
    if (count <= 0) return;
    shape->Prepare(count);
    for (int i = 0; i < count; ++i) {
        // Built in place: starting a particle may start spawners but never emits particles.
        Particle& particle = particles.emplace_back(*record, look);
        shape->Place(*this, particle, random);
        particle.Init(callback);
        particle.Update(offset, callback);
    }
}

} // namespace Quillora::Player::Particles
