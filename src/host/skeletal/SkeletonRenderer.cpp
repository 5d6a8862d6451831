/*
 * Collects the posed slots of a skeleton into one indexed triangle list and registers the shader
 * that draws it. Reserve grows the buffers, Clear drops their contents by resetting the counts,
 * and AppendSlot writes each display behind those already there, so a refill is one Clear followed
 * by appends in draw order. Geometry lends out pointers into the same buffers, which hold until a
 * later Reserve makes them grow.
 */
#include "host/skeletal/SkeletonRenderer.h"

#include <algorithm>
#include <string>

#include "host/render/Shader.h"

namespace Host::Skeletal {

// Positions, uv and colors grow together, so checking the size of one covers all three. Scratch
// takes two floats per vertex, x and y.
void SkeletonRenderer::Reserve(std::size_t vertices, std::size_t indexTotal) {
    if (vertices > positions.size()) {
        positions.resize(vertices);
        uv.resize(vertices);
        colors.resize(vertices);
    }
    if (indexTotal > indices.size()) indices.resize(indexTotal);
    if (2 * vertices > scratch.size()) scratch.resize(2 * vertices);
}

void SkeletonRenderer::Clear() {
    vertexCount = indexCount = 0;
    local = Bounds{};
}

bool SkeletonRenderer::AppendSlot(const Skeleton& skeleton, std::int32_t slot, float z) {
    const Skeleton::BoundDisplay* display = skeleton.CurrentDisplay(slot);
    if (!display || !display->triangles) return false;
    const auto n = static_cast<std::size_t>(display->vertexCount);
    const std::size_t base = vertexCount;
    const std::size_t triangleCount = display->triangles->size();
    // Tested before anything is written, so a refused display leaves counts and bounds as they
    // were.
    if (base + n > positions.size() || indexCount + triangleCount > indices.size() || scratch.size() < 2 * n)
        return false; // buffers are sized at build; a display that does not fit is not drawn
    skeleton.ComputeVertices(slot, *display, scratch.data());
    const float flip = skeleton.Data().yDown ? -1.0f : 1.0f;
    const Color& sc = skeleton.Slots()[slot].color;
    const Color& dc = display->data->color;
    const Color c{sc.r * dc.r, sc.g * dc.g, sc.b * dc.b, sc.a * dc.a};
    // The first display seeds the bounds from its first vertex; starting from a zero box would
    // stretch them to the origin.
    Vec3 lo = base == 0 ? Vec3{scratch[0], flip * scratch[1], z} : local.min;
    Vec3 hi = base == 0 ? lo : local.max;
    Vec3* p = positions.data() + base;
    Vec2* t = uv.data() + base;
    Color* k = colors.data() + base;
    const Vec2* source = display->uv.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float x = scratch[2 * i], y = flip * scratch[2 * i + 1];
        p[i] = {x, y, z};
        t[i] = source[i];
        k[i] = c;
        lo.x = std::min(lo.x, x), lo.y = std::min(lo.y, y);
        hi.x = std::max(hi.x, x), hi.y = std::max(hi.y, y);
    }
    lo.z = std::min(lo.z, z), hi.z = std::max(hi.z, z);
    const auto offset = static_cast<std::uint32_t>(base);
    const std::uint32_t* src = display->triangles->data();
    std::uint32_t* out = indices.data() + indexCount;
    // A display's triangles count from its own first vertex. With 4 vertices already in use, 0, 1,
    // 2 becomes 4, 5, 6.
    for (std::size_t i = 0; i < triangleCount; ++i) out[i] = offset + src[i];
    vertexCount += n;
    indexCount += triangleCount;
    local.min = lo, local.max = hi;
    // Later displays are drawn with the first one's material, so the caller has to hand one
    // renderer displays of a single atlas page.
    if (base == 0 && GetMaterial() != display->material) SetMaterial(display->material);
    return true;
}

Bounds SkeletonRenderer::GetBounds() const { return indexCount == 0 ? Bounds{} : WorldBounds(local); }

bool SkeletonRenderer::Geometry(DrawGeometry& out, TextureRef&) const {
    if (indexCount == 0) return false;
    out.positions = positions.data();
    out.uv = uv.data();
    out.colors = colors.data();
    out.vertexCount = vertexCount;
    out.indices = indices.data();
    out.indexCount = indexCount;
    return true;
}

namespace {

// A saturation of 0 leaves only the grey of the luma and 1 the colour itself; alpha is not
// touched.
constexpr const char* Fragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_saturation;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color;
#ifdef SATURATION
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(vec3(luma), c.rgb, v_saturation);
#endif
    o_color = c;
}
)";

ShaderProperty Prop(const char* name, PropertyType type, Vec4 value) {
    ShaderProperty p;
    p.name = name;
    p.type = type;
    p.defaultValue = value;
    return p;
}

} // namespace

ShaderPtr SkeletalShader() {
    if (auto found = Shader::Find(SkeletalShaderName)) return found;
    // The defaults, a white "_Color" and a "_Saturation" of 1, leave the picture's colours
    // unchanged.
    Shader::Register({SkeletalShaderName, BuiltinShaders::CommonVertexSource(), Fragment, {"SATURATION"},
                      {Prop("_MainTex", PropertyType::Texture, {}), Prop("_Color", PropertyType::Color, {1, 1, 1, 1}),
                       Prop("_Saturation", PropertyType::Float, {1, 0, 0, 0}),
                       Prop("_SrcBlend", PropertyType::Int, {5, 0, 0, 0}), Prop("_DstBlend", PropertyType::Int, {10, 0, 0, 0}),
                       Prop("_BlendOp", PropertyType::Int, {0, 0, 0, 0})}});
    return Shader::Find(SkeletalShaderName);
}

} // namespace Host::Skeletal
