/*
 * Holds the GLSL of two particle shaders and registers them. UniformVertex expands a static quad
 * from three arrays, while MeshVertex takes vertices that are already laid out. Both pass a blend
 * flag on to the shared Finish function, which ends either fragment stage. The shader registry
 * calls RegisterParticleShaders while it fills itself with the built-ins.
 */
#include "host/render/ParticleShaders.h"

#include <string>

#include "host/render/Shader.h"

namespace Host {

namespace {

// Scaling comes first, then rotation, then the centre offset, so a quad turns about its own
// centre. A colour code stays below 2^24, which a 32-bit float holds exactly: for 1971210, high is
// 7700, so red is 1971210 - 1971200 = 10, green is 7700 mod 256 = 20 and blue is 30.
constexpr const char* UniformVertex = R"(
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec2 v_corner;
flat out highp vec4 v_frame;
out vec4 v_color;
flat out float v_blend;
void main() {
    int k = int(a_position.z + 0.5);
    vec4 a = _BufferA_At(k);
    vec4 c = _BufferC_At(k);
    float cs = cos(c.x), sn = sin(c.x);
    vec2 p = a_position.xy * a.xy;
    vec2 local = vec2(cs * p.x - sn * p.y, sn * p.x + cs * p.y) + a.zw;
    gl_Position = u_viewProjection * (ObjectToWorld() * vec4(local, 0.0, 1.0));
    float code = c.z;
    float high = floor(code / 256.0);
    vec3 rgb = vec3(code - high * 256.0, mod(high, 256.0), floor(code / 65536.0));
    v_color = vec4(rgb / 255.0, c.w);
    v_corner = a_uv;
    v_frame = _BufferB_At(k);
    v_blend = c.y;
}
)";

// The z of a_position is the blend flag, not a depth, so the position is rebuilt with z = 0 before
// the transform.
constexpr const char* MeshVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_atlas;
out vec4 v_color;
flat out float v_blend;
void main() {
    gl_Position = u_viewProjection * (ObjectToWorld() * vec4(a_position.xy, 0.0, 1.0));
    gl_PointSize = 3.0;
    v_atlas = a_uv;
    v_color = a_color;
    v_blend = a_position.z;
}
)";

// The shared end of both fragment shaders: tint, desaturate, and blend by the flag.
constexpr const char* FragmentCommon = R"(
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
in vec4 v_color;
flat in float v_blend;
out vec4 o_color;
vec4 Finish(vec4 texel) {
    vec4 c = texel * v_color * _Color;
#ifdef SATURATION
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(vec3(luma), c.rgb, _Saturation);
#endif
    float a = clamp(c.a, 0.0, 1.0);
    return vec4(clamp(c.rgb, 0.0, 1.0) * a, a * v_blend);
}
)";

// Flips the frame from top-based atlas rows to bottom-based texture rows. In an atlas 256 high, a
// frame at y 32 with height 64 runs from 256 - 32 - 64 = 160 at corner y 0 to 224 at corner y 1.
// The stage defaults to mediump, hence the explicit highp on pixel coordinates.
constexpr const char* UniformFragment = R"(
in vec2 v_corner;
flat in highp vec4 v_frame;
void main() {
    highp vec2 size = vec2(textureSize(_MainTex, 0));
    highp vec2 texel = vec2(v_frame.z + v_corner.x * v_frame.x, size.y - v_frame.w - (1.0 - v_corner.y) * v_frame.y);
    o_color = Finish(texture(_MainTex, texel / size));
}
)";

constexpr const char* MeshFragment = R"(
in vec2 v_atlas;
void main() {
    highp vec2 size = vec2(textureSize(_MainTex, 0));
    o_color = Finish(texture(_MainTex, vec2(v_atlas.x, size.y - v_atlas.y) / size));
}
)";

ShaderProperty Prop(const char* name, PropertyType type, Vec4 value = {}, int arraySize = 0) {
    ShaderProperty p;
    p.name = name;
    p.type = type;
    p.defaultValue = value;
    p.arraySize = arraySize;
    return p;
}

} // namespace

void RegisterParticleShaders() {
    std::vector<ShaderProperty> common = {
        Prop("_MainTex", PropertyType::Texture),       Prop("_Color", PropertyType::Color, {1, 1, 1, 1}),
        Prop("_Saturation", PropertyType::Float, {1, 0, 0, 0}), Prop("_SrcBlend", PropertyType::Int, {1, 0, 0, 0}),
        Prop("_DstBlend", PropertyType::Int, {10, 0, 0, 0}),    Prop("_BlendOp", PropertyType::Int, {0, 0, 0, 0})};
    // FragmentCommon has to come first, since it declares _MainTex, o_color and Finish, which the
    // main after it uses. The property list is copied here because the second shader extends it.
    ShaderSource mesh{BuiltinShaders::ParticlesMesh, MeshVertex, std::string(FragmentCommon) + MeshFragment,
                      {"SATURATION"}, common};
    mesh.objectSpace = true;
    Shader::Register(std::move(mesh));
    auto withArrays = common;
    // UniformVertex reads these as _BufferA_At, _BufferB_At and _BufferC_At, so a renamed array
    // must change in both places.
    for (const char* name : {"_BufferA", "_BufferB", "_BufferC"})
        withArrays.push_back(
            Prop(name, PropertyType::VectorArray, {}, BuiltinShaders::ParticlesShaderUniformCapacity));
    ShaderSource uniform{BuiltinShaders::ParticlesShaderUniform, UniformVertex,
                         std::string(FragmentCommon) + UniformFragment, {"SATURATION"}, std::move(withArrays)};
    uniform.objectSpace = true;
    Shader::Register(std::move(uniform));
}

} // namespace Host
