#pragma once

#include <memory>
#include <span>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/PropertyBlock.h"
#include "host/render/Texture.h"
#include "player/particles/ParticleRenderer.h"

namespace Quillora::Player::Particles {

// The colour channels limited to 0..1, times 255, rounded half to even, packed as
// r + 256 g + 65536 b (exact in a float); NaN counts as 0.
float PackColor(Host::Color color);

// Draws an effect's particles without writing vertex data: two static meshes of `Capacity` quads
// whose vertices carry the quad index, and per particle three vectors in the shader's arrays. Every
// full batch of `Capacity` particles is one queued draw of the full mesh, the rest one draw of the
// partial mesh cut to them; each draw keeps the arrays as they were when it was queued, and the
// host joins consecutive draws of one mesh into one instanced draw call.
class ShaderUniformRendrer final : public ParticleRenderer {
public:
    static constexpr int Capacity = 170;
    static constexpr const char* ShaderName = "Player/Particles ShaderUniform";
    static constexpr const char* SaturationKeyword = "SATURATION";
    static constexpr const char* SaturationProperty = "_Saturation";
    static constexpr float BatchDepthStep = 0.001f;
    static constexpr float MeshBoundsSize = 10000;

    // The per-particle vectors of one batch, set on the property block every draw passes.
    struct UniformBuffers {
        std::vector<Host::Vec4> a, b, c; // "_BufferA", "_BufferB", "_BufferC"
        Host::PropertyBlock block;
        void Apply();
    };

    explicit ShaderUniformRendrer(Host::GameObject& object);
    ~ShaderUniformRendrer() override;
    // Makes the material and the two meshes; called once, right after construction.
    void Init(const Host::TexturePtr& texture);

    void UpdateParticles(std::span<const Particle> particles) override;
    void SetVisible(bool visible) override;
    void SetColor(Host::Color color, float saturation) override;
    void Destroy() override;

    // The factory effects use by default: one of these on the effect's object, initialised.
    static ParticleRendererFactory Factory();

    const Host::MaterialPtr& GetMaterial() const { return material; }
    const Host::MeshPtr& FullMesh() const { return fullMesh; }
    const Host::MeshPtr& PartialMesh() const { return partialMesh; }
    int GetCapacity() const { return capacity; }

private:
    void Flush(const Host::Mat4& matrix, float z, const Host::MeshPtr& mesh, int layer);

    std::weak_ptr<Host::GameObject> object;
    Host::MeshPtr fullMesh, partialMesh;
    Host::MaterialPtr material;
    int capacity = 0;
    bool saturationKeywordOn = false;
    UniformBuffers buffers;
    bool destroyed = false;
};

} // namespace Quillora::Player::Particles
