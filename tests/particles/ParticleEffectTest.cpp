/*
 * Runs whole effects against a renderer that only records, and checks how emitters, sequences and
 * particles enter and leave an effect's lists. Starting an effect puts its root emitter and the
 * root's children in the spawner list; each Update then advances spawners and particles, starts
 * what they ask for, removes what has finished and passes the live particles to the renderer. The
 * remaining tests cover the object's transform, pausing, the limits that stop runaway spawning,
 * and an effect whose assets go away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "ParticleFixtures.h"
#include "host/core/Log.h"
#include "player/particles/ParticleEmitter.h"
#include "player/particles/ParticleSequence.h"

namespace Quillora::Testing {
namespace {

using namespace Quillora::Player::Particles;

TEST(ParticleEffectTest, ChildrenJoinTheListBeforeTheirEmitter) {
    auto root = MakeEmitter(1);
    root.rotation = 1;
    // Emitter 99 does not exist and is skipped without failing the start. What remains is child
    // emitter 2, sequence 3 (type 1) and the root itself, hence three spawners.
    root.childs = {SpawnOf(2, 0, true), SpawnOf(99), SpawnOf(3, 1)};
    auto child = MakeEmitter(2);
    child.rotation = 0.5f;
    child.autoRotation = 0;
    BundleData::Sequence sequence;
    sequence.id = 3;
    BundleData::EffectSettings entry;
    // In a sequence entry, type 2 names an emitter, and its id is given as text.
    entry.componentType = 2;
    entry.componentId = "4";
    sequence.effects = {entry};
    EffectRig rig({root, child, MakeEmitter(4)}, {sequence});
    auto effect = rig.Start(1);
    ASSERT_EQ(effect->Spawners().size(), 3u);
    auto* childEmitter = dynamic_cast<ParticleEmitter*>(effect->Spawners()[0].get());
    ASSERT_TRUE(childEmitter);
    EXPECT_EQ(childEmitter->Record().id, 2);
    EXPECT_TRUE(dynamic_cast<ParticleSequence*>(effect->Spawners()[1].get()));
    EXPECT_EQ(dynamic_cast<ParticleEmitter*>(effect->Spawners()[2].get())->Record().id, 1);
    // The spawn record adopts rotation, so the parent's 1 is added to the child's own 0.5.
    EXPECT_FLOAT_EQ(childEmitter->rotation, 1.5f);

    // The sequence starts emitter 4 in the first frame and it runs in that same frame; the
    // sequence, done, leaves the list.
    effect->Update(0.01f);
    // Still three: one spawner joined and the finished sequence left. The started emitter is last
    // because new spawners are appended.
    ASSERT_EQ(effect->Spawners().size(), 3u);
    auto* started = dynamic_cast<ParticleEmitter*>(effect->Spawners()[2].get());
    ASSERT_TRUE(started);
    EXPECT_EQ(started->Record().id, 4);
    EXPECT_GT(started->Elapsed(), 0);
    EXPECT_EQ(effect->Particles().size(), 3u);   // one burst each of the root, child and started emitter
    EXPECT_EQ(rig.log->draws, 1);
    EXPECT_EQ(rig.log->lastCount, 3u);
}

TEST(ParticleEffectTest, SettersPlaceTheObject) {
    // Two emitters share a name; the lookup returns the first in the bundle's order, and it is
    // case-sensitive, so "A" finds nothing.
    EffectRig rig({MakeEmitter(1, "a"), MakeEmitter(2, "a")});
    ParticleBundle bundle(rig.assets->bundle, rig.assets->atlas, nullptr);
    auto effect = bundle.Spawn("a", nullptr);
    ASSERT_TRUE(effect);
    EXPECT_EQ(dynamic_cast<ParticleEmitter*>(effect->Spawners()[0].get())->Record().id, 1);
    EXPECT_FALSE(bundle.Spawn("A", nullptr));
    effect->SetZ(5);
    effect->SetX(3);
    // SetX must leave the z set just before it alone; each setter changes its own part of the
    // position.
    EXPECT_EQ(effect->Object()->GetLocalPosition(), (Host::Vec3{3, 0, 5}));
    // The setter takes radians while the host object reports degrees. SetScale below changes x and
    // y and leaves z at 1.
    effect->SetRotation(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(effect->Object()->GetLocalEulerAngles().z, 90, 1e-4f);
    effect->SetScale(2);
    EXPECT_EQ(effect->Object()->GetLocalScale(), (Host::Vec3{2, 2, 1}));
    effect->SetName("snow");
    EXPECT_EQ(effect->Object()->GetName(), "snow");
}

TEST(ParticleEffectTest, RunningFlagPausesSimulationAndDrawing) {
    EffectRig rig({MakeEmitter(1)});
    auto effect = rig.Start(1);
    EXPECT_TRUE(effect->IsRunning());
    effect->Update(0.1f);
    float age = effect->Particles()[0].age;
    effect->SetRunning(false);
    effect->Update(0.1f);
    // Compared exactly: a paused effect must not touch the age, not even by a rounding step. The
    // draw count stays at 1 as well.
    EXPECT_EQ(effect->Particles()[0].age, age);
    EXPECT_EQ(rig.log->draws, 1);
    effect->SetRunning(true);
    effect->Update(0.1f);
    EXPECT_FLOAT_EQ(effect->Particles()[0].age, age + 0.1f);
    EXPECT_EQ(rig.log->draws, 2);
    effect->SetColor({1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(rig.log->color, (Host::Color{1, 0, 0, 1}));
    effect->Destroy();
    EXPECT_TRUE(rig.log->destroyed);
}

TEST(ParticleEffectTest, FinishedParticlesAndSpawnersLeaveInOrder) {
    auto root = MakeEmitter(1);
    root.spawnFrequencyMin = root.spawnFrequencyMax = 0.1f;
    root.particleSettings.durationMin = 0;
    // Lifetimes vary from 0 to 0.35 s with a burst every 0.1 s, so younger particles often die
    // before older ones. Removal must therefore close gaps in the middle of the list without
    // reordering it.
    root.particleSettings.durationMax = 0.35f;
    root.particleSettings.useSpawns = true;
    root.particleSettings.spawn.onComplete = {SpawnOf(2)};
    auto shortLived = MakeEmitter(2);
    shortLived.infinite = false;
    shortLived.duration = 0.05f;
    shortLived.particleSettings.componentID = "missing";   // no look: emits nothing
    EffectRig rig({root, shortLived});
    auto effect = rig.Start(1);
    std::size_t completed = 0;
    for (int frame = 0; frame < 30; ++frame) {
        effect->Update(0.05f);
        // Larger than any age reached here, so the first particle passes.
        float lastAge = 1e9f;
        for (const auto& p : effect->Particles()) {
            EXPECT_FALSE(p.finished);
            EXPECT_LE(p.age, lastAge + 1e-5f);   // emission order: older first
            lastAge = p.age;
        }
        for (const auto& s : effect->Spawners()) EXPECT_FALSE(s->finished);
        // Keeps the largest spawner count seen. The root alone gives 1, so a higher value means
        // emitter 2 was running at the end of some update.
        completed = std::max(completed, effect->Spawners().size());
    }
    EXPECT_GT(completed, 1u);   // particles' onComplete started emitter 2 along the way
}

TEST(ParticleEffectTest, ParticleThatDiesInItsBurstIsNeverDrawnAndEndsOnce) {
    auto root = MakeEmitter(1);
    // A lifetime of zero ends the particle within the update that emits it, before the list
    // reaches the renderer.
    root.particleSettings.durationMin = root.particleSettings.durationMax = 0;
    root.particleSettings.useSpawns = true;
    root.particleSettings.spawn.onComplete = {SpawnOf(2)};
    auto marker = MakeEmitter(2);
    marker.particleSettings.componentID = "missing";   // runs for ever, emits nothing
    EffectRig rig({root, marker});
    auto effect = rig.Start(1);
    effect->Update(0.01f);
    EXPECT_TRUE(effect->Particles().empty());
    EXPECT_EQ(rig.log->lastCount, 0u);
    // Its end started one marker emitter, not one per update it got.
    EXPECT_EQ(effect->Spawners().size(), 2u);
}

TEST(ParticleEffectTest, ChildCyclesAreCut) {
    auto a = MakeEmitter(1);
    a.childs = {SpawnOf(1), SpawnOf(2)};
    auto b = MakeEmitter(2);
    b.childs = {SpawnOf(1), SpawnOf(2)};
    EffectRig cyclic({a, b});
    // Emitters 1 and 2 each start once. Both references to themselves and the one from 2 back to 1
    // are dropped, because those emitters are already being started further up the chain.
    EXPECT_EQ(cyclic.Start(1)->Spawners().size(), 2u);

    // A chain of 40 distinct emitters stops at the depth limit.
    std::vector<BundleData::Emitter> chain;
    for (int id = 1; id <= 40; ++id) {
        chain.push_back(MakeEmitter(id));
        // The last link points at emitter 41, which does not exist, but the depth limit ends the
        // chain at 32 before that matters.
        chain.back().childs = {SpawnOf(id + 1)};
    }
    EffectRig deep(chain);
    EXPECT_EQ(deep.Start(1)->Spawners().size(), 32u);
}

TEST(ParticleEffectTest, SelfRestartingEffectStopsAtItsLimits) {
    // Every particle restarts its own emitter, whose bursts run in the same pass.
    auto root = MakeEmitter(1);
    root.spawnCountMin = root.spawnCountMax = 3;
    root.particleSettings.useSpawns = true;
    // With three particles a burst, one pass would grow as 3, 9, 27 and so on without end, so the
    // limits have to act inside the pass and not only between updates.
    root.particleSettings.spawn.onStart = {SpawnOf(1)};
    EffectRig rig({root});
    // Set before Start, which hands these settings to the effect.
    rig.settings.maxLiveParticles = 500;
    rig.settings.maxSpawners = 50;
    Host::LogCapture log;
    auto effect = rig.Start(1);
    for (int frame = 0; frame < 3; ++frame) effect->Update(1.0f / 60);
    EXPECT_LE(effect->Particles().size(), 500u);
    EXPECT_LE(effect->Spawners().size(), 50u);
    // Three frames at the limits still log one warning, not one for each refused spawn.
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 1u);
}

TEST(ParticleEffectTest, EffectOutlivingItsBundleStopsDrawing) {
    EffectRig rig({MakeEmitter(1, "a")});
    auto bundle = std::make_unique<ParticleBundle>(rig.assets->bundle, rig.assets->atlas, nullptr);
    // Drops the rig's share of the assets, which would otherwise keep them alive after the bundle
    // is gone.
    rig.assets.reset();
    // Spawn on a bundle takes no settings, so the recording factory is put into the current ones
    // for that call. The previous factory goes back straight afterwards so that later tests do not
    // inherit it.
    auto previous = std::exchange(ParticleSystemSettings::Current().rendererFactory, rig.settings.rendererFactory);
    auto effect = bundle->Spawn("a", nullptr);
    ParticleSystemSettings::Current().rendererFactory = previous;
    effect->Update(0.1f);
    EXPECT_EQ(rig.log->lastCount, 1u);
    bundle->Unload();
    bundle.reset();
    effect->Update(0.1f);
    // The renderer was handed an empty list. Had the update merely skipped drawing, the count
    // would still be 1 from the frame before.
    EXPECT_EQ(rig.log->lastCount, 0u);
    EXPECT_EQ(effect->Particles().size(), 1u);   // kept, never advanced again
}

} // namespace
} // namespace Quillora::Testing
