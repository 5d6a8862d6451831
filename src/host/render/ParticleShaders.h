#pragma once

// Names of the particle system's shaders, which the render host builds in beside its own.
namespace Host::BuiltinShaders {

// Draws up to as many quads as its arrays hold from a static mesh of quads whose vertices are the
// corners (±1, ±1) with the quad's index in z and the corner's texture coordinate in (0..1):
// "_BufferA" (half width, half height, centre x, y), "_BufferB" (frame width, height, x, y in
// atlas pixels, y from the atlas's top) and "_BufferC" (rotation in radians, blend flag, colour
// packed as r + 256 g + 65536 b of 0..255, alpha), 170 entries each; "_MainTex" (the atlas),
// "_Color", "_Saturation" with keyword "SATURATION". It writes premultiplied colour with the alpha
// times the blend flag, so under One / OneMinusSrcAlpha (its defaults) a flag of 1 blends normally
// and a flag of 0 adds: both blendings in one draw.
inline constexpr const char* ParticlesShaderUniform = "Player/Particles ShaderUniform";
// Draws particle meshes built on the CPU: local vertices with the blend flag in z, texture
// coordinates in atlas pixels (y from the atlas's top), vertex colours; points are 3 pixels wide.
// Same properties, keyword and blending as the shader above, without the arrays.
inline constexpr const char* ParticlesMesh = "Player/Particles Mesh";
inline constexpr int ParticlesShaderUniformCapacity = 170;

} // namespace Host::BuiltinShaders
