#include <string>

#include "host/render/Shader.h"
#include "host/render/ShaderProperties.h"

namespace Host {

namespace {

// Every built-in shader takes the batcher's world-space vertices.
constexpr const char* CommonVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
in float a_saturation;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
out float v_saturation;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_saturation = a_saturation;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// What every fragment shader receives from the common vertex shader.
constexpr const char* FragmentInputs = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_saturation;
)";

constexpr const char* SpriteFragment = R"(
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    o_color = texture(_MainTex, v_uv) * v_color;
}
)";

constexpr const char* ColorFragment = R"(
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

constexpr const char* BlitFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
out vec4 o_color;
void main() {
    o_color = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw);
}
)";

// The image shader. The fixed blend state of each mode (from the material's "_SrcBlend",
// "_DstBlend" and "_BlendOp") combines what this outputs with what is below; the shader cannot read
// the destination, so each keyword outputs the term its blend state needs:
//   premultiplied colour (c * a) where the state adds or screens,
//   colour faded to white by alpha where the state multiplies the destination or takes the minimum,
//   the part above or below middle grey for the two halves of the light modes.
// Colour burn, linear burn and colour dodge have states that can only move the destination one
// way, so they show the nearest effect their state allows.
constexpr const char* ImageFragment = R"(
out vec4 o_color;
void main() {
    vec4 c = SampleMain(v_uv) * v_color;
#ifdef SATURATION
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(vec3(luma), c.rgb, v_saturation);
#endif
    vec3 s = c.rgb;
    float a = c.a;
    vec3 premultiplied = s * a;
    vec3 multiply = mix(vec3(1.0), s, a);
    vec3 upper = max(2.0 * s - 1.0, 0.0) * a;
    vec3 lower = max(1.0 - 2.0 * s, 0.0) * a;
    vec3 doubled = mix(vec3(1.0), min(2.0 * s, 1.0), a);
#if defined(BLEND_DARKEN)
    o_color = vec4(multiply, 1.0);
#elif defined(BLEND_MULTIPLY) || defined(BLEND_COLOR_BURN) || defined(BLEND_LIGHTEN)
    o_color = vec4(premultiplied, a);
#elif defined(BLEND_LINEAR_BURN)
    o_color = vec4(premultiplied * 0.5, 0.0);
#elif defined(BLEND_COLOR_DODGE)
    o_color = vec4(multiply, 1.0);
#elif defined(BLEND_OVERLAY) || defined(BLEND_SOFT_LIGHT)
    o_color = vec4(upper, 0.0);
#elif defined(BLEND_OVERLAY2) || defined(BLEND_SOFT_LIGHT2) || defined(BLEND_HARD_LIGHT2)
    o_color = vec4(doubled, 1.0);
#elif defined(BLEND_HARD_LIGHT) || defined(BLEND_LINEAR_LIGHT)
    o_color = vec4(upper, 0.0);
#elif defined(BLEND_VIVID_LIGHT)
    o_color = vec4(doubled, 1.0);
#elif defined(BLEND_VIVID_LIGHT2)
    o_color = vec4(upper, 0.0);
#elif defined(BLEND_LINEAR_LIGHT2)
    o_color = vec4(lower, 0.0);
#else
    o_color = c;
#endif
}
)";

// How the image shader reads its texture.
constexpr const char* ImageSample = R"(
uniform sampler2D _MainTex;
vec4 SampleMain(vec2 uv) {
    return texture(_MainTex, uv);
}
)";

// How the scroll shader reads it: the quad's span of the texture widened where "_Perspective"
// narrows an edge (x and z: the bottom and top edge's width; y and w: the left and right edge's
// height), tiled by "_Scale", shifted by "_Offset" and wrapped here, since the texture itself is
// clamped.
constexpr const char* ScrollSample = R"(
uniform sampler2D _MainTex;
uniform vec4 _Offset;
uniform vec4 _Scale;
uniform vec4 _Perspective;
vec4 SampleMain(vec2 uv) {
    float across = max(mix(_Perspective.x, _Perspective.z, uv.y), 0.001);
    float up = max(mix(_Perspective.y, _Perspective.w, uv.x), 0.001);
    vec2 p = vec2((uv.x - 0.5) / across + 0.5, (uv.y - 0.5) / up + 0.5);
    return texture(_MainTex, fract(p * _Scale.xy + _Offset.xy));
}
)";

