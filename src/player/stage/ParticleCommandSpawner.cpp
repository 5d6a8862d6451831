/*
 * Lets stage commands start particle effects. RequestBundle queues the bundle while resources are
 * collected, HasBundle tells whether it arrived, and Spawn starts an emitter from it and wraps the
 * effect in a node under the given root. All three must use the same key, the bundle path plus the
 * atlas path, or the lookup misses.
 */
#include "player/stage/ParticleCommandSpawner.h"

#include "player/particles/ParticleBundle.h"
#include "player/particles/ParticleEffect.h"
#include "player/stage/ParticlesNode.h"
#include "resources/AssetCache.h"

namespace Quillora::Player::Scene2DNodes {

using BundlePtr = std::shared_ptr<Particles::ParticleBundle>;

void ParticleCommandSpawner::RequestBundle(ResourceCollector& collector, const std::string& path,
                                           const std::string& atlasPath) {
    collector.Add<ParticlesNode::Loader>(path, {atlasPath});
}

bool ParticleCommandSpawner::HasBundle(AssetSource& assets, const std::string& path, const std::string& atlasPath) {
    return assets.Get<BundlePtr>(path, {atlasPath}) != nullptr;
}

Node* ParticleCommandSpawner::Spawn(AssetSource& assets, const std::string& path, const std::string& atlasPath,
                                    const std::string& emitter, Host::GameObject& layerTransform,
                                    const ParticlePlacement& placement, std::string_view nodeId,
                                    std::string_view layer, TransformNodeInstance& root) {
    BundlePtr bundle = assets.Get<BundlePtr>(path, {atlasPath});
    // A missing bundle or an unknown effect gives null before any node is added.
    if (!bundle) return nullptr;
    std::unique_ptr<Particles::ParticleEffect> effect = bundle->Spawn(emitter, &layerTransform);
    if (!effect) return nullptr;
    effect->SetX(placement.x);
    effect->SetY(placement.y);
    effect->SetScale(placement.scale);
    effect->SetRotation(placement.rotation);
    // Ownership of the effect moves into the new node.
    return AddNode<ParticlesNode::Instance>(root, nodeId, root, std::move(effect), std::string(layer));
}

void ParticleCommandSpawner::OnEnable() { RegisterParticleSpawner(this); }
// The registry was handed this object's address, so it is withdrawn on disable.
void ParticleCommandSpawner::OnDisable() { UnregisterParticleSpawner(this); }

} // namespace Quillora::Player::Scene2DNodes
