#pragma once

#include <cstddef>

#include "host/core/Random.h"
#include "player/particles/ParticleRenderer.h"

namespace Quillora::Player::Particles {

// Settings every effect takes when it starts.
struct ParticleSystemSettings {
    // Safety limits per effect: bursts past the particle limit and spawns past the spawner limit
    // start nothing (one warning per effect), so an effect whose particles restart their own
    // emitter cannot grow without end inside one update.
    std::size_t maxLiveParticles = 20000;
    std::size_t maxSpawners = 2000;
    // Emitters whose children lead back to an emitter being started are cut there, and child
    // chains end at this depth.
    std::size_t maxChildDepth = 32;
    // The draws; null is the process-wide source.
    Host::Random* random = nullptr;
    // Makes each effect's renderer; empty makes effects that draw nothing.
    ParticleRendererFactory rendererFactory;

    // The settings effects use; tests and the stage set them. They start with the shader-uniform
    // renderer as the factory.
    static ParticleSystemSettings& Current();
};

} // namespace Quillora::Player::Particles
