#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "player/particles/ParticleRenderer.h"

namespace Quillora::Player::Particles {

// Draws an effect's particles as one mesh of textured quads rebuilt on the CPU every frame:
// texture coordinates in atlas pixels and the blend flag in the vertices' z, for a shader that
// reads them (the host's "Player/Particles Mesh"). Indices are 32-bit, so any number of
// particles is one draw. Its mesh, mesh renderer and material are set up by whoever makes it.
class MeshUpdateRenderer final : public ParticleRenderer {
public:
    MeshUpdateRenderer(Host::GameObject& object, Host::MeshPtr mesh, Host::MeshRenderer* meshRenderer);
    ~MeshUpdateRenderer() override;

    void UpdateParticles(std::span<const Particle> particles) override;
    void SetVisible(bool visible) override;
    void SetColor(Host::Color color, float saturation) override;
    void Destroy() override;

    // Particles the arrays have room for (they only grow).
    std::size_t Capacity() const { return vertices.size() / 4; }

private:
    std::weak_ptr<Host::GameObject> object;
    Host::MeshPtr mesh;
    Host::MeshRenderer* meshRenderer;
    std::vector<Host::Vec3> vertices;
    std::vector<Host::Vec2> uv;
    std::vector<Host::Color> colors;
    std::vector<std::uint32_t> indices;
    bool saturationKeywordOn = false;
    bool destroyed = false;
};

// Draws each particle as one coloured point of a point mesh rebuilt every frame.
class DebugPointRenderer final : public ParticleRenderer {
public:
    DebugPointRenderer(Host::GameObject& object, Host::MeshPtr mesh, Host::MeshRenderer* meshRenderer);
    ~DebugPointRenderer() override;

    void UpdateParticles(std::span<const Particle> particles) override;
    void SetVisible(bool visible) override;
    void SetColor(Host::Color, float) override {}
    void Destroy() override;

    std::size_t Capacity() const { return vertices.size(); }

private:
    std::weak_ptr<Host::GameObject> object;
    Host::MeshPtr mesh;
    Host::MeshRenderer* meshRenderer;
    std::vector<Host::Vec3> vertices;
    std::vector<Host::Color> colors;
    std::vector<std::uint32_t> indices;
    bool destroyed = false;
};

} // namespace Quillora::Player::Particles