// How the breath shader reads it: shifted by the heightmap's four channels, each weighting one
// half of the two offset vectors (red: "_OffsetRG".xy, green: .zw, blue: "_OffsetBA".xy, alpha: .zw).
constexpr const char* BreathSample = R"(
uniform sampler2D _MainTex;
uniform sampler2D _HeightTex;
uniform vec4 _OffsetRG;
uniform vec4 _OffsetBA;
vec4 SampleMain(vec2 uv) {
    vec4 h = texture(_HeightTex, uv);
    vec2 shift = h.r * _OffsetRG.xy + h.g * _OffsetRG.zw + h.b * _OffsetBA.xy + h.a * _OffsetBA.zw;
    return texture(_MainTex, uv + shift);
}
)";

std::string Fragment(const char* body) { return std::string(FragmentInputs) + body; }
std::string Fragment(const char* sample, const char* body) { return std::string(FragmentInputs) + sample + body; }

} // namespace

const char* BuiltinShaders::CommonVertexSource() { return CommonVertex; }

void RegisterBuiltinShaders() {
    auto withBlend = WithBlendProperties;
    auto Prop = [](const char* name, PropertyType type, Vec4 value = {}) { return ShaderProp(name, type, value); };
    Shader::Register({BuiltinShaders::Sprite, CommonVertex, Fragment(SpriteFragment), {},
                      withBlend({Prop("_MainTex", PropertyType::Texture), Prop("_Color", PropertyType::Color, {1, 1, 1, 1})},
                                5, 10)});
    Shader::Register({BuiltinShaders::Color, CommonVertex, Fragment(ColorFragment), {},
                      withBlend({Prop("_Color", PropertyType::Color, {1, 1, 1, 1})}, 5, 10)});
    Shader::Register({BuiltinShaders::Blit, CommonVertex, Fragment(BlitFragment), {},
                      withBlend({Prop("_MainTex", PropertyType::Texture),
                                 Prop("_MainTex_ST", PropertyType::Vector, {1, 1, 0, 0})},
                                1, 0)});
    const std::vector<std::string> imageKeywords = {
        "SATURATION",         "BLEND_DARKEN",       "BLEND_MULTIPLY",    "BLEND_COLOR_BURN",  "BLEND_LINEAR_BURN",
        "BLEND_LIGHTEN",      "BLEND_COLOR_DODGE",  "BLEND_OVERLAY",     "BLEND_OVERLAY2",    "BLEND_SOFT_LIGHT",
        "BLEND_SOFT_LIGHT2",  "BLEND_HARD_LIGHT",   "BLEND_HARD_LIGHT2", "BLEND_VIVID_LIGHT", "BLEND_VIVID_LIGHT2",
        "BLEND_LINEAR_LIGHT", "BLEND_LINEAR_LIGHT2"};
    const std::vector<ShaderProperty> imageProperties = {Prop("_MainTex", PropertyType::Texture),
                                                         Prop("_Color", PropertyType::Color, {1, 1, 1, 1}),
                                                         Prop("_Saturation", PropertyType::Float, {1, 0, 0, 0})};
    Shader::Register({BuiltinShaders::Image, CommonVertex, Fragment(ImageSample, ImageFragment), imageKeywords,
                      withBlend(imageProperties, 5, 10)});
    auto scrollProperties = imageProperties;
    scrollProperties.push_back(Prop("_Offset", PropertyType::Vector, {0, 0, 0, 0}));
    scrollProperties.push_back(Prop("_Scale", PropertyType::Vector, {1, 1, 0, 0}));
    scrollProperties.push_back(Prop("_Perspective", PropertyType::Vector, {1, 1, 1, 1}));
    Shader::Register({BuiltinShaders::ImageScroll, CommonVertex, Fragment(ScrollSample, ImageFragment), imageKeywords,
                      withBlend(scrollProperties, 5, 10)});
    auto breathProperties = imageProperties;
    breathProperties.push_back(Prop("_HeightTex", PropertyType::Texture));
    breathProperties.push_back(Prop("_OffsetRG", PropertyType::Vector, {0, 0, 0, 0}));
    breathProperties.push_back(Prop("_OffsetBA", PropertyType::Vector, {0, 0, 0, 0}));
    Shader::Register({BuiltinShaders::ImageBreath, CommonVertex, Fragment(BreathSample, ImageFragment), imageKeywords,
                      withBlend(breathProperties, 5, 10)});
}

} // namespace Host
