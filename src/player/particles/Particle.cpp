/*
 * Simulates one particle from birth to death. Init draws its random values from the emitter's
 * settings once; Advance then works out colour, alpha, scale and eased travel from them and the
 * age, while gravity motion and rotation build up step by step. Spawns and children go through the
 * callback, and Death marks the particle finished for the list's owner to remove. Position and
 * rotation must be set before Init, which takes the start point and travel direction from them.
 */
#include "player/particles/Particle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quillora::Player::Particles {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float StepSeconds = 0.0166666f;
constexpr float HalfwayAge = 0.5f;
constexpr std::string_view DefaultInEase = "easeInSine";

// Unpacks 0xRRGGBB with full alpha: 0xFF8000 gives red 1, green 128 / 255 (about 0.5) and blue 0.
Host::Color TintColor(int value) {
    auto v = unsigned(value);
    return {float((v >> 16) & 255u) / 255, float((v >> 8) & 255u) / 255, float(v & 255u) / 255, 1};
}

std::uint8_t EaseOr(const std::string& name, std::string_view fallback) {
    return EaseFunctions::IndexOf(name.empty() ? fallback : std::string_view(name));
}

} // namespace

Particle::Particle(const BundleData::Emitter& emitter, std::shared_ptr<const ParticleVisual> visual)
    : settings(&emitter.particleSettings), gravityOn(emitter.useGravity), look(std::move(visual)),
      gravity(emitter.gravity), floor(emitter.useFloor ? emitter.floorY : -1) {}

// Position is overwritten, while rotation is added to what the callback gave the spawner. The
// result is null when nothing was started, so a caller that keeps it must test it.
SpawnerPtr Particle::Spawn(SpawnCallback& callback, const BundleData::Spawn& record) {
    SpawnerPtr spawner = callback.Spawn(record);
    if (!spawner) return nullptr;
    spawner->position = position;
    if (record.adoptRotation) spawner->rotation += rotation;
    return spawner;
}

// The random draws come in a fixed order, and the settings decide which of them happen; moving one
// changes the later values a seeded source gives.
void Particle::Init(SpawnCallback& callback) {
    const auto& s = *settings;
    Host::Random& random = callback.Random();
    lifetime = random.Range(s.durationMin, s.durationMax);
    startPosition = position;

    if (gravityOn) {
        bounceFactor = random.Range(s.bounceFacMin, s.bounceFacMax);
        frictionKeep = 1 - random.Range(s.frictionMin, s.frictionMax);
        if (s.useMotion) {
            float speed = random.Range(s.moveSpeedMin, s.moveSpeedMax);
            velocity = Host::Vec2{std::cos(rotation), std::sin(rotation)} * speed;
        }
    } else if (s.useMotion) {
        float distance = random.Range(s.distanceMin, s.distanceMax);
        // Without gravity, velocity holds the whole displacement rather than a speed: Advance
        // multiplies it by an eased share of the life and adds it to startPosition.
        velocity = Host::Vec2{std::cos(rotation), std::sin(rotation)} * (distance * 0.8f * 0.8f);
        travelEase = EaseFunctions::IndexOf(s.distanceEase);
    }

    if (s.useTint) {
        tintEase = EaseFunctions::IndexOf(s.tintEase);
        color = TintColor(s.tintStart);
    } else {
        color = {1, 1, 1, 1};
    }

    if (s.useAlpha) {
        alphaStart = random.Range(s.alphaStartMin, s.alphaStartMax);
        alphaChange = random.Range(s.alphaEndMin, s.alphaEndMax) - alphaStart;
        alphaEase = s.alphaEase.empty() ? EaseFunctions::NoCurve : EaseFunctions::IndexOf(s.alphaEase);
        if (s.fadeIn) fadeInEase = EaseOr(s.fadeInEase, DefaultInEase);
    }

    if (s.useRotation) {
        // Drawn after velocity was set from the old rotation, so a random start angle turns the
        // particle but not its travel direction.
        if (s.randomStartRotation && !s.align) rotation = random.Range(-Pi, Pi);
        turnRate = random.Range(s.rotationSpeedMin, s.rotationSpeedMax);
        if (s.randomRotationDirection && random.Range(-1.0f, 1.0f) > 0) turnRate = -turnRate;
    }

    if (s.useScale) {
        if (s.uniformScale) {
            xScaleEase = yScaleEase = EaseFunctions::IndexOf(s.scaleEase);
            float start = random.Range(s.scaleStartMin, s.scaleStartMax);
            float end = random.Range(s.scaleEndMin, s.scaleEndMax);
            scaleStart = {start, start};
            scaleChange = {end - start, end - start};
        } else {
            xScaleEase = EaseFunctions::IndexOf(s.scaleXEase);
            yScaleEase = EaseFunctions::IndexOf(s.scaleYEase);
            scaleStart.x = random.Range(s.scaleXStartMin, s.scaleXStartMax);
            scaleStart.y = random.Range(s.scaleYStartMin, s.scaleYStartMax);
            scaleChange.x = random.Range(s.scaleXEndMin, s.scaleXEndMax) - scaleStart.x;
            scaleChange.y = random.Range(s.scaleYEndMin, s.scaleYEndMax) - scaleStart.y;
        }
        if (s.scaleIn) {
            scaleInEase = EaseOr(s.scaleInEase, DefaultInEase);
            scale = {0, 0};
        } else {
            scale = scaleStart;
        }
    } else {
        scale = {1, 1};
    }

    if (s.useSpawns) {
        // Start spawners are started and let go; the children below are kept, because each update
        // moves them along and Death ends them.
        for (const auto& record : s.spawn.onStart) Spawn(callback, record);
        halfwayPending = !s.spawn.onHalfway.empty();
    }

    if (s.useChilds) {
        children.clear();
        for (const auto& record : s.childs)
            if (SpawnerPtr child = Spawn(callback, record)) children.push_back(std::move(child));
    }
}

