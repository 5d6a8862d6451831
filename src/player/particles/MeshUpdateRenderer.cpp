/*
 * Turns particles into mesh data on the CPU at each UpdateParticles call, as textured quads or, in
 * the debug variant, as single points. Both renderers keep arrays that grow to the largest count
 * seen and hand them whole to the mesh, while the submesh length limits drawing to the current
 * count. Destroy and the destructors share one helper, so each renderer tears down its mesh and
 * object once.
 */
#include "player/particles/MeshUpdateRenderer.h"

#include <cmath>

#include "player/particles/Particle.h"
#include "player/particles/ShaderUniformRendrer.h"

namespace Quillora::Player::Particles {
namespace {

constexpr float BoundsHalf = ShaderUniformRendrer::MeshBoundsSize / 2;
constexpr Host::Bounds EverywhereBounds{{-BoundsHalf, -BoundsHalf, -BoundsHalf}, {BoundsHalf, BoundsHalf, BoundsHalf}};

void SetObjectActive(const std::weak_ptr<Host::GameObject>& object, bool active) {
    if (auto owner = object.lock()) owner->SetActive(active);
}

// The flag is set before anything is destroyed, so the destructor's call after an explicit Destroy
// returns at once. If the scene has already dropped the weakly held object, just the mesh is left
// to destroy.
void DestroyAll(bool& destroyed, const Host::MeshPtr& mesh, const std::weak_ptr<Host::GameObject>& object) {
    if (destroyed) return;
    destroyed = true;
    if (mesh) Host::Mesh::Destroy(mesh);
    if (auto owner = object.lock()) owner->Destroy();
}

} // namespace

// ---- MeshUpdateRenderer ----

MeshUpdateRenderer::MeshUpdateRenderer(Host::GameObject& owner, Host::MeshPtr m, Host::MeshRenderer* r)
    : object(owner.Weak()), mesh(std::move(m)), meshRenderer(r) {
    if (mesh) mesh->SetIndexFormat(Host::IndexFormat::UInt32);
}

MeshUpdateRenderer::~MeshUpdateRenderer() { Destroy(); }

void MeshUpdateRenderer::UpdateParticles(std::span<const Particle> particles) {
    if (destroyed || !mesh || !meshRenderer) return;
    const std::size_t n = particles.size();
    if (n < 1) {
        meshRenderer->SetEnabled(false);
        return;
    }
    // Replacing the old contents loses nothing, since the loop below rewrites the first 4 * n
    // entries. Indices depend on the quad's place alone, so they are written on growth and not per
    // frame: quad 1 gets 4, 5, 6 and 6, 7, 4.
    if (vertices.size() < 4 * n) {
        vertices.assign(4 * n, {});
        uv.assign(4 * n, {});
        colors.assign(4 * n, {});
        indices.resize(6 * n);
        for (std::size_t k = 0; k < n; ++k) {
            auto v = std::uint32_t(4 * k);
            std::uint32_t* at = indices.data() + 6 * k;
            at[0] = v, at[1] = v + 1, at[2] = v + 2, at[3] = v + 2, at[4] = v + 3, at[5] = v;
        }
    }
    for (std::size_t j = 0; j < n; ++j) {
        const Particle& p = particles[j];
        float c = std::cos(p.rotation), s = std::sin(p.rotation);
        static const Quad None{};
        // Without a look all corners are zero, so the quad shrinks to a point at the particle's
        // position and covers no area.
        const Quad& corners = p.look ? p.look->GetVertices() : None;
        const Quad& texture = p.look ? p.look->GetUVs(p.age) : None;
        for (std::size_t m = 0; m < 4; ++m) {
            float vx = corners[m].x * p.scale.x, vy = corners[m].y * p.scale.y;
            // Scale comes before rotation, so it stretches along the particle's own axes. A corner
            // at (1, 0) with scale 2 and a quarter turn lands at about (0, 2) from the position.
            vertices[4 * j + m] = {p.position.x + c * vx - s * vy, p.position.y + s * vx + c * vy, p.BlendFlag()};
            uv[4 * j + m] = texture[m];
            colors[4 * j + m] = p.color;
        }
    }
    mesh->SetVertices(std::span<const Host::Vec3>(vertices));
    mesh->SetUV(std::span<const Host::Vec2>(uv));
    mesh->SetColors(std::span<const Host::Color>(colors));
    mesh->SetTriangles(std::span<const std::uint32_t>(indices));
    mesh->UploadMeshData(false);
    // After a drop from 100 particles to 10 the arrays still hold 100 quads; a length of 60
    // indices leaves the 90 stale ones undrawn.
    mesh->SetSubMesh(0, 6 * n);
    mesh->SetBounds(EverywhereBounds);
    meshRenderer->SetEnabled(true);
}

void MeshUpdateRenderer::SetVisible(bool visible) { SetObjectActive(object, visible); }

void MeshUpdateRenderer::SetColor(Host::Color color, float saturation) {
    if (!meshRenderer || !meshRenderer->GetMaterial()) return;
    const auto& material = meshRenderer->GetMaterial();
    material->SetColor(color);
    material->SetFloat(ShaderUniformRendrer::SaturationProperty, saturation);
    // The keyword goes on at the first saturation more than 0.001 away from 1 and then stays on; a
    // later return to 1 works through the float set above.
    if (std::abs(saturation - 1) > 0.001f && !saturationKeywordOn) {
        material->EnableKeyword(ShaderUniformRendrer::SaturationKeyword);
        saturationKeywordOn = true;
    }
}

void MeshUpdateRenderer::Destroy() { DestroyAll(destroyed, mesh, object); }

// ---- DebugPointRenderer ----

DebugPointRenderer::DebugPointRenderer(Host::GameObject& owner, Host::MeshPtr m, Host::MeshRenderer* r)
    : object(owner.Weak()), mesh(std::move(m)), meshRenderer(r) {
    if (mesh) mesh->SetIndexFormat(Host::IndexFormat::UInt32);
}

DebugPointRenderer::~DebugPointRenderer() { Destroy(); }

void DebugPointRenderer::UpdateParticles(std::span<const Particle> particles) {
    if (destroyed || !mesh || !meshRenderer) return;
    const std::size_t n = particles.size();
    if (n >= 1) {
        // Index i names vertex i whatever the count, so indices are filled on growth alone and
        // also suit smaller counts.
        if (vertices.size() < n) {
            vertices.resize(n);
            colors.resize(n);
            indices.resize(n);
            for (std::size_t i = 0; i < n; ++i) indices[i] = std::uint32_t(i);
        }
        for (std::size_t j = 0; j < n; ++j) {
            vertices[j] = {particles[j].position.x, particles[j].position.y, 0};
            colors[j] = particles[j].color;
        }
        mesh->SetVertices(std::span<const Host::Vec3>(vertices));
        mesh->SetColors(std::span<const Host::Color>(colors));
        mesh->SetIndices(indices, Host::MeshTopology::Points);
        mesh->SetSubMesh(0, n, Host::MeshTopology::Points);
        mesh->UploadMeshData(false);
    }
    meshRenderer->SetEnabled(n >= 1);
}

void DebugPointRenderer::SetVisible(bool visible) { SetObjectActive(object, visible); }

void DebugPointRenderer::Destroy() { DestroyAll(destroyed, mesh, object); }

} // namespace Quillora::Player::Particles
