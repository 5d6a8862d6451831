#pragma once

#include <cstdint>
#include <vector>

#include "host/render/Renderer.h"
#include "host/skeletal/Skeleton.h"

namespace Host::Skeletal {

// Draws slots of a skeleton from buffers of its own, refilled after every pose. Reserve sizes the
// buffers once; appending within them never allocates.
class SkeletonRenderer : public Renderer {
public:
    void Reserve(std::size_t vertices, std::size_t indices);
    void Clear();
    // Appends the slot's current display (flipping y for formats whose y points down, with z for
    // every vertex); false when the slot shows nothing. The first appended display's material
    // becomes the renderer's.
    bool AppendSlot(const Skeleton& skeleton, std::int32_t slot, float z);
    bool IsEmpty() const { return indexCount == 0; }

    Bounds GetBounds() const override;
    bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const override;

private:
    std::vector<Vec3> positions;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<float> scratch;
    std::size_t vertexCount = 0; // in use of the buffers above, which keep their size
    std::size_t indexCount = 0;
    Bounds local;
};

// The skeletal shader: the atlas texture times the vertex colour, pulled toward its luma by
// "_Saturation" while "SATURATION" is on. Registered on first use.
inline constexpr const char* SkeletalShaderName = "Host/Skeletal";
ShaderPtr SkeletalShader();

} // namespace Host::Skeletal
