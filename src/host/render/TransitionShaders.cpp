// The stage's transition shaders: the object fade, blur and wipe that draw a captured object
// over its own place, and the full-screen overlays (fade through a colour, mask, blend and the
// three named transition effects) that draw a captured stage over the live one.
//
// Object captures hold premultiplied colour with their coverage in alpha (see the "over" alpha
// blending of Device.cpp), so the object shaders draw with One / OneMinusSrcAlpha and scale
// colour and alpha alike. Stage captures are opaque.

#include <string>

#include "host/render/Shader.h"
#include "host/render/ShaderProperties.h"

namespace Host {

namespace {

constexpr const char* FragmentInputs = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_saturation;
out vec4 o_color;
)";

// The overlays' quad spans -1..1 in its own space and is drawn at the origin: its world
// position is its clip-space position, so it fills the screen whatever the camera shows.
constexpr const char* OverlayVertex = R"(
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
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

constexpr const char* ObjectFadeFragment = R"(
uniform sampler2D _MainTex;
uniform float _k;
void main() {
    o_color = texture(_MainTex, v_uv) * clamp(_k, 0.0, 1.0);
}
)";

// Nine taps whose spread shrinks to nothing as _k reaches 1.
constexpr const char* ObjectBlurFragment = R"(
uniform sampler2D _MainTex;
uniform float _k;
uniform float _BlurSize;
void main() {
    float k = clamp(_k, 0.0, 1.0);
    float spread = (1.0 - k) * _BlurSize;
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(_MainTex, v_uv + vec2(float(x), float(y)) * spread);
    o_color = sum / 9.0 * k;
}
)";

// Reveals the image along _direction (x, y): where the image coordinate along the direction
// lies behind the moving edge, with a soft band of _Softness.
constexpr const char* ObjectWipeFragment = R"(
uniform sampler2D _MainTex;
uniform float _k;
uniform vec4 _direction;
uniform float _Softness;
void main() {
    float k = clamp(_k, 0.0, 1.0);
    vec2 d = _direction.xy;
    float span = abs(d.x) + abs(d.y);
    float s = span > 0.0 ? dot(v_uv - 0.5, d) / span + 0.5 : 0.0;
    float soft = max(_Softness, 0.0001);
    float shown = clamp((k * (1.0 + soft) - s) / soft, 0.0, 1.0);
    o_color = texture(_MainTex, v_uv) * shown;
}
)";

// The frozen image goes to the colour over the first half and the colour to the live stage
// over the second. "_Color" arrives as the vertex colour, as for every host shader.
constexpr const char* OverlayFadeFragment = R"(
uniform sampler2D _MainTex;
uniform float _k;
void main() {
    float k = clamp(_k, 0.0, 1.0);
    vec3 image = texture(_MainTex, v_uv).rgb;
    if (k < 0.5)
        o_color = vec4(mix(image, v_color.rgb, k * 2.0), 1.0);
    else
        o_color = vec4(v_color.rgb, 2.0 - k * 2.0);
}
)";

// The frozen image stays where the mask's red is above the moving threshold, soft over _Soft.
constexpr const char* OverlayMaskFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform float _Soft;
uniform float _k;
void main() {
    float k = clamp(_k, 0.0, 1.0);
    float soft = max(_Soft, 0.0001);
    float m = texture(_MaskTex, v_uv).r;
    float a = clamp((m - k * (1.0 + soft) + soft) / soft, 0.0, 1.0);
    o_color = vec4(texture(_MainTex, v_uv).rgb, a);
}
)";

constexpr const char* OverlayBlendFragment = R"(
uniform sampler2D _MainTex;
uniform float _k;
void main() {
    o_color = vec4(texture(_MainTex, v_uv).rgb, 1.0 - clamp(_k, 0.0, 1.0));
}
)";

// The page turns from the bottom-right corner toward the top-left: the part already turned
// shows the live stage through (alpha 0), a band along the fold shows the page's lit back,
// the rest the frozen image.
constexpr const char* PageCurlFragment = R"(
uniform sampler2D _MainTex;
uniform float ratio;
uniform float progress;
void main() {
    float p = clamp(progress, 0.0, 1.0);
    vec2 q = vec2(v_uv.x * ratio, v_uv.y);
    vec2 corner = vec2(ratio, 0.0);
    vec2 axis = normalize(vec2(-ratio, 1.0));
    float curl = 0.12;
    // From no fold at 0 (the band still beyond the corner) to all turned at 1.
    float d = dot(q - corner, axis) - (p * (length(vec2(ratio, 1.0)) + 2.0 * curl) - curl);
    if (d < 0.0) {
        o_color = vec4(0.0);
    } else if (d < curl) {
        vec2 back = q - axis * (2.0 * d);
        vec2 uv = vec2(back.x / ratio, back.y);
        float shade = 0.65 + 0.35 * (d / curl);
        vec3 c = texture(_MainTex, clamp(uv, 0.0, 1.0)).rgb;
        o_color = vec4(mix(vec3(0.92), c, 0.35) * shade, 1.0);
    } else {
        float shadow = clamp((d - curl) / curl, 0.0, 1.0);
        float dark = 0.2 * (1.0 - shadow) * min(p * 10.0, 1.0);
        o_color = vec4(texture(_MainTex, v_uv).rgb * (1.0 - dark), 1.0);
    }
}
)";

