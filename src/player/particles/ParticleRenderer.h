#pragma once

#include <functional>
#include <memory>
#include <span>

#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace Quillora::Player::Particles {

struct Particle;

// Draws an effect's particles. The renderers live on the effect's scene object.
class ParticleRenderer {
public:
    virtual ~ParticleRenderer() = default;
    // The particles of this frame (also called with an empty list).
    virtual void UpdateParticles(std::span<const Particle> particles) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetColor(Host::Color color, float saturation) = 0;
    // Frees what the renderer made and destroys its scene object.
    virtual void Destroy() = 0;
};

// Makes the renderer of a new effect on its scene object with the atlas texture; null draws nothing.
using ParticleRendererFactory =
    std::function<std::unique_ptr<ParticleRenderer>(Host::GameObject& object, const Host::TexturePtr& texture)>;

} // namespace Quillora::Player::Particles
