/*
 * Draws particles in batches by writing their data into three uniform arrays and drawing a
 * prebuilt mesh of numbered quads, so no vertices are rebuilt per frame. Init creates the
 * material, meshes and arrays and has to run before anything is drawn. UpdateParticles fills one
 * array slot per particle and calls Flush whenever the slots run out and once for the rest. The
 * scene object is held weakly and locked for each use, since it can go away first.
 */
#include "player/particles/ShaderUniformRendrer.h"

#include <cmath>
#include <numbers>

#include "host/render/Graphics.h"
#include "host/render/Shader.h"
#include "player/particles/Particle.h"

namespace Quillora::Player::Particles {
namespace {

// A quarter turn in radians (π/2), added to the angle of frames stored rotated in the atlas.
constexpr float HalfTurn = std::numbers::pi_v<float> / 2;

// Maps 0..1 to a whole number from 0 to 255, clamping what lies outside and turning NaN into 0:
// 0.5 gives 127.5, which rounds to 128.
float Channel8(float v) {
    if (std::isnan(v)) return 0;
    return std::nearbyint(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f); // rounding mode: to nearest even
}

// The quads of both meshes: corners (±1, ±1) with the quad index in z.
void BuildQuads(int count, std::vector<Host::Vec3>& vertices, std::vector<Host::Vec2>& uv,
                std::vector<std::uint32_t>& indices) {
    vertices.reserve(std::size_t(count) * 4);
    uv.reserve(std::size_t(count) * 4);
    indices.reserve(std::size_t(count) * 6);
    for (int k = 0; k < count; ++k) {
        auto z = float(k);
        vertices.insert(vertices.end(), {{-1, 1, z}, {1, 1, z}, {1, -1, z}, {-1, -1, z}});
        uv.insert(uv.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        // Two triangles that share a diagonal; quad 1 gets 4, 5, 6 and 6, 7, 4.
        auto v = std::uint32_t(4 * k);
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }
}

} // namespace

// Packs three channels into one float. The largest result, 16777215, is below 2^24, so a float
// holds each one exactly: (1, 0.5, 0) gives 255 + 256 * 128 = 33023. Alpha does not fit and
// travels separately.
float PackColor(Host::Color color) {
    return Channel8(color.r) + 256.0f * Channel8(color.g) + 65536.0f * Channel8(color.b);
}

void ShaderUniformRendrer::UniformBuffers::Apply() {
    static const int idA = Host::Shader::PropertyToID("_BufferA");
    static const int idB = Host::Shader::PropertyToID("_BufferB");
    static const int idC = Host::Shader::PropertyToID("_BufferC");
    block.SetVectorArray(idA, a);
    block.SetVectorArray(idB, b);
    block.SetVectorArray(idC, c);
}

ShaderUniformRendrer::ShaderUniformRendrer(Host::GameObject& owner) : object(owner.Weak()) {}

ShaderUniformRendrer::~ShaderUniformRendrer() { Destroy(); }

void ShaderUniformRendrer::Init(const Host::TexturePtr& texture) {
    if (material) return;
    material = Host::Material::Create(Host::Shader::Find(ShaderName));
    // The meshes use 16-bit indices and four vertices per quad, so this must not exceed 16384.
    capacity = Capacity;
    material->SetMainTexture(texture);
    std::vector<Host::Vec3> vertices;
    std::vector<Host::Vec2> uv;
    std::vector<std::uint32_t> indices;
    BuildQuads(capacity, vertices, uv, indices);
    // The vertices hold only unit corners and a quad number, which say nothing about where
    // particles appear, so the bounds are set by hand.
    const float half = MeshBoundsSize / 2;
    for (Host::MeshPtr* mesh : {&fullMesh, &partialMesh}) {
        *mesh = Host::Mesh::Create();
        (*mesh)->SetIndexFormat(Host::IndexFormat::UInt16);
        (*mesh)->SetVertices(std::span<const Host::Vec3>(vertices));
        (*mesh)->SetUV(std::span<const Host::Vec2>(uv));
        (*mesh)->SetTriangles(std::span<const std::uint32_t>(indices));
        (*mesh)->UploadMeshData(true);
        (*mesh)->SetBounds({{-half, -half, -half}, {half, half, half}});
    }
    buffers.a.resize(std::size_t(capacity));
    buffers.b.resize(std::size_t(capacity));
    buffers.c.resize(std::size_t(capacity));
}

void ShaderUniformRendrer::UpdateParticles(std::span<const Particle> particles) {
    auto owner = object.lock();
    if (destroyed || !material || !owner || particles.empty() || !owner->ActiveInHierarchy()) return;
    Host::Mat4 matrix = owner->LocalToWorldMatrix();
    const float z = matrix.m[14];
    const int layer = owner->GetLayer();
    int i = 0, batch = 0;
    for (const Particle& p : particles) {
        if (!p.look) continue;
        SizeOffset size = p.look->GetSizeOffset();
        bool rotated = false;
        UvRect rect = p.look->GetUvRect(p.age, rotated);
        float c = std::cos(p.rotation), s = std::sin(p.rotation);
        // The offset is scaled, then turned with the particle, then added to its position: (2, 0)
        // at a quarter turn moves the centre by (0, 2).
        float ox = size.offsetX * p.scale.x, oy = size.offsetY * p.scale.y;
        float cx = p.position.x + c * ox - s * oy, cy = p.position.y + s * ox + c * oy;
        auto slot = std::size_t(i);
        buffers.b[slot] = {rect.w, rect.h, rect.x, rect.y};
        float hw = size.halfWidth * p.scale.x, hh = size.halfHeight * p.scale.y;
        // For a rotated frame the swapped half sizes and the extra quarter turn cancel out: 4 by 2
        // is sent as 2 by 4 and, once turned, covers 4 by 2 again.
        buffers.a[slot] = rotated ? Host::Vec4{hh, hw, cx, cy} : Host::Vec4{hw, hh, cx, cy};
        buffers.c[slot] = {rotated ? p.rotation + HalfTurn : p.rotation, p.BlendFlag(), PackColor(p.color), p.color.a};
        if (i + 1 == capacity) {
            // The first batch lies at the object's own z and each further one BatchDepthStep
            // lower.
            Flush(matrix, z - BatchDepthStep * float(batch++), fullMesh, layer);
            i = 0;
        } else {
            ++i;
        }
    }
    if (i >= 1) {
        // Six indices per quad, so 3 particles draw 18 indices and slots left over from an earlier
        // batch stay unused.
        partialMesh->SetSubMesh(0, std::size_t(6 * i));
        Flush(matrix, z - BatchDepthStep * float(batch), partialMesh, layer);
    }
}

void ShaderUniformRendrer::Flush(const Host::Mat4& matrix, float z, const Host::MeshPtr& mesh, int layer) {
    buffers.Apply();
    Host::Mat4 at = matrix;
    at.m[14] = z;
    Host::Graphics::DrawMesh(mesh, at, material, layer, nullptr, &buffers.block);
}

void ShaderUniformRendrer::SetVisible(bool visible) {
    if (auto owner = object.lock()) owner->SetActive(visible);
}

void ShaderUniformRendrer::SetColor(Host::Color color, float saturation) {
    if (!material) return;
    material->SetColor(color);
    material->SetFloat(SaturationProperty, saturation);
    // Once enabled the keyword stays on; later values, 1 included, act through the property alone.
    if (std::abs(saturation - 1) > 0.001f && !saturationKeywordOn) {
        material->EnableKeyword(SaturationKeyword);
        saturationKeywordOn = true;
    }
}

void ShaderUniformRendrer::Destroy() {
    if (destroyed) return;
    // Set first, so the destructor's call after an explicit Destroy does nothing.
    destroyed = true;
    if (material) Host::Material::Destroy(material);
    if (fullMesh) Host::Mesh::Destroy(fullMesh);
    if (partialMesh) Host::Mesh::Destroy(partialMesh);
    if (auto owner = object.lock()) owner->Destroy();
}

ParticleRendererFactory ShaderUniformRendrer::Factory() {
    return [](Host::GameObject& owner, const Host::TexturePtr& texture) -> std::unique_ptr<ParticleRenderer> {
        auto renderer = std::make_unique<ShaderUniformRendrer>(owner);
        renderer->Init(texture);
        return renderer;
    };
}

} // namespace Quillora::Player::Particles
