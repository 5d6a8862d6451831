/*
 * Checks when emitters burst, how many particles a burst holds, where each shape places them, and
 * how a sequence fires its entries. LoneEmitter runs one emitter without an effect around it:
 * Update or Emit appends to its particle list, which the tests then read. Shapes with random
 * placement are judged by the share of many particles that falls in a known part of the shape.
 * Sequences are stepped directly, with their spawns collected by a RecordingCallback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ParticleFixtures.h"
#include "player/particles/AtlasFrameSprite.h"
#include "player/particles/ParticleEmitter.h"
#include "player/particles/ParticleSequence.h"

namespace Quillora::Testing {
namespace {

using namespace Quillora::Player::Particles;
constexpr float Pi = std::numbers::pi_v<float>;

// A look-only emitter driven directly, outside an effect.
struct LoneEmitter {
    // The parameter hides the member of the same name, so this->record is needed to hand the
    // emitter the copy that lives as long as it does. The record must therefore stay declared
    // before the emitter.
    explicit LoneEmitter(const BundleData::Emitter& record) : record(record), emitter(this->record, Look()) {
        emitter.Init(callback);
    }
    // Static because it runs while the members are still being initialised.
    static std::shared_ptr<const ParticleVisual> Look() {
        return std::make_shared<AtlasFrameSprite>(DotAtlas()->frames.at("dot"), Host::Vec2{0.5f, 0.5f});
    }
    BundleData::Emitter record;
    RecordingCallback callback;
    ParticleEmitter emitter;
    // The emitter appends here, and nothing in this struct steps or removes particles, so ages and
    // counts come from emission alone.
    std::vector<Particle> particles;
    void Update(float dt) { emitter.Update(dt, particles, callback); }
};

TEST(SpawnersTest, SeveralBurstsInOneFrameEachWithItsOffset) {
    auto record = MakeEmitter(1);
    record.spawnFrequencyMin = record.spawnFrequencyMax = 0.1f;
    LoneEmitter lone(record);
    lone.Update(0.35f);
    ASSERT_EQ(lone.particles.size(), 4u);
    // Bursts fall due at 0, 0.1, 0.2 and 0.3 s. Each particle starts with the time left in the
    // frame after its burst, so the one due at 0.1 is already 0.25 s old.
    const float ages[] = {0.35f, 0.25f, 0.15f, 0.05f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(lone.particles[std::size_t(i)].age, ages[i], 1e-5f);
    EXPECT_NEAR(lone.emitter.NextBurst(), 0.4f, 1e-5f);
}

TEST(SpawnersTest, BurstCounts) {
    struct Case {
        int min, max, count;
    };
    // The maximum is exclusive, so 3..4 gives 3. Equal or reversed bounds give the minimum, and
    // counts below zero place nothing.
    for (const Case& c : {Case{3, 4, 3}, Case{3, 3, 3}, Case{5, 2, 5}, Case{-4, -1, 0}, Case{-3, -3, 0}}) {
        auto record = MakeEmitter(1);
        record.spawnCountMin = c.min;
        record.spawnCountMax = c.max;
        record.maxParticles = 1;   // limits nothing
        LoneEmitter lone(record);
        for (int frame = 0; frame < 5; ++frame) {
            std::size_t before = lone.particles.size();
            lone.emitter.Emit(0, lone.particles, lone.callback);
            EXPECT_EQ(lone.particles.size() - before, std::size_t(c.count)) << c.min << ".." << c.max;
        }
    }
}

TEST(SpawnersTest, IntervalsOfZeroOrLessFireOnceAnUpdate) {
    for (float interval : {0.0f, -1.0f}) {
        auto record = MakeEmitter(1);
        record.spawnFrequencyMin = record.spawnFrequencyMax = interval;
        LoneEmitter lone(record);
        for (int frame = 1; frame <= 3; ++frame) {
            lone.Update(0.5f);
            EXPECT_EQ(lone.particles.size(), std::size_t(frame)) << interval;
            // The next burst is moved up to the present, so the half second that passed leaves no
            // backlog, and an interval that never advances cannot keep an update bursting.
            EXPECT_FLOAT_EQ(lone.emitter.NextBurst(), lone.emitter.Elapsed());
        }
    }
}

TEST(SpawnersTest, ShortDurationBurstsOncePerUpdateUntilItEnds) {
    auto record = MakeEmitter(1);
    record.infinite = false;
    record.duration = 0;
    LoneEmitter zeroFirst(record);
    // An elapsed time of 0 is not yet past a duration of 0, so both empty updates burst and the
    // emitter goes on. The third one still bursts before it ends the emitter.
    for (float dt : {0.0f, 0.0f, 0.033f}) zeroFirst.Update(dt);
    EXPECT_EQ(zeroFirst.particles.size(), 3u);
    EXPECT_TRUE(zeroFirst.emitter.finished);
    LoneEmitter longFirst(record);
    longFirst.Update(0.033f);
    // The first update already went past the end, so this one adds nothing.
    longFirst.Update(0.033f);
    EXPECT_EQ(longFirst.particles.size(), 1u);
    // A lifetime of 0 at age 0 divides by nothing: every eased value lands on its end.
    EXPECT_FALSE(std::isnan(zeroFirst.particles[0].color.a));
}

TEST(SpawnersTest, AutoRotationTurnsBursts) {
    auto record = MakeEmitter(1);
    record.autoRotation = 0.05f;
    LoneEmitter lone(record);
    // The turn counts per 1/60 s: 60 steps of 0.05 make 3 radians.
    for (int i = 0; i < 60; ++i) lone.Update(1.0f / 60);
    EXPECT_NEAR(lone.emitter.rotation, 3.0f, 1e-3f);
}

TEST(SpawnersTest, RingDirections) {
    struct Case {
        float angle;
        int count;
        std::vector<float> directions;   // relative to the emitter's rotation
    };
    const float full = 6.2831855f;
    // A full circle is divided by the count, since its last direction would otherwise fall on the
    // first: 4 particles lie a quarter turn apart. An open arc has a particle at both ends and is
    // divided by count - 1, so 3 over Pi lie Pi / 2 apart. A single particle sits at the start of
    // the arc.
    const std::vector<Case> cases = {
        {full, 4, {full, full * 1.25f, full * 1.5f, full * 1.75f}},
        {Pi, 3, {-Pi / 2, 0, Pi / 2}},
        {Pi, 1, {-Pi / 2}},
    };
    for (const auto& c : cases) {
        auto record = MakeEmitter(1);
        record.core.type = "ring";
        record.core.params = {50, true, c.angle, true, 0, 0};
        record.rotation = 0.3f;
        record.spawnCountMin = record.spawnCountMax = c.count;
        LoneEmitter lone(record);
        lone.Update(0.01f);
        ASSERT_EQ(lone.particles.size(), c.directions.size());
        for (std::size_t i = 0; i < c.directions.size(); ++i) {
            const auto& p = lone.particles[i];
            float phi = 0.3f + c.directions[i];
            // Rotations are compared without wrapping, so the whole turn in the full-circle
            // directions is part of the expected value.
            EXPECT_NEAR(p.rotation, phi, 1e-4f) << c.angle << " #" << i;
            EXPECT_NEAR(p.position.x, std::cos(phi) * 50, 1e-3f);
            EXPECT_NEAR(p.position.y, std::sin(phi) * 50, 1e-3f);
        }
    }
}

// Draws many particles from one shape with a fixed seed.
std::vector<Particle> Placed(const std::string& type, BundleData::Params params, float rotation, int count = 4000) {
    auto record = MakeEmitter(1);
    record.core.type = type;
    record.core.params = params;
    record.rotation = rotation;
    record.spawnCountMin = record.spawnCountMax = count;
    LoneEmitter lone(record);
    lone.Update(0.01f);
    // The emitter and its record end with this call; the tests read only position and rotation
    // from the returned copies.
    return lone.particles;
}

TEST(SpawnersTest, ShapeDistributions) {
    // Box 100 x 20 turned by a quarter: uniform over 20 x 100, the long side along y.
    auto box = Placed("box", {0, false, 0, false, 100, 20}, Pi / 2);
    // The half sides are 10 along x and 50 along y after the turn.
    float maxX = 0, maxY = 0;
    int upperHalf = 0, outerX = 0;
    for (const auto& p : box) {
        maxX = std::max(maxX, std::fabs(p.position.x));
        maxY = std::max(maxY, std::fabs(p.position.y));
        upperHalf += p.position.y > 0;
        // 5 is half of the half side, so a uniform spread puts half of the particles beyond it.
        outerX += std::fabs(p.position.x) > 5;
    }
    EXPECT_LE(maxX, 10.001f);
    EXPECT_LE(maxY, 50.001f);
    EXPECT_GT(maxY, 48);
    // With 4000 draws the standard deviation of such a share is about 0.008, well inside the 0.03
    // allowed.
    EXPECT_NEAR(upperHalf / 4000.0, 0.5, 0.03);
    EXPECT_NEAR(outerX / 4000.0, 0.5, 0.03);

    // Circle: distance uniform up to the radius, directions within the spread.
    auto circle = Placed("circle", {40, true, Pi / 2, false, 0, 0}, 1.0f);
    int inner = 0;
    for (const auto& p : circle) {
        float distance = std::hypot(p.position.x, p.position.y);
        EXPECT_LE(distance, 40.001f);
        // Half of the particles lie within half the radius because the distance is uniform. A
        // spread uniform over the area would put only a quarter there.
        inner += distance < 20;
        EXPECT_GE(p.rotation, 1.0f - Pi / 4 - 1e-4f);
        EXPECT_LE(p.rotation, 1.0f + Pi / 4 + 1e-4f);
    }
    EXPECT_NEAR(inner / 4000.0, 0.5, 0.03);

    // Circle without a spread: all around; radius 0: on the emitter.
    auto around = Placed("circle", {0, true, 0, false, 0, 0}, 0);
    int left = 0;
    for (const auto& p : around) {
        EXPECT_EQ(p.position, (Host::Vec2{0, 0}));
        // With every position at the origin, only the rotation still shows the direction drawn.
        left += std::cos(p.rotation) < 0;
    }
    EXPECT_NEAR(left / 4000.0, 0.5, 0.03);

    // Random ring: angles uniform over the arc.
    auto ring = Placed("ring", {10, true, Pi, false, 0, 0}, 0);
    int firstQuarter = 0;
    for (const auto& p : ring) {
        EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 10, 1e-3f);
        // The arc runs from -Pi / 2 to Pi / 2, so its first quarter ends at -Pi / 4.
        firstQuarter += p.rotation < -Pi / 4;
    }
    EXPECT_NEAR(firstQuarter / 4000.0, 0.25, 0.03);

    // Unknown shape: the emitter runs but places nothing.
    EXPECT_TRUE(Placed("Box", {}, 0, 3).empty());
}

TEST(SpawnersTest, SequenceFiresOneEntryPerUpdateInOrder) {
    BundleData::Sequence sequence;
    sequence.delay = 0;
    // "abc" is not a number and leads to no spawn, but it must not hold up the entries behind it.
    for (auto [id, delay] : {std::pair{"5", 0.0f}, {"abc", 0.0f}, {"6", 0.0f}, {"7", 1.0f}}) {
        BundleData::EffectSettings entry;
        entry.componentType = 2;
        entry.componentId = id;
        entry.delay = delay;
        sequence.effects.push_back(entry);
    }
    BundleData::EffectSettings skipped;
    skipped.componentType = 3;
    skipped.componentId = "8";
    sequence.effects.push_back(skipped);

    RecordingCallback callback;
    std::vector<Particle> particles;
    ParticleSequence running(sequence);
    running.Init(callback);
    for (int i = 0; i < 3; ++i) running.Update(0.1f, particles, callback);
    ASSERT_EQ(callback.spawned.size(), 2u);
    EXPECT_EQ(callback.spawned[0].id, 5);
    EXPECT_EQ(callback.spawned[1].id, 6);
    running.Update(0.5f, particles, callback);
    EXPECT_EQ(callback.spawned.size(), 2u);
    // The two half seconds together reach the delay of 1 s, and the spawn comes in the same
    // update.
    running.Update(0.5f, particles, callback);
    ASSERT_EQ(callback.spawned.size(), 3u);
    EXPECT_EQ(callback.spawned[2].id, 7);
    // One entry is still left. It spawns nothing, but the sequence finishes only in the update
    // after this.
    EXPECT_FALSE(running.finished);
    running.Update(0.1f, particles, callback);
    EXPECT_EQ(callback.spawned.size(), 3u);
    EXPECT_TRUE(running.finished);

    const BundleData::Sequence noEntries;
    ParticleSequence empty(noEntries);
    empty.Init(callback);
    // Without entries Init finishes the sequence, and no update is needed.
    EXPECT_TRUE(empty.finished);
}

} // namespace
} // namespace Quillora::Testing
