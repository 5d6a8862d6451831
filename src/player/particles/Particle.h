#pragma once

#include <memory>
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
    SpawnerPtr Spawn(SpawnCallback& callback, const BundleData::Spawn& record);
    // 1 for the settings' blendMode 0, else 0 (the renderers' blending flag).
    float BlendFlag() const { return settings->blendMode == 0 ? 1.0f : 0.0f; }

    // Laid out by use: what every update of a moving, fading, turning, scaling particle reads
    // comes first (about two cache lines), the state of the rarer options after it.
    float age = 0;
    float lifetime = 0;
    const BundleData::Settings* settings;
    bool finished = false;
    bool halfwayPending = false;
    bool gravityOn = false;
    Host::Vec2 position;
    Host::Vec2 startPosition;
    Host::Vec2 velocity;
    EaseFunction travelEase = nullptr;
    Host::Color color{1, 1, 1, 1};
    float alphaStart = 0, alphaChange = 0;
    EaseFunction alphaEase = nullptr;
    float rotation = 0;
    float turnRate = 0;
    Host::Vec2 scale{1, 1};
    Host::Vec2 scaleStart, scaleChange;
    EaseFunction xScaleEase = nullptr, yScaleEase = nullptr;
    std::shared_ptr<const ParticleVisual> look;
    Host::Color tintStart, tintEnd;
    EaseFunction tintEase = nullptr;
    float fadeInLength = 0, fadeInRest = 0;
    EaseFunction fadeInEase = nullptr;
    float scaleInLength = 0, scaleInRest = 0;
    EaseFunction scaleInEase = nullptr;
    float gravity = 0;
    float floor = -1;
    float bounceFactor = 0;
    float frictionKeep = 0;
    std::vector<SpawnerPtr> children;

private:
    void SpawnEvent(SpawnCallback& callback, const std::vector<BundleData::Spawn>& list);
    void Death(SpawnCallback& callback);
};

} // namespace Quillora::Player::Particles
