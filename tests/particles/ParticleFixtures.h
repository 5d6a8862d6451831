#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/Random.h"
#include "player/particles/ParticleEffect.h"

namespace Quillora::Testing {

namespace P = Quillora::Player::Particles;

// An emitter that places every particle on itself (a circle of radius 0), emits one long-lived
// particle per burst of the frame "dot" and runs for ever; tests change what they need.
inline P::BundleData::Emitter MakeEmitter(int id, std::string name = {}) {
    P::BundleData::Emitter emitter;
    emitter.id = id;
    emitter.name = std::move(name);
    emitter.core.type = "circle";
    emitter.spawnCountMin = emitter.spawnCountMax = 1;
    // The frequency is the time between bursts, so 1000 leaves just the first burst within a test;
    // a lifetime of 100 keeps its particle alive throughout.
    emitter.spawnFrequencyMin = emitter.spawnFrequencyMax = 1000;
    emitter.infinite = true;
    emitter.particleSettings.componentID = "dot";
    emitter.particleSettings.durationMin = emitter.particleSettings.durationMax = 100;
    return emitter;
}

// Type 0 starts an emitter and type 1 a sequence.
inline P::BundleData::Spawn SpawnOf(int id, int type = 0, bool adoptRotation = false) {
    P::BundleData::Spawn spawn;
    spawn.type = type;
    spawn.id = id;
    spawn.adoptRotation = adoptRotation;
    return spawn;
}

inline std::shared_ptr<const P::AtlasData> DotAtlas() {
    auto atlas = std::make_shared<P::AtlasData>();
    P::AtlasData::Frame dot;
    dot.frame = {0, 0, 8, 8};
    // The source size equals the texture rectangle, so at scale 1 a dot covers 8x8 units.
    dot.spriteSourceSize = {0, 0, 8, 8};
    dot.pivot = {0.5f, 0.5f};
    atlas->frames["dot"] = dot;
    return atlas;
}

// Counts what an effect hands its renderer.
struct RecordingRenderer : P::ParticleRenderer {
    // Held apart from the renderer, which belongs to the effect, so a test can still read the
    // counts after the renderer is gone.
    struct Log {
        int draws = 0;
        std::size_t lastCount = 0;
        Host::Color color;
        float saturation = 1;
        bool destroyed = false;
    };
    explicit RecordingRenderer(std::shared_ptr<Log> log) : log(std::move(log)) {}
    void UpdateParticles(std::span<const P::Particle> particles) override {
        ++log->draws;
        // Only the count is kept; the span refers to the effect's own particles and is not to be
        // stored past the call.
        log->lastCount = particles.size();
    }
    void SetVisible(bool) override {}
    void SetColor(Host::Color color, float saturation) override {
        log->color = color;
        log->saturation = saturation;
    }
    void Destroy() override { log->destroyed = true; }
    std::shared_ptr<Log> log;
};

// A bundle of the given emitters and sequences, a seeded source and a recording renderer.
struct EffectRig {
    explicit EffectRig(std::vector<P::BundleData::Emitter> emitters, std::vector<P::BundleData::Sequence> sequences = {},
                       std::uint64_t seed = 7)
        : random(seed) {
        auto bundle = std::make_shared<P::BundleData>();
        bundle->emitters = std::move(emitters);
        bundle->sequences = std::move(sequences);
        assets = std::make_shared<P::ParticleAssets>();
        assets->bundle = bundle;
        assets->atlas = DotAtlas();
        // A plain pointer to a member: copying or moving a rig would leave the settings pointing
        // at the old one.
        settings.random = &random;
        // The log is created by its member initialiser before this body runs, so the capture is
        // already valid. Renderers made by this factory share it, which means two effects of one
        // rig add to the same counts.
        settings.rendererFactory = [log = this->log](Host::GameObject&, const Host::TexturePtr&) {
            return std::make_unique<RecordingRenderer>(log);
        };
    }

    std::unique_ptr<P::ParticleEffect> Start(int emitterId) {
        // The rig and the effect share the assets, so releasing the effect's assets in a test
        // means giving up the rig's share too.
        return std::make_unique<P::ParticleEffect>(emitterId, assets, nullptr, settings);
    }

    Host::Random random;
    std::shared_ptr<P::ParticleAssets> assets;
    P::ParticleSystemSettings settings;
    std::shared_ptr<RecordingRenderer::Log> log = std::make_shared<RecordingRenderer::Log>();
};

// A spawn callback that starts nothing and records what it was asked for.
struct RecordingCallback : P::SpawnCallback {
    explicit RecordingCallback(std::uint64_t seed = 3) : random(seed) {}
    P::SpawnerPtr Spawn(const P::BundleData::Spawn& record) override {
        spawned.push_back(record);
        // Returns whatever the test has put into result, the same spawner on repeated calls; left
        // alone, it is empty.
        return result;
    }
    // Grants the full request, so particle limits play no part in tests that use this callback.
    int AllowParticles(int wanted) override { return wanted; }
    Host::Random& Random() override { return random; }

    Host::Random random;
    std::vector<P::BundleData::Spawn> spawned;
    P::SpawnerPtr result;
};

} // namespace Quillora::Testing