// Inlined into both callers below, so the loop over a list makes no call per live particle.
[[gnu::always_inline]] inline void Particle::Advance(float dt, float step, SpawnCallback& callback) {
    const auto& s = *settings;
    age += dt;
    if (age > lifetime) [[unlikely]]
        return Death(callback);

    if (gravityOn) {
        position = position + velocity * step;
        velocity.y += gravity * step;
        if (s.align) rotation = std::atan2(velocity.y, velocity.x);
        // The floor is hit when y grows past it. The -1 stored when the emitter uses no floor
        // fails the first test. With bounceFactor 0.5, a vertical velocity of 10 turns into -5.
        if (floor > 0 && position.y > floor) {
            position.y = floor;
            velocity.x *= frictionKeep;
            velocity.y = -(velocity.y * bounceFactor);
            SpawnEvent(callback, s.spawn.onBounce);
            // Both onBounce and, through Death, onComplete fire in this case.
            if (s.stopOnBounce) return Death(callback);
        }
    } else if (s.useMotion) {
        position = startPosition + velocity * Ease(travelEase, age, 0, 1, lifetime);
    }

    // Tint also writes alpha, as 1, so the alpha block has to come after it.
    if (s.useTint) {
        float k = std::clamp(Ease(tintEase, age, 0, 1, lifetime), 0.0f, 1.0f);
        const Host::Color tintStart = TintColor(s.tintStart), tintEnd = TintColor(s.tintEnd);
        color = {tintStart.r + (tintEnd.r - tintStart.r) * k, tintStart.g + (tintEnd.g - tintStart.g) * k,
                 tintStart.b + (tintEnd.b - tintStart.b) * k, tintStart.a + (tintEnd.a - tintStart.a) * k};
    }

    if (s.useAlpha) {
        auto curve = [&](float t, float d) {
            if (alphaEase != EaseFunctions::NoCurve) return Ease(alphaEase, t, alphaStart, alphaChange, d);
            // Straight line: from 1 with a change of -1, t 0.5 of d 2 gives 0.75. A zero length
            // yields the end value instead of dividing by zero.
            return d > 0 ? alphaStart + alphaChange * t / d : alphaStart + alphaChange;
        };
        // With lifetime 2 and a factor of 0.25, alpha goes from 0 to alphaStart over the first
        // 0.5, then the main curve runs over the remaining 1.5 with its time counted from 0.
        const float fadeInLength = lifetime * s.fadeInDurationFac;
        if (s.fadeIn && age < fadeInLength) color.a = Ease(fadeInEase, age, 0, alphaStart, fadeInLength);
        else if (s.fadeIn) color.a = curve(age - fadeInLength, lifetime * (1 - s.fadeInDurationFac));
        else color.a = curve(age, lifetime);
    }

    if (s.useRotation) rotation += turnRate * step;

    if (s.useScale) {
        const float scaleInLength = lifetime * s.scaleInDurationFac;
        auto axis = [&](std::uint8_t ease, float start, float change) {
            if (s.scaleIn && age < scaleInLength) return Ease(scaleInEase, age, 0, start, scaleInLength);
            if (s.scaleIn)
                return Ease(ease, age - scaleInLength, start, change, lifetime * (1 - s.scaleInDurationFac));
            return Ease(ease, age, start, change, lifetime);
        };
        scale.x = axis(xScaleEase, scaleStart.x, scaleChange.x);
        // Uniform scale gave both axes the same start, change and curve in Init, so one evaluation
        // serves both.
        scale.y = s.uniformScale ? scale.x : axis(yScaleEase, scaleStart.y, scaleChange.y);
    }

    if (halfwayPending && age > HalfwayAge) {
        halfwayPending = false;
        SpawnEvent(callback, s.spawn.onHalfway);
    }

    if (s.useChilds) {
        for (const auto& child : children) {
            child->position = position;
            if (child->adoptRotation) child->rotation = rotation;
        }
    }
}

void Particle::Update(float dt, SpawnCallback& callback) { Advance(dt, dt / StepSeconds, callback); }

std::size_t Particle::UpdateAll(std::span<Particle> list, float dt, SpawnCallback& callback) {
    const float step = dt / StepSeconds;
    std::size_t finishedCount = 0;
    for (Particle& particle : list) {
        if (!particle.finished) particle.Advance(dt, step, callback);
        finishedCount += particle.finished;
    }
    return finishedCount;
}

[[gnu::noinline]] void Particle::SpawnEvent(SpawnCallback& callback, const std::vector<BundleData::Spawn>& list) {
    if (!settings->useSpawns) return;
    for (const auto& record : list) Spawn(callback, record);
}

// End spawns come first, at the particle's last position and rotation. Children are just marked
// finished here; the effect drops them from its spawner list after the particle update.
[[gnu::noinline]] void Particle::Death(SpawnCallback& callback) {
    SpawnEvent(callback, settings->spawn.onComplete);
    finished = true;
    if (settings->useChilds)
        for (const auto& child : children) child->finished = true;
}

} // namespace Quillora::Player::Particles
