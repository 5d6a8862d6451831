#pragma once

#include <memory>
#include <string_view>

#include "host/core/Random.h"
#include "player/particles/BundleData.h"

namespace Quillora::Player::Particles {

class ParticleEmitter;
struct Particle;

// Places an emitter's new particles: position and rotation (also the direction of motion).
class EmitterShape {
public:
    explicit EmitterShape(const BundleData::Params& params) : params(params) {}
    virtual ~EmitterShape() = default;

    // Called once before each burst of n particles.
    virtual void Prepare(int) {}
    virtual void Place(const ParticleEmitter&, Particle&, Host::Random&) {}

    // "box", "circle" or "ring" (exact); null for any other type.
    static std::unique_ptr<EmitterShape> Create(std::string_view type, const BundleData::Params& params);

protected:
    BundleData::Params params;
};

// A width x height box centred on the emitter and turned with it.
class BoxShape final : public EmitterShape {
public:
    using EmitterShape::EmitterShape;
    void Place(const ParticleEmitter& emitter, Particle& particle, Host::Random& random) override;
};

// Within `radius` of the emitter, over `angle` around its direction (0: all around).
class CircleShape final : public EmitterShape {
public:
    using EmitterShape::EmitterShape;
    void Place(const ParticleEmitter& emitter, Particle& particle, Host::Random& random) override;
};

// At `radius` from the emitter, over `angle`; evenly spread over a burst when `uniform`.
class RingShape final : public EmitterShape {
public:
    using EmitterShape::EmitterShape;
    void Prepare(int count) override;
    void Place(const ParticleEmitter& emitter, Particle& particle, Host::Random& random) override;

private:
    float currentAngle = 0;
    float angleStep = 0;
};

} // namespace Quillora::Player::Particles