// A ripple spreads from the centre, distorting the frozen image inside it, while the live stage
// shows through from the centre outward.
constexpr const char* WaterDropFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _ToTexture;
uniform float ratio;
uniform float progress;
void main() {
    float p = clamp(progress, 0.0, 1.0);
    vec2 dir = v_uv - vec2(0.5);
    float dist = length(vec2(dir.x * ratio, dir.y));
    vec3 to = texture(_ToTexture, v_uv).rgb;
    if (dist > p) {
        o_color = vec4(mix(texture(_MainTex, v_uv).rgb, to, p), 1.0);
    } else {
        vec2 offset = dir * sin(dist * 30.0 - p * 30.0) * 0.03;
        o_color = vec4(mix(texture(_MainTex, v_uv + offset).rgb, to, p), 1.0);
    }
}
)";

// The frozen image zooms toward its centre while the live stage fades in over it.
constexpr const char* SimpleZoomFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _ToTexture;
uniform float ratio;
uniform float progress;
void main() {
    float p = clamp(progress, 0.0, 1.0);
    vec2 uv = vec2(0.5) + (v_uv - vec2(0.5)) * (1.0 - 0.8 * p);
    vec3 from = texture(_MainTex, uv).rgb;
    vec3 to = texture(_ToTexture, v_uv).rgb;
    o_color = vec4(mix(from, to, smoothstep(0.2, 1.0, p)), 1.0);
}
)";

std::string Fragment(const char* body) { return std::string(FragmentInputs) + body; }

} // namespace

void RegisterTransitionShaders() {
    namespace T = TransitionShaders;
    const char* vertex = BuiltinShaders::CommonVertexSource();
    auto mainTex = ShaderProp("_MainTex", PropertyType::Texture);
    auto k = ShaderProp("_k", PropertyType::Float, {0, 0, 0, 0});
    // Premultiplied: One, OneMinusSrcAlpha.
    Shader::Register({T::ObjectFade, vertex, Fragment(ObjectFadeFragment), {}, WithBlendProperties({mainTex, k}, 1, 10)});
    Shader::Register({T::ObjectBlur, vertex, Fragment(ObjectBlurFragment), {},
                      WithBlendProperties({mainTex, k, ShaderProp("_BlurSize", PropertyType::Float, {0.12f, 0, 0, 0})}, 1, 10)});
    Shader::Register({T::ObjectWipe, vertex, Fragment(ObjectWipeFragment), {},
                      WithBlendProperties({mainTex, k, ShaderProp("_direction", PropertyType::Vector, {1, 0, 0, 0}),
                                 ShaderProp("_Softness", PropertyType::Float, {0.1f, 0, 0, 0})},
                                1, 10)});
    auto black = ShaderProp("_MainTex", PropertyType::Texture, {}, true);
    auto ratio = ShaderProp("ratio", PropertyType::Float, {1, 0, 0, 0});
    auto progress = ShaderProp("progress", PropertyType::Float, {0, 0, 0, 0});
    auto to = ShaderProp("_ToTexture", PropertyType::Texture, {}, true);
    Shader::Register({T::OverlayFade, OverlayVertex, Fragment(OverlayFadeFragment), {},
                      WithBlendProperties({black, k, ShaderProp("_Color", PropertyType::Color, {0, 0, 0, 1})}, 5, 10)});
    Shader::Register({T::OverlayMask, OverlayVertex, Fragment(OverlayMaskFragment), {},
                      WithBlendProperties({black, k, ShaderProp("_MaskTex", PropertyType::Texture), ShaderProp("_Soft", PropertyType::Float)}, 5,
                                10)});
    Shader::Register({T::OverlayBlend, OverlayVertex, Fragment(OverlayBlendFragment), {}, WithBlendProperties({black, k}, 5, 10)});
    Shader::Register({T::PageCurl, OverlayVertex, Fragment(PageCurlFragment), {}, WithBlendProperties({black, ratio, progress}, 5, 10)});
    Shader::Register(
        {T::WaterDrop, OverlayVertex, Fragment(WaterDropFragment), {}, WithBlendProperties({black, to, ratio, progress}, 5, 10)});
    Shader::Register(
        {T::SimpleZoom, OverlayVertex, Fragment(SimpleZoomFragment), {}, WithBlendProperties({black, to, ratio, progress}, 5, 10)});
}

} // namespace Host
