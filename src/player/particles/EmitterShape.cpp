/*
 * Chooses where a new particle starts and which way it faces, for box, circle and ring emitters.
 * Create picks the shape by name; after that Prepare must run before each burst and Place once for
 * each particle, because an even ring carries its current angle from one Place to the next. Angles
 * are in radians and are added to the emitter's rotation.
 */
#include "player/particles/EmitterShape.h"

#include <cmath>
#include <numbers>

#include "player/particles/ParticleEmitter.h"

namespace Quillora::Player::Particles {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float TwoPi = 2 * Pi;
constexpr std::string_view BoxType = "box";
constexpr std::string_view CircleType = "circle";
constexpr std::string_view RingType = "ring";

Host::Vec2 Direction(float angle) { return {std::cos(angle), std::sin(angle)}; }

} // namespace

// The shape copies the params, so they need not outlive it.
std::unique_ptr<EmitterShape> EmitterShape::Create(std::string_view type, const BundleData::Params& params) {
    if (type == BoxType) return std::make_unique<BoxShape>(params);
    if (type == CircleType) return std::make_unique<CircleShape>(params);
    if (type == RingType) return std::make_unique<RingShape>(params);
    return nullptr;
}

void BoxShape::Place(const ParticleEmitter& emitter, Particle& particle, Host::Random& random) {
    const float theta = emitter.rotation;
    float hx = random.Range(-params.width, params.width) / 2;
    float hy = random.Range(-params.height, params.height) / 2;
    float c = std::cos(theta), s = std::sin(theta);
    particle.position = emitter.position + Host::Vec2{hx * c - hy * s, hx * s + hy * c};
    // When radial, the particle faces from the centre through its own point: at hx = 0, hy = 1
    // that is a quarter turn on from theta.
    particle.rotation = params.radial ? theta + std::atan2(hy, hx) : theta;
}

void CircleShape::Place(const ParticleEmitter& emitter, Particle& particle, Host::Random& random) {
    // An angle of about zero means the full circle here; otherwise halving the range centres the
    // arc on the emitter's direction.
    float a = std::fabs(params.angle) < 0.001f ? random.Range(-Pi, Pi) : random.Range(-params.angle, params.angle) / 2;
    float phi = emitter.rotation + a;
    particle.position = emitter.position;
    if (params.radius > 0.001f) particle.position = particle.position + Direction(phi) * random.Range(0.0f, params.radius);
    particle.rotation = params.radial ? phi : emitter.rotation;
}

void RingShape::Prepare(int count) {
    const float a = params.angle;
    // On a nearly full circle the first and last places would coincide, so the step divides by
    // count: 4 particles stand a quarter turn apart. On an open arc both ends are used, so it
    // divides by count - 1: 3 particles over an angle of 1 stand at -0.5, 0 and 0.5.
    if (TwoPi - a < 0.1f) {
        currentAngle = a;
        angleStep = count > 0 ? a / float(count) : 0;
    } else {
        currentAngle = -a / 2;
        // A burst of one sits at the start of the arc instead of dividing by zero.
        angleStep = count > 1 ? a / float(count - 1) : 0;
    }
}

void RingShape::Place(const ParticleEmitter& emitter, Particle& particle, Host::Random& random) {
    float a;
    if (params.uniform) {
        a = currentAngle;
        // Moves on for the next particle of the burst; Prepare sets the angle back.
        currentAngle += angleStep;
    } else {
        // Unlike in the circle, an angle of 0 is not all around: every particle then lies straight
        // along the emitter's rotation.
        a = random.Range(-params.angle, params.angle) / 2;
    }
    float phi = emitter.rotation + a;
    particle.position = emitter.position + Direction(phi) * params.radius;
    particle.rotation = params.radial ? phi : emitter.rotation;
}

} // namespace Quillora::Player::Particles
