/*
 * Registers the video shader and looks it up by name for callers. The fragment stage samples the
 * frame, takes opacity from a second spot when the keyword is on, tints, then desaturates.
 */
#include "host/render/VideoShader.h"

#include <string>

#include "host/render/ShaderProperties.h"

namespace Host::BuiltinShaders {

namespace {

// With _AlphaOffset (0.5, 1, 0.5, 0), v_uv (1, 1) reads colour at (0.5, 1) and opacity at (1, 1).
constexpr const char* Fragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_saturation;
uniform sampler2D _MainTex;
uniform vec4 _AlphaOffset;
out vec4 o_color;
void main() {
#ifdef SEPARATE_ALPHA
    vec2 uv = v_uv * _AlphaOffset.xy;
    vec4 c = vec4(texture(_MainTex, uv).rgb, texture(_MainTex, uv + _AlphaOffset.zw).r);
#else
    vec4 c = texture(_MainTex, v_uv);
#endif
    c *= v_color;
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(vec3(luma), c.rgb, v_saturation);
    o_color = c;
}
)";

} // namespace

ShaderPtr VideoShader() {
    // A function-local static registers once, on the first call, and always before the lookup
    // below.
    static const bool registered = Shader::Register(
        {Video,
         CommonVertexSource(),
         Fragment,
         {SeparateAlphaKeyword},
         WithBlendProperties({ShaderProp("_MainTex", PropertyType::Texture),
                              ShaderProp("_Color", PropertyType::Color, {1, 1, 1, 1}),
                              ShaderProp("_Saturation", PropertyType::Float, {1, 0, 0, 0}),
                              ShaderProp(AlphaOffsetProperty, PropertyType::Vector, {1, 1, 0, 0})},
                             5, 10)});
    (void)registered;
    return Shader::Find(Video);
}

} // namespace Host::BuiltinShaders
