#pragma once

#include "host/render/Shader.h"

namespace Host::BuiltinShaders {

// The video shader: "_MainTex" times "_Color" (and the renderer tint), desaturated by
// "_Saturation", blended by "_SrcBlend", "_DstBlend" and "_BlendOp" (defaults source alpha, one
// minus source alpha, add). With the keyword "SEPARATE_ALPHA" the frame holds colour and an
// opacity mask side by side: the colour is read at uv * _AlphaOffset.xy and the opacity (the
// mask's red) at that point plus _AlphaOffset.zw.
inline constexpr const char* Video = "Host/Video";
inline constexpr const char* SeparateAlphaKeyword = "SEPARATE_ALPHA";
inline constexpr const char* AlphaOffsetProperty = "_AlphaOffset";

// The video shader, built on first use.
ShaderPtr VideoShader();

} // namespace Host::BuiltinShaders
