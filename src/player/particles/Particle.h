#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/core/Math.h"
#include "player/particles/BundleData.h"
#include "player/particles/EaseFunctions.h"
#include "player/particles/ParticleSpawner.h"
#include "player/particles/ParticleVisual.h"

namespace Quillora::Player::Particles {

// One emitted particle, kept by value in its effect's list. Refers to its emitter's records (kept
// alive by the effect) and shares its emitter's look.
struct Particle {
    // Settings, gravity and floor of the emitter; the look may be null only in tests.
    Particle(const BundleData::Emitter& emitter, std::shared_ptr<const ParticleVisual> look);

    void Init(SpawnCallback& callback);
    void Update(float dt, SpawnCallback& callback);
    // Updates every particle of `list` not finished yet, in order; answers how many of the list
    // have finished (before or during this update). Updating never emits particles.
    static std::size_t UpdateAll(std::span<Particle> list, float dt, SpawnCallback& callback);
    SpawnerPtr Spawn(SpawnCallback& callback, const BundleData::Spawn& record);
    // 1 for the settings' blendMode 0, else 0 (the renderers' blending flag).
    float BlendFlag() const { return settings->blendMode == 0 ? 1.0f : 0.0f; }

    // Kept small and laid out by use: what every update of a moving, fading, turning, scaling
    // particle reads comes first (under two cache lines); curves are indices into
    // EaseFunctions::Table, and what follows from the settings alone (tints, fade and scale-in
    // spans) is worked out from them when used.
    float age = 0;
    float lifetime = 0;
    const BundleData::Settings* settings;
    bool finished = false;
    bool halfwayPending = false;
    bool gravityOn = false;
    std::uint8_t travelEase = EaseFunctions::NoCurve;
    std::uint8_t alphaEase = EaseFunctions::NoCurve;   // NoCurve: straight line, no call
    std::uint8_t xScaleEase = EaseFunctions::NoCurve, yScaleEase = EaseFunctions::NoCurve;
    std::uint8_t tintEase = EaseFunctions::NoCurve;
    std::uint8_t fadeInEase = EaseFunctions::NoCurve, scaleInEase = EaseFunctions::NoCurve;
    Host::Vec2 position;
    Host::Vec2 startPosition;
    Host::Vec2 velocity;
    Host::Color color{1, 1, 1, 1};
    float alphaStart = 0, alphaChange = 0;
    float rotation = 0;
    float turnRate = 0;
    Host::Vec2 scale{1, 1};
    Host::Vec2 scaleStart, scaleChange;
    std::shared_ptr<const ParticleVisual> look;
    float gravity = 0;
    float floor = -1;
    float bounceFactor = 0;
    float frictionKeep = 0;
    std::vector<SpawnerPtr> children;

private:
    void Advance(float dt, float step, SpawnCallback& callback);
    void SpawnEvent(SpawnCallback& callback, const std::vector<BundleData::Spawn>& list);
    void Death(SpawnCallback& callback);
};

} // namespace Quillora::Player::Particles
