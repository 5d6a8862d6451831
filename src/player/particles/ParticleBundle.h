#pragma once

#include <memory>
#include <string>

#include "host/core/GameObject.h"
#include "host/render/Texture.h"
#include "player/particles/AtlasData.h"
#include "player/particles/BundleData.h"

namespace Quillora::Player::Particles {

class ParticleEffect;

// What a bundle and the effects started from it share. Effects keep it alive, so an effect that
// outlives Unload reads no freed record; it sees `unloaded` and stops advancing and drawing.
struct ParticleAssets {
    std::shared_ptr<const BundleData> bundle;
    std::shared_ptr<const AtlasData> atlas;
    Host::TexturePtr texture;
    bool unloaded = false;
};

// One loaded particle definition: the bundle and atlas records and the atlas texture it owns.
class ParticleBundle {
public:
    ParticleBundle(std::shared_ptr<const BundleData> bundle, std::shared_ptr<const AtlasData> atlas,
                   Host::TexturePtr texture);

    // An effect of the first emitter named exactly `emitterName`, under `parent`; null when none is.
    std::unique_ptr<ParticleEffect> Spawn(const std::string& emitterName, Host::GameObject* parent) const;
    // Destroys the texture and forgets it; effects still running stop drawing.
    void Unload();

    const BundleData& Bundle() const { return *assets->bundle; }
    const AtlasData& Atlas() const { return *assets->atlas; }
    const Host::TexturePtr& Texture() const { return assets->texture; }

private:
    std::shared_ptr<ParticleAssets> assets;
};

} // namespace Quillora::Player::Particles
