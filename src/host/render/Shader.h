#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/render/PropertyBlock.h"

namespace Host {

class Shader;
using ShaderPtr = std::shared_ptr<Shader>;

// A property a shader declares, with the value a material without it gets. A texture's default is
// white unless defaultBlack is set.
struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Float;
    Vec4 defaultValue{};
    bool defaultBlack = false;
    int arraySize = 0; // FloatArray / VectorArray length
};

// The source of a shader: GLSL ES 3.00 vertex and fragment bodies (without the #version line),
// the keywords it understands (each becomes a #define in the variants that enable it), and its
// properties. Every vertex shader receives, from the batcher, world-space vertices:
//   in vec3 a_position; in vec2 a_uv; in vec4 a_color; in float a_saturation;
//   uniform mat4 u_viewProjection;
// a_color is the renderer colour times the material's "_Color" times the mesh colour, and
// a_saturation the material's "_Saturation" (1 without one), so tinted draws still batch.
//
// An object-space shader (objectSpace true) draws meshes from their own buffers on the graphics
// processor instead: its vertex shader receives the mesh's local vertices
//   in vec3 a_position; in vec2 a_uv; in vec4 a_color (the mesh colour);
//   uniform mat4 u_viewProjection;
// and, per instance (consecutive draws of one mesh, sub-mesh, material and layer are one instanced
// draw), the object matrix and the values each draw was queued with for every declared float or
// vector array, through functions put before its body:
//   mat4 ObjectToWorld();  vec4 <name>_At(int i) (vector arrays);  float <name>_At(int i) (float arrays)
// "_Color" (times the renderer colour) and "_Saturation" reach it as uniforms.
struct ShaderSource {
    std::string name;
    std::string vertex;
    std::string fragment;
    std::vector<std::string> keywords;
    std::vector<ShaderProperty> properties;
    bool objectSpace = false;
};

// Shaders are built into the program and found by name; variants (one per set of enabled
// keywords the shader knows) are compiled on first use by the renderer.
class Shader {
public:
    // The built-in or registered shader of that name, null when there is none.
    static ShaderPtr Find(std::string_view name);
    // Adds a shader written in code (a library's own shaders). False when the name is taken.
    static bool Register(ShaderSource source);

    // Interned property ids: one number for one name, for the whole process.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& Name() const { return source.name; }
    const ShaderSource& Source() const { return source; }

    // Reflection.
    int PropertyCount() const { return static_cast<int>(source.properties.size()); }
    const ShaderProperty& GetProperty(int index) const { return source.properties[index]; }
    // Index of the declared property with this id, or -1.
    int FindPropertyIndex(int id) const;
    bool HasProperty(int id) const { return FindPropertyIndex(id) >= 0; }
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    const std::vector<int>& PropertyIds() const { return propertyIds; }
    // Bit of a keyword the shader knows, or -1.
    int KeywordIndex(std::string_view keyword) const;
    const std::vector<std::string>& Keywords() const { return source.keywords; }

    // Whether the variant without keywords compiles on this device (false without a device).
    bool IsSupported() const;

    explicit Shader(ShaderSource s);

private:
    ShaderSource source;
    std::vector<int> propertyIds;
};

// Names of the built-in shaders and their properties.
namespace BuiltinShaders {
// Texture "_MainTex" times the vertex colour.
inline constexpr const char* Sprite = "Host/Sprite";
// The vertex colour alone.
inline constexpr const char* Color = "Host/Color";
// The stage's image shader: "_MainTex", "_Color", "_Saturation" (keyword "SATURATION") and the
// blend keywords "BLEND_DARKEN", "BLEND_MULTIPLY", "BLEND_COLOR_BURN", "BLEND_LINEAR_BURN",
// "BLEND_LIGHTEN", "BLEND_COLOR_DODGE", "BLEND_OVERLAY", "BLEND_OVERLAY2", "BLEND_SOFT_LIGHT",
// "BLEND_SOFT_LIGHT2", "BLEND_HARD_LIGHT", "BLEND_HARD_LIGHT2", "BLEND_VIVID_LIGHT",
// "BLEND_VIVID_LIGHT2", "BLEND_LINEAR_LIGHT", "BLEND_LINEAR_LIGHT2"; blend state from the integer
// properties "_SrcBlend", "_DstBlend" and "_BlendOp" (defaults 5, 10, 0: alpha blending).
inline constexpr const char* Image = "Host/Image";
// The image shader with a scrolling texture: the image shader's properties and keywords plus
// "_Offset" (texture units, wrapping), "_Scale" (tiling, x and y) and "_Perspective" (the bottom,
// left, top and right edges' narrowing factors, 1: none).
inline constexpr const char* ImageScroll = "Host/ImageScroll";
// The image shader with a breathing texture: the image shader's properties and keywords plus the
// heightmap "_HeightTex" and the offset vectors "_OffsetRG" and "_OffsetBA" (texture units), which
// shift where each texel is read by the heightmap's red, green, blue and alpha there.
inline constexpr const char* ImageBreath = "Host/ImageBreath";
// Copies "_MainTex" unblended ("_MainTex_ST" = scale x, y, offset z, w), for Graphics::Blit.
inline constexpr const char* Blit = "Host/Blit";
// The vertex shader of the built-in shaders, for libraries that register their own: passes the
// batcher's uv, colour and saturation on as v_uv, v_color and v_saturation.
const char* CommonVertexSource();
} // namespace BuiltinShaders

// The stage's transition shaders (TransitionShaders.cpp). The object ones draw a captured
// object (premultiplied) with "_MainTex" and the progress "_k" from 0 (hidden) to 1 (shown); the
// wipe takes the vector "_direction". The overlays fill the screen with the captured stage
// "_MainTex": fade ("_Color"), mask ("_MaskTex", "_Soft") and blend with the progress "_k"; the
// named effects with "ratio" (width / height) and "progress", the water drop and zoom also with
// the live stage "_ToTexture".
namespace TransitionShaders {
inline constexpr const char* ObjectFade = "Quillora/ObjectFade";
inline constexpr const char* ObjectBlur = "ObjectTransition/Blur";
inline constexpr const char* ObjectWipe = "ObjectTransition/Wipe";
inline constexpr const char* OverlayFade = "SceneTransition/Fade";
inline constexpr const char* OverlayMask = "SceneTransition/Mask";
inline constexpr const char* OverlayBlend = "SceneTransition/Blend";
inline constexpr const char* PageCurl = "GL-Transitions/InvertedPageCurl";
inline constexpr const char* WaterDrop = "GL-Transitions/WaterDrop";
inline constexpr const char* SimpleZoom = "GL-Transitions/SimpleZoom";
} // namespace TransitionShaders

// Blend factors and operations in the numbering materials store in "_SrcBlend", "_DstBlend" and
// "_BlendOp".
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};
enum class BlendOp { Add = 0, Subtract = 1, ReverseSubtract = 2, Min = 3, Max = 4 };

struct BlendState {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    BlendOp op = BlendOp::Add;
    bool enabled = true;
    friend bool operator==(const BlendState&, const BlendState&) = default;
};

} // namespace Host
