#include "host/skeletal/SkeletonRenderer.h"

#include <string>

#include "host/render/Shader.h"

namespace Host::Skeletal {

void SkeletonRenderer::Reserve(std::size_t vertexCount, std::size_t indexCount) {
    positions.reserve(vertexCount);
    uv.reserve(vertexCount);
    colors.reserve(vertexCount);
    indices.reserve(indexCount);
    scratch.resize(std::max(scratch.size(), 2 * vertexCount));
}

void SkeletonRenderer::Clear() {
    positions.clear();
    uv.clear();
    colors.clear();
    indices.clear();
    local = Bounds{};
}

bool SkeletonRenderer::AppendSlot(const Skeleton& skeleton, std::int32_t slot, float z) {
    const Skeleton::BoundDisplay* display = skeleton.CurrentDisplay(slot);
    if (!display || !display->triangles) return false;
    auto n = static_cast<std::size_t>(display->vertexCount);
    if (positions.size() + n > positions.capacity() || indices.size() + display->triangles->size() > indices.capacity())
        return false; // buffers are sized at build; a display that does not fit is not drawn
    if (scratch.size() < 2 * n) return false;
    skeleton.ComputeVertices(slot, scratch.data());
    const float flip = skeleton.Data().yDown ? -1.0f : 1.0f;
    Color c = skeleton.Slots()[slot].color;
    const Color& dc = display->data->color;
    c = {c.r * dc.r, c.g * dc.g, c.b * dc.b, c.a * dc.a};
    auto base = static_cast<std::uint32_t>(positions.size());
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 p{scratch[2 * i], flip * scratch[2 * i + 1], z};
        positions.push_back(p);
        uv.push_back(display->uv[i]);
        colors.push_back(c);
        local.Encapsulate(p);
    }
    for (std::uint32_t index : *display->triangles) indices.push_back(base + index);
    if (base == 0) SetMaterial(display->material);
    return true;
}

Bounds SkeletonRenderer::GetBounds() const { return indices.empty() ? Bounds{} : WorldBounds(local); }

bool SkeletonRenderer::Geometry(DrawGeometry& out, TextureRef&) const {
    if (indices.empty()) return false;
    out.positions = positions.data();
    out.uv = uv.data();
    out.colors = colors.data();
    out.vertexCount = positions.size();
    out.indices = indices.data();
    out.indexCount = indices.size();
    return true;
}

namespace {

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
    Shader::Register({SkeletalShaderName, BuiltinShaders::CommonVertexSource(), Fragment, {"SATURATION"},
                      {Prop("_MainTex", PropertyType::Texture, {}), Prop("_Color", PropertyType::Color, {1, 1, 1, 1}),
                       Prop("_Saturation", PropertyType::Float, {1, 0, 0, 0}),
                       Prop("_SrcBlend", PropertyType::Int, {5, 0, 0, 0}), Prop("_DstBlend", PropertyType::Int, {10, 0, 0, 0}),
                       Prop("_BlendOp", PropertyType::Int, {0, 0, 0, 0})}});
    return Shader::Find(SkeletalShaderName);
}

} // namespace Host::Skeletal
