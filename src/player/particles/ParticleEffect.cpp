/*
 * Runs an effect: spawners add particles to one vector, the particles advance, finished ones are
 * dropped and the rest go to the renderer. The effect is also the callback through which spawners
 * and particles start more spawners, draw random numbers and ask how many particles they may add.
 * The spawner list can therefore grow during an update. Limits are copied at construction, so
 * later changes to the shared settings leave running effects as they are.
 */
#include "player/particles/ParticleEffect.h"

#include <algorithm>
#include <numbers>
#include <string>

#include "host/core/Log.h"
#include "player/particles/AtlasFrameSequence.h"
#include "player/particles/AtlasFrameSprite.h"
#include "player/particles/ParticleEmitter.h"
#include "player/particles/ParticleSequence.h"
#include "player/particles/ShaderUniformRendrer.h"

namespace Quillora::Player::Particles {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr int SingleFrameLook = 0;
constexpr int AnimatedLook = 1;

// The look of an emitter's particles from its settings and the atlas, or null.
std::shared_ptr<const ParticleVisual> MakeLook(const BundleData::Settings& settings, const AtlasData& atlas,
                                               Host::Random& random) {
    const auto& params = settings.componentParams;
    const Host::Vec2 pivot{params.anchorX, params.anchorY};
    if (settings.componentType == AnimatedLook) {
        auto frames = atlas.FindSequence(settings.componentID);
        if (frames.empty()) return nullptr;
        // Drawn once per look, so all particles sharing the look get the same speed.
        float speed = random.Range(params.animationSpeedMin, params.animationSpeedMax);
        return std::make_shared<AtlasFrameSequence>(frames, pivot, speed, params.loop);
    }
    if (settings.componentType == SingleFrameLook) {
        const auto* frame = atlas.FindFrame(settings.componentID);
        return frame ? std::make_shared<AtlasFrameSprite>(*frame, pivot) : nullptr;
    }
    return nullptr;
}

} // namespace

// Built on first use and handed out by reference: changes made through it apply to effects created
// afterwards with the default settings.
ParticleSystemSettings& ParticleSystemSettings::Current() {
    static ParticleSystemSettings settings = [] {
        ParticleSystemSettings s;
        s.rendererFactory = ShaderUniformRendrer::Factory();
        return s;
    }();
    return settings;
}

ParticleEffect::ParticleEffect(int emitterId, std::shared_ptr<const ParticleAssets> sharedAssets,
                               Host::GameObject* parent, const ParticleSystemSettings& settings)
    : assets(std::move(sharedAssets)), maxLiveParticles(settings.maxLiveParticles),
      maxSpawners(settings.maxSpawners), maxChildDepth(settings.maxChildDepth),
      random(settings.random ? settings.random : &Host::Random::Shared()) {
    object = Host::GameObject::Create(ObjectName);
    if (parent) {
        object->SetLayer(parent->GetLayer());
        object->SetParent(parent, true);
    }
    // Without a factory the effect still simulates, with no renderer to draw it.
    if (settings.rendererFactory) renderer = settings.rendererFactory(*object, assets->texture);
    // The first emitter takes the same path as nested spawns. An unknown id starts nothing and
    // leaves an effect without spawners.
    BundleData::Spawn root;
    root.type = 0;
    root.id = emitterId;
    root.scale = 1;
    Spawn(root);
}

ParticleEffect::~ParticleEffect() { Destroy(); }

void ParticleEffect::Update(float dt) {
    if (!running || destroyed) return;
    if (assets->unloaded) {
        // The shared texture is gone: nothing more is simulated or drawn.
        if (renderer) renderer->UpdateParticles({});
        return;
    }
    // The index and the fresh size() test allow for an update that appends and reallocates the
    // list; the copied pointer keeps the spawner alive. Spawners appended during this loop also
    // run in it.
    for (std::size_t index = 0; index < spawners.size(); ++index) {
        SpawnerPtr spawner = spawners[index];   // the list may grow while this one updates
        spawner->Update(dt, particles, *this);
    }
    // Spawners started by particles land in the list and first run next frame. A particle that
    // finished inside its burst is not updated again, so its end spawns fire once.
    const std::size_t finishedCount =
        Particle::UpdateAll(std::span(particles).subspan(head), dt, *this);
    // Comes after the particle update, because a dying particle marks its children finished there
    // and they then leave in the same frame.
    std::erase_if(spawners, [](const SpawnerPtr& spawner) { return spawner->finished; });
    RemoveFinishedParticles(finishedCount);
    if (renderer) renderer->UpdateParticles(Particles());
}

// The object takes a whole vector, so localPosition keeps the other two axes for the setters that
// change one.
void ParticleEffect::SetX(float x) {
    localPosition.x = x;
    if (object) object->SetLocalPosition(localPosition);
}

