/*
 * Steps particles by hand and compares motion, bounces, easing curves, spawn triggers and death
 * with values worked out beforehand. The tests fill an emitter record, pin its random ranges by
 * giving min and max the same value, and mostly wrap it in a Lone, which copies the record and
 * initialises the particle. Update then moves the particle on, while the spawns it asks for
 * collect in a RecordingCallback, whose list also shows their order. Speeds, gravity and turn
 * rates count per step of 1/60 s, not per second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ParticleFixtures.h"
#include "player/particles/ParticleSequence.h"

namespace Quillora::Testing {
namespace {

using namespace Quillora::Player::Particles;

// A particle of `emitter` at the origin heading along `rotation`, initialised and ready to step.
struct Lone {
    // The particle is built from the member, because the argument has been moved from by then. The
    // rotation is set before Init so that Init already sees the heading.
    explicit Lone(BundleData::Emitter emitterRecord, float rotation = 0) : emitter(std::move(emitterRecord)),
                                                                           particle(emitter, nullptr) {
        particle.rotation = rotation;
        particle.Init(callback);
    }
    // Steps to `age` in frames of 1/60 s (the last one shorter).
    void StepTo(float age) {
        // The target is an absolute age, so later calls carry on from where the last one stopped.
        // The margin of 1e-6 keeps rounding in the summed age from adding one more tiny step, and
        // a particle that dies early ends the loop.
        while (particle.age < age - 1e-6f && !particle.finished)
            particle.Update(std::min(1.0f / 60, age - particle.age), callback);
    }
    // Must stay declared before the particle: members are initialised in this order, and the
    // particle is constructed from this one.
    BundleData::Emitter emitter;
    RecordingCallback callback;
    Particle particle;
};

// Pins the lifetime and returns a reference into the caller's record. Changes made through it
// reach a Lone built afterwards, but not one that already holds its copy.
BundleData::Settings& SettingsOf(BundleData::Emitter& e, float lifetime) {
    e.particleSettings.durationMin = e.particleSettings.durationMax = lifetime;
    return e.particleSettings;
}

TEST(ParticleTest, GravityBouncesOnTheFloor) {
    auto record = MakeEmitter(1);
    record.useGravity = true;
    record.gravity = 1;
    auto& s = SettingsOf(record, 10);
    {
        Lone still(record);
        still.particle.Update(1.0f / 60, still.callback);   // one step of rest...
        // A step moves the particle with the speed it had before, then adds gravity: 0 then 1
        // gives y = 1 and speed 2. Adding gravity first would give y = 3.
        still.particle.Update(0.0166666f, still.callback);   // ...then one of speed 1
        EXPECT_NEAR(still.particle.position.y, 1, 1e-4f);
        EXPECT_NEAR(still.particle.velocity.y, 2, 1e-4f);
    }
    record.useFloor = true;
    record.floorY = 200;
    s.bounceFacMin = s.bounceFacMax = 0.5f;
    s.frictionMin = s.frictionMax = 0.25f;
    s.useMotion = true;
    s.moveSpeedMin = s.moveSpeedMax = 300;
    s.useSpawns = true;
    s.spawn.onBounce = {SpawnOf(11)};
    s.spawn.onComplete = {SpawnOf(12)};
    Lone bouncing(record, std::numbers::pi_v<float> / 4);
    // One step reaches y = 212.13, which is put back to 200. Gravity has raised the speed to
    // 213.13 before the bounce halves and reverses it to -106.57, and friction takes a quarter of
    // the x speed, leaving 159.10.
    bouncing.particle.Update(0.0166666f, bouncing.callback);
    // From (0, 0) at 300 / sqrt 2 per step: past the floor after one step.
    float v = 300 / std::sqrt(2.0f);
    EXPECT_FLOAT_EQ(bouncing.particle.position.y, 200);
    EXPECT_NEAR(bouncing.particle.position.x, v, 1e-3f);
    EXPECT_NEAR(bouncing.particle.velocity.x, v * 0.75f, 1e-3f);
    EXPECT_NEAR(bouncing.particle.velocity.y, -(v + 1) * 0.5f, 1e-3f);
    ASSERT_EQ(bouncing.callback.spawned.size(), 1u);
    EXPECT_FALSE(bouncing.particle.finished);

    // The bounce now ends the particle, and its own spawn must be asked for before the one for
    // completion.
    s.stopOnBounce = true;
    Lone stopping(record, std::numbers::pi_v<float> / 4);
    stopping.particle.Update(0.0166666f, stopping.callback);
    EXPECT_TRUE(stopping.particle.finished);
    ASSERT_EQ(stopping.callback.spawned.size(), 2u);
    EXPECT_EQ(stopping.callback.spawned[0].id, 11);
    EXPECT_EQ(stopping.callback.spawned[1].id, 12);
}

TEST(ParticleTest, HalfwayFiresAtHalfASecondOfAge) {
    // Half of the 0.4 s life would be 0.2 s, so getting no spawn there shows that the trigger is a
    // fixed age and not a share of the lifetime.
    for (auto [lifetime, fires] : {std::pair{0.4f, false}, {3.0f, true}}) {
        auto record = MakeEmitter(1);
        auto& s = SettingsOf(record, lifetime);
        s.useSpawns = true;
        s.spawn.onHalfway = {SpawnOf(9)};
        Lone lone(record);
        lone.StepTo(0.49f);
        EXPECT_TRUE(lone.callback.spawned.empty());
        lone.StepTo(2.9f);
        EXPECT_EQ(lone.callback.spawned.size(), fires ? 1u : 0u) << lifetime;
    }
}

TEST(ParticleTest, FadeInAndScaleInCurves) {
    auto record = MakeEmitter(1);
    auto& s = SettingsOf(record, 2);
    s.useAlpha = s.fadeIn = true;
    s.fadeInDurationFac = 0.25f;
    s.fadeInEase = "linear";
    s.alphaEase = "linear";
    s.alphaStartMin = s.alphaStartMax = 1;
    s.alphaEndMin = s.alphaEndMax = 0;
    Lone fading(record);
    // The fade-in takes 0.25 x 2 = 0.5 s and rises to the start alpha of 1. The end curve has only
    // the remaining 1.5 s, so at 1.25 it is 0.75 / 1.5 = half way down.
    for (auto [age, alpha] : {std::pair{0.25f, 0.5f}, {0.5f, 1.0f}, {1.25f, 0.5f}, {2.0f, 0.0f}}) {
        fading.StepTo(age);
        EXPECT_NEAR(fading.particle.color.a, alpha, 1e-4f) << "age " << age;
    }

    auto scaled = MakeEmitter(1);
    auto& t = SettingsOf(scaled, 1);
    t.useScale = t.scaleIn = t.uniformScale = true;
    t.scaleInDurationFac = 0.5f;
    t.scaleInEase = t.scaleEase = "linear";
    t.scaleStartMin = t.scaleStartMax = 1;
    t.scaleEndMin = t.scaleEndMax = 3;
    Lone growing(scaled);
    // Init already applies the curve for age 0, so a particle never shows at full size before its
    // first update.
    EXPECT_EQ(growing.particle.scale, (Host::Vec2{0, 0}));
    // Scale-in runs from 0 to the start scale 1 in 0.5 s, then the other 0.5 s goes from 1 to 3,
    // which makes 2 at age 0.75.
    for (auto [age, scale] : {std::pair{0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 2.0f}, {1.0f, 3.0f}}) {
        growing.StepTo(age);
        EXPECT_NEAR(growing.particle.scale.x, scale, 1e-4f) << "age " << age;
        EXPECT_EQ(growing.particle.scale.y, growing.particle.scale.x);
    }

    // The whole lifetime as fade-in leaves a rest of 0: the curve lands on its end, no NaN.
    s.fadeInDurationFac = 1;
    Lone allFade(record);
    allFade.StepTo(2);
    EXPECT_NEAR(allFade.particle.color.a, 0, 1e-4f);
}

TEST(ParticleTest, PerAxisScaleAndLinearAlphaWithoutEase) {
    auto record = MakeEmitter(1);
    auto& s = SettingsOf(record, 1);
    s.useScale = true;
    s.scaleXEase = "linear";
    // Half way through, the quadratic ease gives 0.5 x 0.5 = 0.25 of the range of 2, so y is 0.5
    // while the linear x is 1.
    s.scaleYEase = "easeInQuad";
    s.scaleXStartMin = s.scaleXStartMax = s.scaleYStartMin = s.scaleYStartMax = 0;
    s.scaleXEndMin = s.scaleXEndMax = s.scaleYEndMin = s.scaleYEndMax = 2;
    s.useAlpha = true;
    s.alphaStartMin = s.alphaStartMax = 1;
    Lone lone(record);
    lone.StepTo(0.5f);
    EXPECT_NEAR(lone.particle.scale.x, 1, 1e-4f);
    EXPECT_NEAR(lone.particle.scale.y, 0.5f, 1e-4f);
    EXPECT_NEAR(lone.particle.color.a, 0.5f, 1e-4f);
}

TEST(ParticleTest, TintIsClampedWhileAlphaOvershoots) {
    auto record = MakeEmitter(1);
    auto& s = SettingsOf(record, 1);
    s.useTint = s.useAlpha = true;
    s.tintStart = 0x000000;
    s.tintEnd = 0xFF8000;
    // This ease rises above 1 before it settles, which is what separates a clamped value from an
    // unclamped one.
    s.tintEase = s.alphaEase = "easeOutBack";
    s.alphaStartMin = s.alphaStartMax = 0;
    s.alphaEndMin = s.alphaEndMax = 1;
    Lone lone(record);
    float maxRed = 0, maxAlpha = 0;
    for (float age = 0.05f; age < 1; age += 0.05f) {
        lone.StepTo(age);
        maxRed = std::max(maxRed, lone.particle.color.r);
        maxAlpha = std::max(maxAlpha, lone.particle.color.a);
        // The limit is the end colour's own green, 128, not 255: the eased factor itself has to be
        // clamped, as clamping the finished channel to 1 would let green pass its end.
        EXPECT_LE(lone.particle.color.g, 128.0f / 255 + 1e-6f);
    }
    EXPECT_FLOAT_EQ(maxRed, 1);
    EXPECT_GT(maxAlpha, 1.05f);
}

TEST(ParticleTest, TravelAndTurning) {
    auto record = MakeEmitter(1);
    auto& s = SettingsOf(record, 1);
    s.useMotion = true;
    s.distanceMin = s.distanceMax = 100;
    s.useRotation = true;
    s.rotationSpeedMin = s.rotationSpeedMax = 0.1f;
    Lone lone(record, std::numbers::pi_v<float> / 2);
    lone.StepTo(0.5f);
    EXPECT_NEAR(lone.particle.position.y, 32, 1e-3f);   // half of 0.64 x 100
    // The path keeps the heading it started with: x stays 0 although the rotation is turning all
    // the while.
    EXPECT_NEAR(lone.particle.position.x, 0, 1e-3f);
    // 0.5 s is 30 steps of 0.1, hence 3 radians on top of the start.
    EXPECT_NEAR(lone.particle.rotation, std::numbers::pi_v<float> / 2 + 3, 1e-2f);

    s.randomRotationDirection = true;
    int negative = 0;
    for (int i = 0; i < 2000; ++i) {
        Particle p(record, nullptr);
        p.Init(lone.callback);
        negative += p.turnRate < 0;
        EXPECT_FLOAT_EQ(std::fabs(p.turnRate), 0.1f);
    }
    // The standard deviation of this share is about 0.011 for 2000 draws, so 0.04 leaves room for
    // chance.
    EXPECT_NEAR(negative / 2000.0, 0.5, 0.04);
}

TEST(ParticleTest, DeathFinishesChildrenAndFiresOnComplete) {
    auto record = MakeEmitter(1);
    auto& s = SettingsOf(record, 0.1f);
    s.useChilds = s.useSpawns = true;
    s.childs = {SpawnOf(3, 0, true)};
    s.spawn.onComplete = {SpawnOf(4)};
    RecordingCallback callback;
    static const BundleData::Sequence noEntries;
    // The test does not call Init on the child, because a sequence without entries finishes there
    // and would hide whether the parent's death finished it.
    auto child = std::make_shared<Player::Particles::ParticleSequence>(noEntries);
    callback.result = child;
    child->adoptRotation = true;
    Particle p(record, nullptr);
    p.position = {5, 6};
    p.rotation = 0.5f;
    p.Init(callback);
    ASSERT_EQ(p.children.size(), 1u);
    EXPECT_FLOAT_EQ(child->rotation, 0.5f);
    // Clears whatever speed Init gave, so that the child's position can be compared exactly.
    p.velocity = {};
    p.Update(0.05f, callback);
    EXPECT_EQ(child->position, (Host::Vec2{5, 6}));
    EXPECT_FALSE(child->finished);
    // The age comes to 0.15, past the lifetime of 0.1.
    p.Update(0.1f, callback);
    EXPECT_TRUE(p.finished);
    EXPECT_TRUE(child->finished);
    EXPECT_EQ(callback.spawned.back().id, 4);
}

} // namespace
} // namespace Quillora::Testing
