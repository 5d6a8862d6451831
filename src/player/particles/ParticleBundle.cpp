/*
 * Packs the loaded records and texture into one shared block that each started effect also holds,
 * so Unload reaches running effects through its flag.
 */
#include "player/particles/ParticleBundle.h"

#include "player/particles/ParticleEffect.h"

namespace Quillora::Player::Particles {

ParticleBundle::ParticleBundle(std::shared_ptr<const BundleData> bundle, std::shared_ptr<const AtlasData> atlas,
                               Host::TexturePtr texture)
    : assets(std::make_shared<ParticleAssets>()) {
    // Null records are replaced by default ones, because Bundle() and Atlas() dereference these
    // pointers without a test.
    assets->bundle = bundle ? std::move(bundle) : std::make_shared<const BundleData>();
    assets->atlas = atlas ? std::move(atlas) : std::make_shared<const AtlasData>();
    assets->texture = std::move(texture);
}

std::unique_ptr<ParticleEffect> ParticleBundle::Spawn(const std::string& emitterName, Host::GameObject* parent) const {
    const auto* emitter = assets->bundle->FindEmitter(emitterName);
    if (!emitter) return nullptr;
    return std::make_unique<ParticleEffect>(emitter->id, assets, parent);
}

void ParticleBundle::Unload() {
    // A second call finds the texture null and destroys nothing.
    if (assets->texture) Host::Texture::Destroy(assets->texture);
    assets->texture = nullptr;
    assets->unloaded = true;
}

} // namespace Quillora::Player::Particles