void ParticleEffect::SetY(float y) {
    localPosition.y = y;
    if (object) object->SetLocalPosition(localPosition);
}

void ParticleEffect::SetZ(float z) {
    localPosition.z = z;
    if (object) object->SetLocalPosition(localPosition);
}

void ParticleEffect::SetScale(float scale) {
    if (object) object->SetLocalScale({scale, scale, 1});
}

void ParticleEffect::SetRotation(float radians) {
    if (object) object->SetLocalEulerAngles({0, 0, radians / Pi * 180});
}

void ParticleEffect::SetName(std::string name) {
    if (object) object->SetName(std::move(name));
}

void ParticleEffect::SetColor(Host::Color color, float saturation) {
    if (renderer) renderer->SetColor(color, saturation);
}

void ParticleEffect::Destroy() {
    if (destroyed) return;
    destroyed = true;
    if (renderer) renderer->Destroy();
    if (object) object->Destroy();
}

SpawnerPtr ParticleEffect::Spawn(const BundleData::Spawn& record) {
    SpawnerPtr spawner;
    if (record.type == 1) spawner = SpawnSequence(record.id);
    else if (record.type == 0) spawner = SpawnEmitter(record.id);
    if (!spawner) return nullptr;
    spawner->adoptRotation = record.adoptRotation;
    // Copied before Particle::Spawn adds the particle's rotation, so it keeps the spawner's own
    // angle.
    spawner->baseRotation = spawner->rotation;
    return spawner;
}

std::shared_ptr<ParticleEmitter> ParticleEffect::SpawnEmitter(int id) {
    const auto* record = assets->bundle->FindEmitter(id);
    if (!record) return nullptr;
    // An emitter among its own children, directly or further down, is not started again.
    if (std::find(startingEmitters.begin(), startingEmitters.end(), id) != startingEmitters.end()) return nullptr;
    // With maxChildDepth 3, an emitter asked for while three are still starting is refused,
    // without a warning.
    if (startingEmitters.size() >= maxChildDepth) return nullptr;
    if (spawners.size() >= maxSpawners) {
        WarnLimit();
        return nullptr;
    }
    auto emitter = std::make_shared<ParticleEmitter>(*record, MakeLook(record->particleSettings, *assets->atlas, *random));
    // The id must be on the stack while Init runs, since Init can come back here through Spawn.
    // The emitter joins the list after its Init, so spawners started in there stand before it.
    startingEmitters.push_back(id);
    emitter->Init(*this);
    startingEmitters.pop_back();
    spawners.push_back(emitter);
    return emitter;
}

std::shared_ptr<ParticleSequence> ParticleEffect::SpawnSequence(int id) {
    const auto* record = assets->bundle->FindSequence(id);
    if (!record) return nullptr;
    if (spawners.size() >= maxSpawners) {
        WarnLimit();
        return nullptr;
    }
    auto sequence = std::make_shared<ParticleSequence>(*record);
    sequence->Init(*this);
    spawners.push_back(sequence);
    return sequence;
}

// Take 10 particles, head 0 and the first 3 finished: head moves to 3 and nothing is copied. When
// 2 more finish, head is 5, half the vector, so the front is erased and head returns to 0. If
// particles 0, 1 and 7 finish instead, head stops at 2, short of 3, and remove_if takes out 7
// while keeping the order.
void ParticleEffect::RemoveFinishedParticles(std::size_t finishedCount) {
    const std::size_t start = head;
    while (head < particles.size() && particles[head].finished) ++head;
    // Usually every finished particle is among the oldest: then nothing past `head` moves.
    if (head - start < finishedCount) {
        auto finished = [](const Particle& particle) { return particle.finished; };
        particles.erase(std::remove_if(particles.begin() + std::ptrdiff_t(head), particles.end(), finished),
                        particles.end());
    }
    if (head > 0 && head * 2 >= particles.size()) {
        particles.erase(particles.begin(), particles.begin() + std::ptrdiff_t(head));
        head = 0;
    }
}

int ParticleEffect::AllowParticles(int wanted) {
    const std::size_t live = particles.size() - head;
    // Compared before subtracting, as the unsigned difference would wrap round if live exceeded
    // the limit. With a limit of 1000 and 990 live, a request for 25 gets 10.
    std::size_t room = live < maxLiveParticles ? maxLiveParticles - live : 0;
    if (std::size_t(wanted) <= room) return wanted;
    WarnLimit();
    return int(room);
}

// One warning per effect, shared by both limits, so reaching the other limit later logs nothing.
void ParticleEffect::WarnLimit() {
    if (warned) return;
    warned = true;
    Host::Log::Warning("Particle effect reached its limit of " + std::to_string(maxLiveParticles) +
                       " live particles or " + std::to_string(maxSpawners) +
                       " spawners; further bursts and spawns start nothing");
}

} // namespace Quillora::Player::Particles
