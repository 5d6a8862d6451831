// The GLES 3 device: texture and target uploads, shader variants, the per-camera draw queues and
// the batcher, read-back, and deferred release of GPU objects.

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "host/render/DeviceInternal.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"

namespace Host {

// Returns the live registry by reference. Enabling or disabling a camera changes it in place, so a
// loop that renders cameras has to run over a copy, as RenderFrame does.
std::vector<Camera*>& EnabledCameras(); // Camera.cpp

namespace {

// Vertex of the CPU batch. Positions are already in world space and the tint and saturation of the
// draw are stored in the vertex, so draws that differ in these alone can share a call. InitDevice
// describes this layout to GL with one attribute pointer per group of fields.
struct Vertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    float saturation;
};
// Five floats, four colour bytes and one float make 20 + 4 + 4 = 28 bytes without padding. A
// change to the struct has to be matched by the attribute pointers in InitDevice.
static_assert(sizeof(Vertex) == 28);

// Fixed attribute locations. GetProgram ties the shader's names to them before linking, so one
// vertex array fits every variant and needs no new setup when the program changes.
enum Attribute : GLuint { PositionAttribute = 0, UVAttribute = 1, ColorAttribute = 2, SaturationAttribute = 3 };

// Where a declared array property sits in an object-space shader's per-instance row of texels.
struct InstanceArray {
    std::size_t property = 0; // index among the declared properties
    int offset = 0;           // first texel
    int texels = 0;
    bool vectors = true; // a vector array (one texel a value) or a float array (four values a texel)
};

// A linked shader variant and what drawing needs to know about it. locations and units run
// parallel to the shader's declared properties, with an entry even for a uniform the program does
// not use (location -1). In a failed variant they stay empty, and Resolve turns the draw away
// before Flush could index them.
struct Program {
    GLuint program = 0;
    bool failed = false;
    bool objectSpace = false;
    GLint viewProjection = -1;
    GLint instanceData = -1;
    int instanceUnit = 0;
    int instanceTexels = 4; // texels a per-instance row: the matrix, then the arrays
    std::vector<InstanceArray> arrays;
    std::vector<GLint> locations; // per declared property
    std::vector<int> units;       // texture unit per declared property, -1 for other types
};

// A shader with another keyword mask is another program, so toggling a keyword on a material picks
// a different cache entry, and going back finds the first one again.
struct VariantKey {
    const Shader* shader;
    std::uint64_t mask;
    bool operator==(const VariantKey&) const = default;
};
struct VariantHash {
    std::size_t operator()(const VariantKey& k) const {
        return std::hash<const void*>()(k.shader) ^ (std::hash<std::uint64_t>()(k.mask) * 31);
    }
};

using QueuedMesh = QueuedDraw;

// What one draw needs once its material and textures are resolved; consecutive draws whose
// resolutions match share a draw call.
struct Resolved {
    // Points into State::programs. An unordered_map keeps the addresses of its elements when it
    // rehashes, so compiling further variants leaves this valid until ShutdownDevice clears the
    // map.
    Program* program = nullptr;
    const Shader* shader = nullptr;
    BlendState blend;
    const Material* material = nullptr; // null: shader defaults only
    const PropertyBlock* snapshot = nullptr;
    // Resolve takes the draw's own texture as a parameter and leaves the final main texture here,
    // after the snapshot and the material have been considered. Flush and SameRun read the main
    // texture from this field alone.
    TextureRef mainOverride;
    Color color{1, 1, 1, 1};
    float saturation = 1;
    bool clipped = false;
    int scissor[4] = {0, 0, 0, 0}; // x, y, width, height in output pixels
};

struct State {
    bool ready = false;
    GLuint screenFramebuffer = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Allocated size of the two GL buffers, not the bytes in use. Flush reallocates when a batch
    // exceeds it.
    std::size_t vboBytes = 0, iboBytes = 0;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Object-space draws: one vertex array object re-pointed at each mesh's buffers, the texture of
    // per-instance rows and its CPU staging, and a mesh's upload staging.
    GLuint meshVao = 0, instanceTexture = 0;
    // Size the instance texture was last allocated with, in texels and rows. It grows with demand
    // and goes back to zero when the device closes.
    int instanceWidth = 0, instanceHeight = 0;
    std::vector<float> instanceRows;
    std::vector<std::uint8_t> meshBytes;
    std::unordered_set<Mesh*> liveMeshes;
    // GL names given up since the last FlushReleases. They are deleted together at the end of
    // RenderFrame or in ShutdownDevice, so an object can be dropped while draws of the frame are
    // still being issued.
    std::vector<GLuint> releaseBuffers;
    std::vector<GLuint> releaseTextures;
    std::vector<GLuint> releaseFramebuffers;
    std::unordered_map<VariantKey, Program, VariantHash> programs;
    GLint maxTextureSize = 0;
    std::string extensions;
    FrameStats stats;
    int errors = 0;
    std::vector<QueuedMesh> queued;
    // The first queuedCount entries of queued are the current draws; those behind them are spare
    // slots, kept for the storage they own.
    std::size_t queuedCount = 0;
    std::vector<Camera*> cameras;
    // Textures already reported as undrawable. Upload runs for them on every bind, and without
    // this set the warning would repeat each time.
    std::unordered_set<const Texture*> warned;
    // What holds GPU objects now, so a closing device can tell them their objects are gone.
    std::unordered_map<GLuint, Texture*> liveTextures;
    std::unordered_map<GLuint, RenderTarget*> liveTargets; // by framebuffer
    MaterialPtr defaultMaterial;
    MaterialPtr blackMaterial;
    MaterialPtr blitMaterial;
    // Running number handed to draw items as they are collected. RenderCameraNow restarts it at 0,
    // as it has to tell items apart within one camera's queue and no further.
    std::uint32_t order = 0;
};

// Never destroyed: textures freed during static destruction still find it.
State& S() {
    static State* s = new State;
    return *s;
}

void ReleaseTextureName(std::uint32_t name) { Device::QueueRelease(name, 0); }

// Matches whole names: a hit counts when it is bounded by spaces or the ends of the string.
// Looking for "GL_EXT_foo" in "GL_EXT_foo_bar GL_EXT_foo" rejects the hit at 0, because an
// underscore follows, and accepts the one at 15. A plain substring search would take the longer
// name for the shorter one.
bool HasExtension(std::string_view name) {
    const std::string& all = S().extensions;
    std::size_t at = 0;
    while ((at = all.find(name, at)) != std::string::npos) {
        std::size_t end = at + name.size();
        if ((at == 0 || all[at - 1] == ' ') && (end == all.size() || all[end] == ' ')) return true;
        at = end;
    }
    return false;
}

// ---- textures ----

struct UploadFormat {
    GLenum internal = 0, format = 0, type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// Fills out with the GL formats for f and returns whether the device can take it. The swizzle
// names the stored channel that feeds each sampled one, so data in another channel order are
// uploaded unconverted. Alpha8, for example, is stored as red and sampled as (0, 0, 0, value).
// Compressed formats that depend on an extension give false when it is absent.
bool FormatFor(TextureFormat f, UploadFormat& out) {
    auto set = [&](GLenum i, GLenum fm, GLenum t) {
        out.internal = i, out.format = fm, out.type = t;
        return true;
    };
    auto swizzle = [&](GLint r, GLint g, GLint b, GLint a) {
        out.swizzle[0] = r, out.swizzle[1] = g, out.swizzle[2] = b, out.swizzle[3] = a;
    };
    auto compressed = [&](GLenum i) {
        out.internal = i;
        out.compressed = true;
        return true;
    };
    switch (f) {
    case TextureFormat::Alpha8: swizzle(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED); return set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    // A first in memory (or in the highest bits): GL's red holds alpha.
    case TextureFormat::ARGB4444: swizzle(GL_GREEN, GL_BLUE, GL_ALPHA, GL_RED); return set(GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case TextureFormat::ARGB32: swizzle(GL_GREEN, GL_BLUE, GL_ALPHA, GL_RED); return set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case TextureFormat::BGRA32: swizzle(GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA); return set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case TextureFormat::RGB24: return set(GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    case TextureFormat::RGBA32: return set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case TextureFormat::RGB565: return set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    case TextureFormat::RGBA4444: return set(GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case TextureFormat::DXT1:
        return (HasExtension("GL_EXT_texture_compression_s3tc") || HasExtension("GL_EXT_texture_compression_dxt1")) &&
               compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    case TextureFormat::DXT5:
        return HasExtension("GL_EXT_texture_compression_s3tc") && compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    case TextureFormat::PVRTC_RGB2:
        return HasExtension("GL_IMG_texture_compression_pvrtc") && compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG);
    case TextureFormat::PVRTC_RGBA2:
        return HasExtension("GL_IMG_texture_compression_pvrtc") && compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG);
    case TextureFormat::PVRTC_RGB4:
        return HasExtension("GL_IMG_texture_compression_pvrtc") && compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG);
    case TextureFormat::PVRTC_RGBA4:
        return HasExtension("GL_IMG_texture_compression_pvrtc") && compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
    // ETC1 data are valid ETC2 RGB data, and ETC2 is part of GLES 3.
    case TextureFormat::ETC_RGB4:
    case TextureFormat::ETC2_RGB: return compressed(GL_COMPRESSED_RGB8_ETC2);
    case TextureFormat::ETC2_RGBA1: return compressed(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2);
    case TextureFormat::ETC2_RGBA8: return compressed(GL_COMPRESSED_RGBA8_ETC2_EAC);
    }
    return false;
}

const char* FormatName(TextureFormat f) {
    switch (f) {
    case TextureFormat::DXT1: return "DXT1";
    case TextureFormat::DXT5: return "DXT5";
    case TextureFormat::PVRTC_RGB2: return "PVRTC_RGB2";
    case TextureFormat::PVRTC_RGBA2: return "PVRTC_RGBA2";
    case TextureFormat::PVRTC_RGB4: return "PVRTC_RGB4";
    case TextureFormat::PVRTC_RGBA4: return "PVRTC_RGBA4";
    default: return "compressed";
    }
}

GLuint Upload(Texture& t);

GLuint BlackName() { return Upload(*Texture::Black()); }

// Returns a GL name that can be bound for t, uploading first when t has none or an upload is
// pending. A destroyed texture, one in an undrawable format or one with neither data nor a GL copy
// gives the black texture's name instead, so a caller that needs to know which it got compares the
// result with GpuName(), as Bind does. An upload changes the binding of the active texture unit.
GLuint Upload(Texture& t) {
    State& s = S();
    // A destroyed black texture gives 0. Calling BlackName for it would come straight back here
    // and recurse without end.
    if (t.IsDestroyed()) return &t == Texture::Black().get() ? 0 : BlackName();
    if (t.GpuName() && !t.IsUploadPending()) return t.GpuName();
    UploadFormat f;
    if (!FormatFor(t.Format(), f)) {
        if (s.warned.insert(&t).second)
            Log::Warning(std::string("Texture \"") + t.Name() + "\" is in " + FormatName(t.Format()) +
                         ", which this device cannot draw; it draws black");
        return BlackName();
    }
    int base = t.UploadedBaseLevel();
    // With no bytes for the base level there is nothing to send: an existing GL copy stays in use
    // even if an upload is pending, and otherwise black is drawn.
    if (t.MipData(base).empty()) return t.GpuName() ? t.GpuName() : BlackName(); // no CPU copy left
    GLuint name = t.GpuName();
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The data have no padding between rows. An RGB24 level 3 pixels wide has rows of 9 bytes,
    // which GL's default alignment of 4 would read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Levels before the base are left out and the base becomes GL level 0. With 5 levels and base
    // 2, levels 2 to 4 land on GL levels 0 to 2, and the maximum level is set to 2. Without that
    // maximum, a chain that stops before 1x1 would count as incomplete under a mipmapped filter.
    int levels = t.MipCount() - base;
    for (int level = base; level < t.MipCount(); ++level) {
        auto data = t.MipData(level);
        GLsizei w = t.MipWidth(level), h = t.MipHeight(level);
        if (f.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, level - base, f.internal, w, h, 0, static_cast<GLsizei>(data.size()),
                                   data.data());
        else
            glTexImage2D(GL_TEXTURE_2D, level - base, static_cast<GLint>(f.internal), w, h, 0, f.format, f.type, data.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, f.swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, f.swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, f.swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, f.swizzle[3]);
    t.SetGpuName(name);
    // Lets ShutdownDevice reset the name in a texture that outlives the device. QueueRelease
    // removes the entry when the texture gives its name up.
    s.liveTextures[name] = &t;
    t.MarkUploaded();
    return name;
}

GLint WrapFor(TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Sets parameters of the texture bound on the active unit, so the caller binds first. In GLES 3
// these belong to the texture itself, not to the unit.
void ApplySampler(TextureWrapMode wrap, FilterMode filter, bool mips) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapFor(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapFor(wrap));
    GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // Mipmapped filters exist for minification alone, so mag stays at plain nearest or linear.
    // Trilinear filtering ends in the last case, which blends between two levels; the other two
    // pick the nearest level.
    if (mips) min = filter == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
                    : filter == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                     : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
}

// Creates a target's texture and framebuffer on first use; later calls return early. The
// framebuffer binding is put back afterwards, but the new texture stays bound on the active unit,
// so a caller that is setting up textures has to bind its own again, as Bind does.
bool EnsureTarget(RenderTarget& rt) {
    if (rt.IsDestroyed()) return false;
    if (rt.GpuFramebuffer()) return true;
    GLenum internal = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    if (rt.Format() == RenderTargetFormat::RGB565) internal = GL_RGB565, format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
    if (rt.Format() == RenderTargetFormat::RGBA4444) internal = GL_RGBA4, type = GL_UNSIGNED_SHORT_4_4_4_4;
    // Made while another output may be bound (a target first sampled mid-draw): put it back after.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), rt.Width(), rt.Height(), 0, format, type, nullptr);
    // The texture has level 0 alone. GL's default minifying filter uses mipmaps, and with the
    // default maximum level the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    rt.SetGpu(fbo, tex);
    // Recorded before the status is looked at, so that the names of an incomplete framebuffer are
    // deleted at shutdown too.
    S().liveTargets[fbo] = &rt;
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        Log::Error("A render target of " + std::to_string(rt.Width()) + "x" + std::to_string(rt.Height()) +
                   " cannot be rendered into on this device");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// The GL texture for a texture property (white or black when unset, black when destroyed), with
// its sampler settings applied to the bound unit.
GLuint Bind(const TextureRef& ref, bool defaultBlack) {
    if (ref.target) {
        RenderTarget& rt = *ref.target;
        if (!EnsureTarget(rt)) {
            GLuint black = BlackName();
            glBindTexture(GL_TEXTURE_2D, black);
            return black;
        }
        glBindTexture(GL_TEXTURE_2D, rt.GpuTexture());
        ApplySampler(rt.WrapMode(), rt.Filter(), false);
        return rt.GpuTexture();
    }
    Texture* t = ref.texture ? ref.texture.get() : (defaultBlack ? Texture::Black() : Texture::White()).get();
    GLuint name = Upload(*t);
    glBindTexture(GL_TEXTURE_2D, name);
    // If Upload fell back to black, t's own wrap mode and filter must not be written to the shared
    // black texture, so that one gets clamped bilinear sampling without mipmaps.
    bool real = name == t->GpuName();
    ApplySampler(real ? t->WrapMode() : TextureWrapMode::Clamp, real ? t->Filter() : FilterMode::Bilinear,
                 real && t->MipCount() - t->UploadedBaseLevel() > 1);
    return name;
}

// A cheap identity of a texture property for batching, without uploading.
const void* TextureIdentity(const TextureRef& ref) {
    if (ref.target) return ref.target->IsDestroyed() ? Texture::Black().get() : static_cast<const void*>(ref.target.get());
    if (ref.texture) return ref.texture->IsDestroyed() ? Texture::Black().get() : ref.texture.get();
    return Texture::White().get();
}

// ---- shader variants ----

// The per-instance accessors of an object-space vertex shader, and the row layout they read.
std::string InstancePrelude(const ShaderSource& src, Program& p) {
    // The accessors read row gl_InstanceID of the texture, so row n belongs to the nth instance of
    // the call, in the order AppendInstance wrote the rows. texelFetch takes whole texel
    // coordinates, so no filtering mixes neighbouring values.
    std::string text = "uniform highp sampler2D u_instanceData;\n"
                       "highp vec4 InstanceTexel(int i) { return texelFetch(u_instanceData, ivec2(i, gl_InstanceID), 0); }\n"
                       "highp mat4 ObjectToWorld() {\n"
                       "    return mat4(InstanceTexel(0), InstanceTexel(1), InstanceTexel(2), InstanceTexel(3));\n"
                       "}\n";
    // Texels 0 to 3 hold the matrix, one column each, so arrays start at 4. A vector array of 3
    // then takes texels 4 to 6, and a float array of 6 after it takes (6 + 3) / 4 = 2 texels, 7
    // and 8, which makes a row of 9. AppendInstance writes by the same offsets, so both have to
    // change together.
    int offset = 4;
    for (std::size_t i = 0; i < src.properties.size(); ++i) {
        const ShaderProperty& prop = src.properties[i];
        if (prop.type != PropertyType::VectorArray && prop.type != PropertyType::FloatArray) continue;
        int size = std::max(prop.arraySize, 1);
        InstanceArray a{i, offset, prop.type == PropertyType::VectorArray ? size : (size + 3) / 4,
                        prop.type == PropertyType::VectorArray};
        std::string at = std::to_string(offset);
        if (a.vectors) {
            text += "highp vec4 " + prop.name + "_At(int i) { return InstanceTexel(" + at + " + i); }\n";
        } else {
            // Four floats share a texel. Value 6 is in texel 6 / 4 = 1 past the array's start, at
            // component 6 - 4 = 2, which is z.
            text += "highp float " + prop.name + "_At(int i) {\n    highp vec4 t = InstanceTexel(" + at +
                    " + i / 4);\n    int c = i - i / 4 * 4;\n    return c == 0 ? t.x : c == 1 ? t.y : c == 2 ? t.z : t.w;\n}\n";
        }
        p.arrays.push_back(a);
        offset += a.texels;
    }
    p.instanceTexels = offset;
    return text;
}

// Returns 0 after logging the driver's message when the text does not compile. On success the
// caller owns the shader object and has to delete it.
GLuint CompileStage(GLenum kind, const std::string& text, const std::string& shaderName) {
    GLuint shader = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        Log::Error("Shader \"" + shaderName + "\" does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

Program& GetProgram(const Shader& shader, std::uint64_t mask) {
    State& s = S();
    VariantKey key{&shader, mask};
    auto it = s.programs.find(key);
    if (it != s.programs.end()) return it->second;
    // The entry goes into the map before compiling, so a variant that fails stays there with
    // failed set. Later draws find it and are skipped, without another compile or another log line
    // each frame.
    Program& p = s.programs[key];
    const ShaderSource& src = shader.Source();
    // GLSL ES requires #version ahead of everything else in the source, so the keyword defines and
    // the instance accessors are joined on behind it.
    std::string header = "#version 300 es\n";
    // Bit i of the mask switches keyword i: mask 5 defines keywords 0 and 2. The loop stops at 64
    // because the mask has no more bits and a longer shift would be undefined.
    for (std::size_t i = 0; i < src.keywords.size() && i < 64; ++i)
        if (mask & (std::uint64_t{1} << i)) header += "#define " + src.keywords[i] + " 1\n";
    p.objectSpace = src.objectSpace;
    std::string prelude = p.objectSpace ? InstancePrelude(src, p) : std::string();
    GLuint vs = CompileStage(GL_VERTEX_SHADER, header + prelude + src.vertex, src.name);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + src.fragment, src.name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        p.failed = true;
        return p;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect when the program is linked, so these calls have to come
    // before glLinkProgram.
    glBindAttribLocation(program, PositionAttribute, "a_position");
    glBindAttribLocation(program, UVAttribute, "a_uv");
    glBindAttribLocation(program, ColorAttribute, "a_color");
    glBindAttribLocation(program, SaturationAttribute, "a_saturation");
    glLinkProgram(program);
    // A shader attached to a program is merely marked by this and goes away with the program, so
    // both can be given up right after linking, whether it succeeded or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        Log::Error("Shader \"" + src.name + "\" does not link: " + log);
        glDeleteProgram(program);
        p.failed = true;
        return p;
    }
    p.program = program;
    p.viewProjection = glGetUniformLocation(program, "u_viewProjection");
    p.instanceData = glGetUniformLocation(program, "u_instanceData");
    // glUniform1i writes to the program in use. The sampler units set below are kept in the
    // program, so drawing later needs to bind textures to these units but not to set the samplers
    // again.
    glUseProgram(program);
    int unit = 0;
    for (const ShaderProperty& prop : src.properties) {
        GLint location = glGetUniformLocation(program, prop.name.c_str());
        // Stored even when it is -1, since Flush and FlushInstanced look locations and units up by
        // the property's index and a skipped entry would shift those that follow.
        p.locations.push_back(location);
        if (prop.type == PropertyType::Texture) {
            p.units.push_back(unit);
            if (location >= 0) glUniform1i(location, unit);
            ++unit;
        } else {
            p.units.push_back(-1);
        }
    }
    // The instance rows use the unit after the last property texture: two texture properties take
    // units 0 and 1, and the rows take 2.
    p.instanceUnit = unit;
    if (p.instanceData >= 0) glUniform1i(p.instanceData, unit);
    return p;
}

// ---- resolving and batching ----

const Material& EffectiveMaterial(const Material* m) {
    State& s = S();
    if (!m) return *s.defaultMaterial;
    if (m->IsDestroyed() || !m->GetShader()) return *s.blackMaterial;
    return *m;
}

// Settles what a draw uses: program, blend state, colour, saturation and main texture, with values
// of the snapshot ahead of the material's. False means the variant did not compile or link, and
// callers skip the draw. The clip fields of out are left as they were; Submit sets them afterwards
// for batched draws.
bool Resolve(const Material* requested, const PropertyBlock* snapshot, const TextureRef& mainOverride, Color vertexColor,
             Resolved& out) {
    const Material& m = EffectiveMaterial(requested);
    const Shader& shader = *m.GetShader();
    Program& program = GetProgram(shader, m.KeywordMask());
    if (program.failed) return false;
    bool black = &m == S().blackMaterial.get();
    out.program = &program;
    out.shader = &shader;
    out.blend = m.GetBlendState();
    out.material = &m;
    // With the black material in use, the draw's snapshot, texture and tint are dropped, so
    // nothing passed along with the draw changes how it looks.
    out.snapshot = black ? nullptr : snapshot;
    out.mainOverride = black ? TextureRef{} : mainOverride;
    Color c = m.GetColor(Material::ColorId());
    float saturation = m.HasProperty(Material::SaturationId()) ? m.GetFloat(Material::SaturationId()) : 1.0f;
    if (out.snapshot) {
        if (const auto* e = out.snapshot->Find(Material::ColorId())) c = {e->value.x, e->value.y, e->value.z, e->value.w};
        if (const auto* e = out.snapshot->Find(Material::SaturationId())) saturation = e->value.x;
    }
    if (black) vertexColor = {1, 1, 1, 1};
    // Tint and material colour multiply: 0.5 on 0.5 gives 0.25. The product goes into the vertices
    // of a batched draw, or into a uniform of an instanced one.
    out.color = {vertexColor.r * c.r, vertexColor.g * c.g, vertexColor.b * c.b, vertexColor.a * c.a};
    out.saturation = saturation;
    // The main texture decides batching; resolve its identity now.
    TextureRef main = out.mainOverride.IsSet() ? out.mainOverride : m.GetTexture(Material::MainTexId());
    if (out.snapshot && !out.mainOverride.IsSet())
        if (const auto* e = out.snapshot->Find(Material::MainTexId()); e && e->type == PropertyType::Texture) main = e->texture;
    out.mainOverride = main;
    return true;
}

// Properties a batch does not need to have in common as entries: colour and saturation are written
// into the vertices, and the main texture is compared through TextureIdentity instead.
bool IsVertexProperty(int id) {
    return id == Material::ColorId() || id == Material::SaturationId() || id == Material::MainTexId();
}

// Walks both lists side by side and skips vertex properties in each, so lists of different lengths
// can match: one holding a colour and a float equals one holding the same float alone. The
// remaining entries are compared by position, which relies on both lists having the same order.
bool SamePropertiesExceptVertexData(const PropertyBlock& a, const PropertyBlock& b) {
    const auto& x = a.Entries();
    const auto& y = b.Entries();
    std::size_t i = 0, j = 0;
    while (true) {
        while (i < x.size() && IsVertexProperty(x[i].id)) ++i;
        while (j < y.size() && IsVertexProperty(y[j].id)) ++j;
        if (i == x.size() || j == y.size()) return i == x.size() && j == y.size();
        if (!(x[i] == y[j])) return false;
        ++i, ++j;
    }
}

// Tells whether b may join the batch that a began. Whatever Flush sets once for the whole call has
// to agree: program, blending, scissor, textures and uniforms. Colour and saturation may differ,
// as they are vertex data. Two separate materials still match when their shader and remaining
// properties are equal, so copies of a material need not split a batch.
bool SameRun(const Resolved& a, const Resolved& b) {
    if (a.program != b.program || !(a.blend == b.blend)) return false;
    if (a.clipped != b.clipped || (a.clipped && !std::equal(a.scissor, a.scissor + 4, b.scissor))) return false;
    if (TextureIdentity(a.mainOverride) != TextureIdentity(b.mainOverride)) return false;
    if ((a.snapshot == nullptr) != (b.snapshot == nullptr)) return false;
    if (a.snapshot && !SamePropertiesExceptVertexData(*a.snapshot, *b.snapshot)) return false;
    if (a.material == b.material) return true;
    return a.material->GetShader() == b.material->GetShader() &&
           SamePropertiesExceptVertexData(a.material->Properties(), b.material->Properties());
}

GLenum FactorFor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

GLenum OpFor(BlendOp op) {
    switch (op) {
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// An entry in the snapshot hides the material's entry of the same id. With null, the caller falls
// back to the default the shader declares, or to an unset texture.
const PropertyBlock::Entry* Lookup(const Resolved& r, int id) {
    if (r.snapshot)
        if (const auto* e = r.snapshot->Find(id)) return e;
    return r.material ? r.material->Properties().Find(id) : nullptr;
}

// Draws what the batch holds with the run's state, then empties the batch.
void Flush(const Resolved& run, const Mat4& viewProjection, DrawQueue* queue) {
    State& s = S();
    if (s.indices.empty()) return;
    const Program& p = *run.program;
    glUseProgram(p.program);
    if (p.viewProjection >= 0) glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
    const ShaderSource& src = run.shader->Source();
    for (std::size_t i = 0; i < src.properties.size(); ++i) {
        const ShaderProperty& prop = src.properties[i];
        GLint location = p.locations[i];
        int id = run.shader->PropertyIds()[i];
        if (prop.type == PropertyType::Texture) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.units[i]));
            TextureRef ref;
            if (id == Material::MainTexId()) ref = run.mainOverride;
            else if (const auto* e = Lookup(run, id); e && e->type == PropertyType::Texture) ref = e->texture;
            Bind(ref, prop.defaultBlack);
            continue;
        }
        // Colour and saturation are already in the vertices of the batch, so they are not sent as
        // uniforms here, unlike in FlushInstanced.
        if (location < 0 || IsVertexProperty(id)) continue;
        const auto* e = Lookup(run, id);
        Vec4 v = e ? e->value : prop.defaultValue;
        switch (prop.type) {
        case PropertyType::Float: glUniform1f(location, v.x); break;
        case PropertyType::Int: glUniform1i(location, static_cast<GLint>(v.x)); break;
        case PropertyType::Color:
        case PropertyType::Vector: glUniform4f(location, v.x, v.y, v.z, v.w); break;
        case PropertyType::FloatArray:
            // The count is cut to the declared size: 10 floats for a property declared with 8 send
            // 8. For vectors below, four floats make one element, so 10 floats send 10 / 4 = 2.
            if (e && !e->array.empty())
                glUniform1fv(location, static_cast<GLsizei>(std::min<std::size_t>(e->array.size(), std::max(prop.arraySize, 1))),
                             e->array.data());
            break;
        case PropertyType::VectorArray:
            if (e && e->array.size() >= 4)
                glUniform4fv(location,
                             static_cast<GLsizei>(std::min<std::size_t>(e->array.size() / 4, std::max(prop.arraySize, 1))),
                             e->array.data());
            break;
        case PropertyType::Texture: break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    if (run.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(run.scissor[0], run.scissor[1], run.scissor[2], run.scissor[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (run.blend.enabled) {
        glEnable(GL_BLEND);
        // Plain alpha blending composites alpha with "over" (a + dst x (1 - a)), so what is drawn
        // into a transparent target keeps its coverage (not a squared one) and the target can be
        // drawn again as premultiplied colour without dark edges. Other states treat alpha as
        // they treat colour.
        bool over = run.blend.src == BlendFactor::SrcAlpha && run.blend.dst == BlendFactor::OneMinusSrcAlpha &&
                    run.blend.op == BlendOp::Add;
        glBlendFuncSeparate(FactorFor(run.blend.src), FactorFor(run.blend.dst),
                            over ? GL_ONE : FactorFor(run.blend.src), FactorFor(run.blend.dst));
        glBlendEquation(OpFor(run.blend.op));
    } else {
        glDisable(GL_BLEND);
    }
    // Bound before the buffers, because the element buffer binding is part of the vertex array's
    // state. Otherwise the batch's index buffer would be recorded in whichever array was bound
    // last.
    glBindVertexArray(s.vao);
    std::size_t vbytes = s.vertices.size() * sizeof(Vertex), ibytes = s.indices.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // Grows to at least double, so slowly growing batches do not reallocate each time: with 1000
    // bytes allocated, a batch of 1100 gets 2000, and one of 5000 gets 5000. The allocation is
    // left unfilled, and the upload that follows writes just the part in use.
    if (vbytes > s.vboBytes) {
        s.vboBytes = std::max(vbytes, s.vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), s.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    if (ibytes > s.iboBytes) {
        s.iboBytes = std::max(ibytes, s.iboBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.iboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), s.indices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_INT, nullptr);
    s.vertices.clear();
    s.indices.clear();
    ++s.stats.drawCalls;
    if (queue) queue->SetDrawCalls(queue->DrawCalls() + 1);
}

// Clamps to 0..1 and rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1.7 becomes
// 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Adds one draw to the batch. Positions are transformed here on the CPU, which lets draws with
// different matrices go out in one call. Indices are shifted by the vertices already present: with
// 4 in the batch, triangle 0 1 2 becomes 4 5 6. Indices are read in threes, so indexCount has to
// be a multiple of 3.
void Append(const DrawGeometry& g, const Mat4& m, const Resolved& r) {
    State& s = S();
    auto base = static_cast<std::uint32_t>(s.vertices.size());
    for (std::size_t i = 0; i < g.vertexCount; ++i) {
        Vec3 p = m.MultiplyPoint(g.positions[i]);
        Color c = r.color;
        if (g.colors) c = {c.r * g.colors[i].r, c.g * g.colors[i].g, c.b * g.colors[i].b, c.a * g.colors[i].a};
        Vec2 uv = g.uv ? g.uv[i] : Vec2{};
        s.vertices.push_back({p.x, p.y, p.z, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a), r.saturation});
    }
    for (std::size_t i = 0; i < g.indexCount; i += 3) {
        std::uint32_t a = g.indices[i], b = g.indices[i + 1], c = g.indices[i + 2];
        // A triangle with an index beyond this draw's vertices is left out. After the shift it
        // could refer to vertices of another draw in the batch, or to none at all.
        if (a >= g.vertexCount || b >= g.vertexCount || c >= g.vertexCount) continue;
        s.indices.push_back(base + a);
        s.indices.push_back(base + b);
        s.indices.push_back(base + c);
    }
}

// ---- object-space meshes ----

struct MeshVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(MeshVertex) == 24);

// Brings a mesh's buffers up to date with its data; false when there is nothing to draw from.
bool EnsureMeshUploaded(Mesh& mesh) {
    Mesh::Gpu& gpu = mesh.GpuState();
    // The version recorded at the last upload tells whether the mesh has changed since, so an
    // unchanged mesh costs nothing here.
    if (gpu.vertexBuffer && gpu.uploadedVersion == mesh.UploadVersion()) return true;
    // A mesh that is not readable may have given up its CPU copy after an earlier upload. Its
    // existing buffers then remain the source, whatever the version says.
    if (!mesh.IsReadable() && mesh.Vertices().empty()) return gpu.vertexBuffer != 0;
    State& s = S();
    const auto& positions = mesh.Vertices();
    const auto& uv = mesh.UV();
    const auto& colors = mesh.Colors();
    if (positions.empty()) return false;
    // A UV or colour list shorter than the positions is ignored as a whole: with 4 positions and 3
    // colours, the vertices are all white. This keeps the loop below from reading past the end of
    // the shorter list.
    bool hasUv = uv.size() >= positions.size(), hasColors = colors.size() >= positions.size();
    s.meshBytes.resize(positions.size() * sizeof(MeshVertex));
    auto* out = reinterpret_cast<MeshVertex*>(s.meshBytes.data());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vec2 t = hasUv ? uv[i] : Vec2{};
        Color c = hasColors ? colors[i] : Color{1, 1, 1, 1};
        out[i] = {positions[i].x, positions[i].y, positions[i].z, t.x, t.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    if (!gpu.vertexBuffer) {
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        s.liveMeshes.insert(&mesh);
    }
    // Unbinds the current vertex array first, since binding the mesh's index buffer below would
    // otherwise replace the index buffer recorded in it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    // With an unchanged size the existing storage is refilled; otherwise it is allocated anew with
    // the data.
    if (s.meshBytes.size() == gpu.vertexBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.meshBytes.size()), s.meshBytes.data());
    else
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.meshBytes.size()), s.meshBytes.data(), GL_DYNAMIC_DRAW);
    gpu.vertexBytes = s.meshBytes.size();
    const auto& indices = mesh.Triangles();
    const void* indexData = indices.data();
    std::size_t indexBytes = indices.size() * sizeof(std::uint32_t);
    // Reuses meshBytes for the narrowed indices. That works because GL has already copied the
    // vertices out of it, so this block has to stay behind the vertex upload.
    if (mesh.GetIndexFormat() == IndexFormat::UInt16) {
        s.meshBytes.resize(indices.size() * sizeof(std::uint16_t));
        auto* narrow = reinterpret_cast<std::uint16_t*>(s.meshBytes.data());
        for (std::size_t i = 0; i < indices.size(); ++i) narrow[i] = static_cast<std::uint16_t>(indices[i]);
        indexData = s.meshBytes.data();
        indexBytes = s.meshBytes.size();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    if (indexBytes && indexBytes == gpu.indexBytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indexData);
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indexBytes ? indexData : nullptr,
                     GL_DYNAMIC_DRAW);
    gpu.indexBytes = indexBytes;
    gpu.uploadedVersion = mesh.UploadVersion();
    // Comes last, because positions, uv, colors and indices above are references to the mesh's own
    // data.
    mesh.ReleaseCpuCopy();
    return true;
}

// Entries other than arrays equal (arrays travel per instance).
bool SameExceptArrays(const PropertyBlock* a, const PropertyBlock* b) {
    // A missing block counts as an empty one, so a draw queued without properties can join one
    // queued with a block that has no entries.
    if (!a || !b) return a == b || (a ? a : b)->IsEmpty();
    auto isArray = [](const PropertyBlock::Entry& e) {
        return e.type == PropertyType::VectorArray || e.type == PropertyType::FloatArray;
    };
    const auto& x = a->Entries();
    const auto& y = b->Entries();
    std::size_t i = 0, j = 0;
    while (true) {
        while (i < x.size() && isArray(x[i])) ++i;
        while (j < y.size() && isArray(y[j])) ++j;
        if (i == x.size() || j == y.size()) return i == x.size() && j == y.size();
        if (!(x[i] == y[j])) return false;
        ++i, ++j;
    }
}

// Consecutive object-space draws waiting to go out as one instanced draw call.
struct InstancedRun {
    Mesh* mesh = nullptr;
    SubMesh subMesh;
    int layer = 0;
    Resolved resolved;
    // Number of rows written to instanceRows for this run. At 0 no run is open and the other
    // fields are left over from the last one, so Submit tests count before it compares them.
    int count = 0;
};

// Stricter than SameRun: tint and saturation are uniforms of the whole call here and have to be
// equal, and the material has to be the same object. The sub-mesh range has to match as well,
// since one call draws one range of indices.
bool SameInstancedRun(const InstancedRun& run, const Mesh* mesh, const SubMesh& sub, int layer, const Resolved& r) {
    return run.mesh == mesh && run.subMesh.indexStart == sub.indexStart && run.subMesh.indexCount == sub.indexCount &&
           run.subMesh.topology == sub.topology && run.layer == layer && run.resolved.program == r.program &&
           run.resolved.material == r.material && run.resolved.blend == r.blend &&
           TextureIdentity(run.resolved.mainOverride) == TextureIdentity(r.mainOverride) &&
           run.resolved.color.r == r.color.r && run.resolved.color.g == r.color.g && run.resolved.color.b == r.color.b &&
           run.resolved.color.a == r.color.a && run.resolved.saturation == r.saturation &&
           SameExceptArrays(run.resolved.snapshot, r.snapshot);
}

// Writes one instance's row: the matrix, then each declared array as the draw was queued with it.
void AppendInstance(InstancedRun& run, const Mat4& matrix) {
    State& s = S();
    const Program& p = *run.resolved.program;
    // Counts the floats ahead of this row: with 6 texels a row, the third instance (count 2)
    // starts at 2 * 6 * 4 = 48. For the first row of a run the resize can shrink the vector, which
    // drops the rows of the run before it.
    std::size_t row = static_cast<std::size_t>(run.count) * static_cast<std::size_t>(p.instanceTexels) * 4;
    s.instanceRows.resize(row + static_cast<std::size_t>(p.instanceTexels) * 4);
    float* out = s.instanceRows.data() + row;
    std::memcpy(out, matrix.m, sizeof matrix.m);
    const auto& ids = run.resolved.shader->PropertyIds();
    for (const InstanceArray& a : p.arrays) {
        float* dst = out + a.offset * 4;
        // The declared size limits what is copied: an array longer than its texels is cut, which
        // keeps the copy from running into the next array or beyond the row.
        std::size_t room = static_cast<std::size_t>(a.texels) * 4, copied = 0;
        if (const auto* e = Lookup(run.resolved, ids[a.property]);
            e && (e->type == PropertyType::VectorArray || e->type == PropertyType::FloatArray)) {
            copied = std::min(room, e->array.size());
            std::memcpy(dst, e->array.data(), copied * sizeof(float));
        }
        // The rest of the array's texels is zeroed, since the staging memory is reused and could
        // still hold values of an earlier run. With 5 floats in 2 texels, the last 3 components
        // become 0.
        std::fill(dst + copied, dst + room, 0.0f);
    }
    ++run.count;
}

void FlushInstanced(InstancedRun& run, const Mat4& viewProjection, DrawQueue* queue) {
    State& s = S();
    if (!run.count) return;
    glDisable(GL_SCISSOR_TEST); // instanced meshes are never clipped
    const Resolved& r = run.resolved;
    const Program& p = *r.program;
    int count = run.count;
    // Reset before the upload can fail, so the run is closed on both paths and a mesh without data
    // drops its instances. The upload itself comes ahead of the state set below, because it
    // changes buffer and vertex array bindings.
    run.count = 0;
    if (!EnsureMeshUploaded(*run.mesh)) return;
    glUseProgram(p.program);
    if (p.viewProjection >= 0) glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
    const ShaderSource& src = r.shader->Source();
    for (std::size_t i = 0; i < src.properties.size(); ++i) {
        const ShaderProperty& prop = src.properties[i];
        GLint location = p.locations[i];
        int id = r.shader->PropertyIds()[i];
        if (prop.type == PropertyType::Texture) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.units[i]));
            TextureRef ref;
            if (id == Material::MainTexId()) ref = r.mainOverride;
            else if (const auto* e = Lookup(r, id); e && e->type == PropertyType::Texture) ref = e->texture;
            Bind(ref, prop.defaultBlack);
            continue;
        }
        if (location < 0) continue;
        const auto* e = Lookup(r, id);
        Vec4 v = e ? e->value : prop.defaultValue;
        // Resolve has already multiplied the tint into r.color and applied the snapshot's
        // saturation, so these values replace what Lookup found. The mesh's own vertex colours are
        // a separate attribute.
        if (id == Material::ColorId()) v = {r.color.r, r.color.g, r.color.b, r.color.a};
        if (id == Material::SaturationId()) v.x = r.saturation;
        switch (prop.type) {
        case PropertyType::Float: glUniform1f(location, v.x); break;
        case PropertyType::Int: glUniform1i(location, static_cast<GLint>(v.x)); break;
        case PropertyType::Color:
        case PropertyType::Vector: glUniform4f(location, v.x, v.y, v.z, v.w); break;
        default: break; // arrays travel in the instance rows
        }
    }
    // The same unit GetProgram assigned to the instance sampler. It lies behind the units of the
    // property textures bound above, so none of them is displaced.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.instanceUnit));
    if (!s.instanceTexture) glGenTextures(1, &s.instanceTexture);
    glBindTexture(GL_TEXTURE_2D, s.instanceTexture);
    // Width and height grow independently: a texture of 8 by 100 asked for 6 by 200 becomes 8 by
    // 200. Reallocating loses the contents, which does no harm, as the rows in use are written
    // right after.
    if (p.instanceTexels > s.instanceWidth || count > s.instanceHeight) {
        s.instanceWidth = std::max(s.instanceWidth, p.instanceTexels);
        s.instanceHeight = std::max(s.instanceHeight, count);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, s.instanceWidth, s.instanceHeight, 0, GL_RGBA, GL_FLOAT, nullptr);
        // 32-bit float textures cannot be filtered in core GLES 3; with a linear filter the
        // texture would be incomplete and the shader could not read its rows.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Writes the used corner of the texture alone. Texels to the right and rows below may hold
    // older data, which the accessors do not reach, as they stay within instanceTexels and count.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.instanceTexels, count, GL_RGBA, GL_FLOAT, s.instanceRows.data());
    glActiveTexture(GL_TEXTURE0);
    if (r.blend.enabled) {
        glEnable(GL_BLEND);
        glBlendFunc(FactorFor(r.blend.src), FactorFor(r.blend.dst));
        glBlendEquation(OpFor(r.blend.op));
    } else {
        glDisable(GL_BLEND);
    }
    const Mesh::Gpu& gpu = run.mesh->GpuState();
    glBindVertexArray(s.meshVao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this binding has
    // to come first and the pointers are set again for each run's mesh.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, x)));
    glVertexAttribPointer(UVAttribute, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
    glVertexAttribPointer(ColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, r)));
    // meshVao leaves this attribute disabled, so the shader reads this constant for each vertex of
    // the call.
    glVertexAttrib1f(SaturationAttribute, r.saturation);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    bool narrow = run.mesh->GetIndexFormat() == IndexFormat::UInt16;
    std::size_t indexSize = narrow ? 2 : 4;
    // The sub-mesh as queued, within what the buffers hold.
    std::size_t available = gpu.indexBytes / indexSize;
    // A range queued before the mesh got smaller is cut to the buffer: start 30 and count 12 with
    // 36 indices available draw 6. Clamping start first keeps available - start from wrapping
    // below zero.
    std::size_t start = std::min(run.subMesh.indexStart, available);
    std::size_t indexCount = std::min(run.subMesh.indexCount, available - start);
    // Drops an incomplete last triangle: 8 indices draw 6. Points use each index as it is.
    if (run.subMesh.topology == MeshTopology::Triangles) indexCount = indexCount / 3 * 3;
    if (indexCount) {
        glDrawElementsInstanced(run.subMesh.topology == MeshTopology::Points ? GL_POINTS : GL_TRIANGLES,
                                static_cast<GLsizei>(indexCount), narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(start * indexSize), count);
        ++s.stats.drawCalls;
        if (queue) queue->SetDrawCalls(queue->DrawCalls() + 1);
    }
    // Makes the batch's array current again, so that an element buffer bound later is not recorded
    // in meshVao.
    glBindVertexArray(s.vao);
}

// ---- cameras ----

bool Visible(const Bounds& world, const Mat4& worldToCamera, const Camera& camera) {
    if (world.IsEmpty()) return false;
    Bounds view;
    // Bits 0, 1 and 2 of i choose max or min on x, y and z: i = 5 takes max.x, min.y and max.z.
    for (int i = 0; i < 8; ++i)
        view.Encapsulate(worldToCamera.MultiplyPoint({i & 1 ? world.max.x : world.min.x, i & 2 ? world.max.y : world.min.y,
                                                      i & 4 ? world.max.z : world.min.z}));
    // A negative size mirrors the picture but covers the same area; without the absolute value the
    // comparisons below would reject nearly everything.
    float halfHeight = std::abs(camera.GetOrthographicSize()), halfWidth = halfHeight * camera.Aspect();
    return view.max.x >= -halfWidth && view.min.x <= halfWidth && view.max.y >= -halfHeight && view.min.y <= halfHeight &&
           view.max.z >= camera.GetNearClipPlane() && view.min.z <= camera.GetFarClipPlane();
}

// Walks the object tree depth first and queues the parts of each active renderer in view. An
// inactive object ends the walk for its whole branch. An object on a layer outside the mask is
// merely skipped itself, and its children are still visited, as they may be on other layers.
void Collect(const GameObject& object, Camera& camera, const Mat4& worldToCamera, DrawQueue& queue) {
    State& s = S();
    if (!object.ActiveInHierarchy()) return;
    std::uint32_t mask = camera.GetCullingMask();
    if (mask & (1u << object.GetLayer()))
        for (const auto& c : object.GetComponents()) {
            auto* r = dynamic_cast<const Renderer*>(c.get());
            if (!r || !r->IsActiveAndEnabled()) continue;
            Bounds b = r->GetBounds();
            if (!Visible(b, worldToCamera, camera)) continue;
            DrawItem item;
            item.depth = worldToCamera.MultiplyPoint(b.Center()).z;
            item.renderer = r;
            item.rank = r->GetDrawRank();
            item.layer = object.GetLayer();
            item.material = r->GetMaterial().get();
            for (std::size_t part = 0, parts = r->PartCount(); part < parts; ++part) {
                // Drawn from the device's counter, so the numbers follow the tree walk, parts of
                // one renderer in sequence, and the queued meshes added later in RenderCameraNow
                // come after them.
                item.order = s.order++;
                item.part = static_cast<std::uint32_t>(part);
                queue.Add(item);
            }
        }
    for (const auto& child : object.GetChildren()) Collect(*child, camera, worldToCamera, queue);
}

// The output pixels a world clip rectangle covers, through the view projection.
void ScissorFor(const Rect& clip, float z, const Mat4& viewProjection, int width, int height, int out[4]) {
    auto toPixels = [&](float x, float y) {
        Vec3 ndc = viewProjection.MultiplyPoint({x, y, z});
        return Vec2{(ndc.x + 1) * 0.5f * static_cast<float>(width), (ndc.y + 1) * 0.5f * static_cast<float>(height)};
    };
    // Two opposite corners are enough to span the rectangle. A mirrored projection can swap them
    // in pixels, which is why lo and hi sort them again.
    Vec2 a = toPixels(clip.x, clip.y), b = toPixels(clip.XMax(), clip.YMax());
    // Edges are rounded to the nearest pixel: 10.4 to 20.6 becomes 10 to 21, a width of 11. Two
    // rectangles that share an edge round it alike, so there is neither a gap nor an overlap
    // between them.
    auto lo = [](float p, float q) { return std::floor(std::min(p, q) + 0.5f); };
    auto hi = [](float p, float q) { return std::floor(std::max(p, q) + 0.5f); };
    float x0 = std::clamp(lo(a.x, b.x), 0.0f, static_cast<float>(width)), x1 = std::clamp(hi(a.x, b.x), 0.0f, static_cast<float>(width));
    float y0 = std::clamp(lo(a.y, b.y), 0.0f, static_cast<float>(height)), y1 = std::clamp(hi(a.y, b.y), 0.0f, static_cast<float>(height));
    // std::clamp lets NaN through, and a comparison with NaN is false, so the negated tests catch
    // it before the conversion to int, which would be undefined for it.
    if (!(x1 > x0) || !(y1 > y0)) x0 = x1 = y0 = y1 = 0; // NaN or empty: nothing shows
    out[0] = static_cast<int>(x0), out[1] = static_cast<int>(y0);
    out[2] = static_cast<int>(x1 - x0), out[3] = static_cast<int>(y1 - y0);
}

// Asks the material that will really be used, so an object-space material that has been destroyed
// is treated like the black one in its place.
bool IsObjectSpace(const Material* m) {
    const Material& effective = EffectiveMaterial(m);
    return effective.GetShader()->Source().objectSpace;
}

// Draws the items in queue order along two paths: object-space materials gather in instanced, the
// others in the CPU batch described by run. At most one of them is pending at a time, because each
// path flushes the other before it adds a draw. With no depth test, this is what keeps overlapping
// draws in their sorted order.
void Submit(DrawQueue& queue, const Mat4& viewProjection, int width, int height) {
    State& s = S();
    Resolved run, next;
    bool open = false;
    InstancedRun instanced;
    // One instance takes one row of the instance texture, so a run may not have more instances
    // than the texture can have rows. It is also capped at 4096, and is at least 1.
    const int maxInstances = std::max(1, std::min(s.maxTextureSize, 4096));
    for (const DrawItem& item : queue.Items()) {
        const PropertyBlock* itemSnapshot = item.snapshot >= 0 ? &queue.Snapshot(item.snapshot) : nullptr;
        if (IsObjectSpace(item.material)) {
            Mesh* mesh = nullptr;
            SubMesh sub;
            Mat4 matrix;
            int layer = item.layer;
            Color tint{1, 1, 1, 1};
            if (item.renderer) {
                const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(item.renderer);
                // This path draws from a mesh's GL buffers, so a renderer of another kind, or one
                // without a mesh, is skipped when its material is object-space.
                if (!meshRenderer || !meshRenderer->GetMesh()) continue;
                mesh = meshRenderer->GetMesh().get();
                sub = mesh->GetSubMesh();
                matrix = item.renderer->GetGameObject()->LocalToWorldMatrix();
                tint = item.renderer->GetColor();
            } else {
                // The item holds a const pointer, while an upload writes the mesh's GPU state and
                // may release its CPU copy.
                mesh = const_cast<Mesh*>(item.mesh);
                sub = item.subMesh;
                matrix = item.matrix;
            }
            if (mesh->IsDestroyed() || !sub.indexCount) continue;
            // Resolved before a flush, so a draw that turns out to be impossible does not
            // interrupt the run in progress.
            if (!Resolve(item.material, itemSnapshot, {}, tint, next)) continue;
            if (open) {
                Flush(run, viewProjection, &queue);
                open = false;
            }
            // After this flush count is 0, so the block below starts a new run with the current
            // draw. A run that was closed for being full gets there the same way.
            if (instanced.count && !SameInstancedRun(instanced, mesh, sub, layer, next))
                FlushInstanced(instanced, viewProjection, &queue);
            if (!instanced.count) {
                instanced.mesh = mesh;
                instanced.subMesh = sub;
                instanced.layer = layer;
                instanced.resolved = next;
            }
            AppendInstance(instanced, matrix);
            if (instanced.count >= maxInstances) FlushInstanced(instanced, viewProjection, &queue);
            ++s.stats.items;
            continue;
        }
        if (instanced.count) FlushInstanced(instanced, viewProjection, &queue);
        DrawGeometry g;
        TextureRef main;
        Mat4 matrix;
        Color vertexColor{1, 1, 1, 1};
        if (item.renderer) {
            if (!item.renderer->PartGeometry(item.part, g, main)) continue;
            matrix = item.renderer->GetGameObject()->LocalToWorldMatrix();
            vertexColor = item.renderer->GetColor();
        } else {
            if (!MeshRenderer::CpuGeometry(*item.mesh, item.subMesh, g)) continue;
            matrix = item.matrix;
        }
        if (!g.vertexCount || !g.indexCount) continue;
        if (!Resolve(item.material, itemSnapshot, main, vertexColor, next)) continue;
        next.clipped = item.renderer && item.renderer->HasClipRect();
        if (next.clipped)
            ScissorFor(item.renderer->GetClipRect(), matrix.MultiplyPoint({}).z, viewProjection, width, height, next.scissor);
        // Has to come before run is replaced, since the vertices gathered so far belong to the old
        // state. If the states match, next replaces run without changing how the batch is drawn.
        if (open && !SameRun(run, next)) Flush(run, viewProjection, &queue);
        run = next;
        open = true;
        Append(g, matrix, run);
        ++s.stats.items;
    }
    if (open) Flush(run, viewProjection, &queue);
    if (instanced.count) FlushInstanced(instanced, viewProjection, &queue);
    glDisable(GL_SCISSOR_TEST);
}

// Binds the target, or the screen when target is null, and sets the viewport to its full size.
// False means that the target cannot be rendered into or that the output has no area, and nothing
// may be drawn then. The binding stays in place when the caller is done.
bool BindOutput(const RenderTarget* target, int& width, int& height) {
    State& s = S();
    if (target) {
        if (!EnsureTarget(*const_cast<RenderTarget*>(target))) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, target->GpuFramebuffer());
        width = target->Width(), height = target->Height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, s.screenFramebuffer);
        width = s.screenWidth, height = s.screenHeight;
    }
    glViewport(0, 0, width, height);
    return width > 0 && height > 0;
}

// Needs the GL context to be current. The lists are emptied with the deletion, because GL may hand
// a deleted name out again, and deleting it a second time would hit its new owner.
void FlushReleases() {
    State& s = S();
    if (!s.releaseTextures.empty()) glDeleteTextures(static_cast<GLsizei>(s.releaseTextures.size()), s.releaseTextures.data());
    if (!s.releaseFramebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(s.releaseFramebuffers.size()), s.releaseFramebuffers.data());
    if (!s.releaseBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(s.releaseBuffers.size()), s.releaseBuffers.data());
    s.releaseTextures.clear();
    s.releaseFramebuffers.clear();
    s.releaseBuffers.clear();
}

void CountErrors() {
    State& s = S();
    // GL can hold several error flags, and each glGetError takes one. The limit ends the loop even
    // if the call keeps reporting an error, as can happen without a current context.
    for (int i = 0; i < 32; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        ++s.errors;
        Log::Error("GL error " + std::to_string(e));
    }
}

} // namespace

// ---- resource hooks ----

void Device::QueueRelease(std::uint32_t texture, std::uint32_t framebuffer) {
    // Either name may be 0 for none. The live entries go at once, because ShutdownDevice writes
    // through the pointers it finds there and the object may be about to disappear. The GL names
    // themselves wait for FlushReleases.
    State& s = S();
    if (!s.ready) return; // no context: nothing to free
    if (texture) s.liveTextures.erase(texture);
    if (framebuffer) s.liveTargets.erase(framebuffer);
    if (texture) s.releaseTextures.push_back(texture);
    if (framebuffer) s.releaseFramebuffers.push_back(framebuffer);
}

void Device::UploadMesh(Mesh& mesh) {
    if (S().ready) EnsureMeshUploaded(mesh);
}

void Device::ReleaseMesh(Mesh& mesh) {
    State& s = S();
    Mesh::Gpu& gpu = mesh.GpuState();
    // A mesh without a vertex buffer has nothing to release. As the state is reset at the end, a
    // second call stops here and cannot queue the same buffers twice.
    if (!gpu.vertexBuffer) return;
    if (s.ready) {
        s.liveMeshes.erase(&mesh);
        s.releaseBuffers.push_back(gpu.vertexBuffer);
        s.releaseBuffers.push_back(gpu.indexBuffer);
    }
    gpu = {};
}

// Tries the variant without keywords and says nothing about the others. The program it builds
// stays cached for later draws. Without a device the answer is false.
bool ShaderVariantCompiles(const Shader& shader) { return S().ready && !GetProgram(shader, 0).failed; }

// Draws one camera at once: binds and clears its output, collects the renderers and queued meshes
// it sees, then sorts and submits them. The meshes queued with DrawMesh are read but not consumed,
// so several cameras can show them until RenderFrame empties the queue.
void RenderCameraNow(Camera& camera) {
    State& s = S();
    if (!s.ready || !camera.GetGameObject() || camera.GetGameObject()->IsDestroyed()) return;
    const RenderTarget* target = camera.GetTargetTexture().get();
    if (target && (target->IsDestroyed())) return;
    int width = 0, height = 0;
    if (!BindOutput(target, width, height)) return;
    if (camera.GetClearFlags() == CameraClearFlags::SolidColor) {
        Color c = camera.GetBackgroundColor();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Mat4 worldToCamera = camera.WorldToCameraMatrix();
    // A point goes through the right-hand matrix first: from world to camera space, then to clip
    // space.
    Mat4 viewProjection = camera.ProjectionMatrix() * worldToCamera;
    DrawQueue& queue = camera.MutableQueue();
    queue.Clear();
    queue.SetDrawCalls(0);
    s.order = 0;
    for (const auto& root : GameObject::Roots()) Collect(*root, camera, worldToCamera, queue);
    for (std::size_t i = 0; i < s.queuedCount; ++i) {
        const QueuedMesh& q = s.queued[i];
        // A draw queued without a camera is meant for each camera that renders; one with a camera
        // is skipped by the others.
        if (q.camera && q.camera != &camera) continue;
        if (!(camera.GetCullingMask() & (1u << q.layer)) || q.mesh->IsDestroyed()) continue;
        Bounds local = q.mesh->GetBounds(), world;
        for (int k = 0; k < 8; ++k)
            world.Encapsulate(q.matrix.MultiplyPoint({k & 1 ? local.max.x : local.min.x, k & 2 ? local.max.y : local.min.y,
                                                      k & 4 ? local.max.z : local.min.z}));
        if (!Visible(world, worldToCamera, camera)) continue;
        DrawItem item;
        item.depth = worldToCamera.MultiplyPoint(world.Center()).z;
        item.order = s.order++;
        // The item keeps bare pointers. The slot in s.queued holds the shared references that keep
        // mesh and material alive, until RenderFrame lets go of them after the last camera.
        item.mesh = q.mesh.get();
        item.subMesh = q.subMesh;
        item.layer = q.layer;
        item.matrix = q.matrix;
        item.material = q.material.get();
        // -1 marks an item without properties; Submit looks a snapshot up for values from 0 on.
        item.snapshot = q.hasProperties ? queue.AddSnapshot(q.properties) : -1;
        queue.Add(item);
    }
    queue.Sort();
    Submit(queue, viewProjection, width, height);
    ++s.stats.cameras;
}

// ---- Graphics ----

void Graphics::DrawMesh(const MeshPtr& mesh, const Mat4& matrix, const MaterialPtr& material, int layer, Camera* camera,
                        const PropertyBlock* properties) {
    State& s = S();
    // The layer is checked here because RenderCameraNow uses it as a shift count. Without a device
    // nothing is queued, so the list cannot grow while no frame empties it.
    if (!s.ready || !mesh || layer < 0 || layer >= GameObject::LayerCount) return;
    // Takes a spare slot of an earlier frame before the vector grows. The slot still holds old
    // values, so a field added to QueuedDraw has to be assigned below as well.
    if (s.queuedCount == s.queued.size()) s.queued.emplace_back();
    QueuedMesh& q = s.queued[s.queuedCount++];
    q.mesh = mesh;
    // The range is taken at the time of the call, so changing the mesh's sub-mesh later does not
    // affect this draw. The vertices are not copied; a change to them before rendering does show.
    q.subMesh = mesh->GetSubMesh();
    q.matrix = matrix;
    q.material = material;
    q.layer = layer;
    q.camera = camera;
    q.hasProperties = properties != nullptr;
    // Copied into the slot's own storage, which stays allocated from frame to frame.
    if (properties) q.properties = *properties;
    else if (!q.properties.IsEmpty()) q.properties.Clear();
}

// The span looks into the device's own list. Another DrawMesh can move that list, and RenderFrame
// empties it, so the span should not be kept beyond either.
std::span<const QueuedDraw> Graphics::QueuedDraws() { return {S().queued.data(), S().queuedCount}; }

void Graphics::Blit(const TextureRef& source, const RenderTargetPtr& target, Vec2 scale, Vec2 offset,
                    const MaterialPtr& material) {
    State& s = S();
    // Null is not the screen here, unlike in ReadPixels: without a target nothing is drawn.
    if (!s.ready || !target) return;
    int width = 0, height = 0;
    if (!BindOutput(target.get(), width, height)) return;
    PropertyBlock props;
    props.SetTexture(Material::MainTexId(), source.texture);
    // A render target as the source overwrites the texture entry set before it, as both use the
    // same property id.
    if (source.target) props.SetTexture(Material::MainTexId(), source.target);
    // Scale goes into x and y, offset into z and w: scale (2, 2) with offset (0.5, 0) becomes (2,
    // 2, 0.5, 0).
    props.SetVector("_MainTex_ST", Vec4{scale.x, scale.y, offset.x, offset.y});
    Resolved run;
    const Material* m = material ? material.get() : s.blitMaterial.get();
    if (!Resolve(m, &props, source, {1, 1, 1, 1}, run)) return;
    // The corners are clip-space coordinates already. With identity for both matrices they pass
    // through unchanged and cover the whole viewport that BindOutput set.
    static const Vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    static const Vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    static const std::uint32_t quad[6] = {0, 2, 1, 2, 3, 1};
    DrawGeometry g;
    g.positions = corners;
    g.uv = uvs;
    g.vertexCount = 4;
    g.indices = quad;
    g.indexCount = 6;
    // The batch arrays are shared with camera drawing, so leftovers are dropped first and the
    // quad's indices start at vertex 0.
    s.vertices.clear();
    s.indices.clear();
    Append(g, Mat4{}, run);
    Flush(run, Mat4{}, nullptr);
}

std::optional<Image> Graphics::ReadPixels(const RenderTargetPtr& target) {
    State& s = S();
    if (!s.ready) return std::nullopt;
    int width = 0, height = 0;
    if (target && target->IsDestroyed()) return std::nullopt;
    if (!BindOutput(target.get(), width, height)) return std::nullopt;
    Image image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the product is computed in size_t and not in int, which a very
    // large output could overflow.
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA with unsigned bytes is the combination GLES accepts for normalised colour buffers of
    // whatever layout, so RGB565 and RGBA4444 targets are widened by GL. The first row of the
    // result is the bottom one.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // The screen is opaque as it is shown: a window has no alpha, and an off-screen frame must read
    // the same, whatever blending left in its alpha channel.
    if (!target)
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

const FrameStats& Graphics::Stats() { return S().stats; }

bool Graphics::InitDevice() {
    State& s = S();
    if (s.ready) return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The prefix "OpenGL ES " is 10 characters long, so index 10 is the major version: "OpenGL ES
    // 2.0" is turned down and "OpenGL ES 3.1" passes.
    if (!version || std::strncmp(version, "OpenGL ES ", 10) != 0 || version[10] < '3') {
        Log::Error(std::string("The GL context is not GLES 3: ") + (version ? version : "none"));
        return false;
    }
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    s.extensions = ext ? ext : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s.maxTextureSize);
    // A device that takes less than the decoders allow lowers the limit; a larger one does not raise
    // it, since the limit also bounds what a hostile image may cost.
    if (s.maxTextureSize > 0 && s.maxTextureSize < Texture::MaxSize()) Texture::SetMaxSize(s.maxTextureSize);
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // With the vertex array bound, this records the index buffer in it. The pointers set below
    // likewise record the vertex buffer bound just before.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(UVAttribute);
    glVertexAttribPointer(UVAttribute, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(ColorAttribute);
    glVertexAttribPointer(ColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(SaturationAttribute);
    glVertexAttribPointer(SaturationAttribute, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, saturation)));
    // The array for object-space meshes gets its attributes enabled but no pointers;
    // FlushInstanced sets those for the mesh at hand. Saturation stays disabled, so that the
    // constant set there takes effect.
    glGenVertexArrays(1, &s.meshVao);
    glBindVertexArray(s.meshVao);
    glEnableVertexAttribArray(PositionAttribute);
    glEnableVertexAttribArray(UVAttribute);
    glEnableVertexAttribArray(ColorAttribute);
    glBindVertexArray(s.vao);
    // What is in front is decided by drawing order alone. Without culling, shapes mirrored by a
    // negative scale or camera size still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    s.defaultMaterial = Material::Create(Shader::Find(BuiltinShaders::Sprite));
    s.blackMaterial = Material::Create(Shader::Find(BuiltinShaders::Color));
    s.blackMaterial->SetColor(Color{0, 0, 0, 1});
    s.blitMaterial = Material::Create(Shader::Find(BuiltinShaders::Blit));
    Texture::SetGpuReleaseHook(ReleaseTextureName);
    // Set after the buffers and the built-in materials exist, since drawing takes ready as the
    // sign that both can be used.
    s.ready = true;
    CountErrors();
    return true;
}

void Graphics::ShutdownDevice() {
    State& s = S();
    if (!s.ready) return;
    // Drops the references to meshes, materials and textures while the device is still ready, so
    // that names released as a result end up in the lists FlushReleases deletes below. For the
    // same reason the temporary targets are cleared before that call.
    for (std::size_t i = 0; i < s.queued.size(); ++i) s.queued[i] = QueuedMesh{};
    s.queuedCount = 0;
    Device::ClearTemporaryTargets();
    FlushReleases();
    for (auto& [key, p] : s.programs)
        if (p.program) glDeleteProgram(p.program);
    s.programs.clear();
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    glDeleteVertexArrays(1, &s.vao);
    s.vao = s.vbo = s.ibo = 0;
    glDeleteVertexArrays(1, &s.meshVao);
    if (s.instanceTexture) glDeleteTextures(1, &s.instanceTexture);
    s.meshVao = s.instanceTexture = 0;
    // The size has to go back to zero with the texture. Otherwise FlushInstanced on a later device
    // would take a new, empty texture for one that is large enough.
    s.instanceWidth = s.instanceHeight = 0;
    // Meshes that outlive the device upload again on a later one (when they kept their data).
    for (Mesh* mesh : s.liveMeshes) {
        Mesh::Gpu& gpu = mesh->GpuState();
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
        gpu = {};
    }
    s.liveMeshes.clear();
    // Flush compares with these sizes before it allocates, so old values would make it write into
    // buffers of a later device that have no storage yet.
    s.vboBytes = s.iboBytes = 0;
    // Textures and targets that outlive the device upload again on a later one.
    for (auto& [name, texture] : s.liveTextures) {
        glDeleteTextures(1, &name);
        // Upload takes the name 0 as a texture without a GL copy and creates a new one. Likewise,
        // a framebuffer of 0 below makes EnsureTarget build the target again.
        texture->SetGpuName(0);
    }
    for (auto& [fbo, target] : s.liveTargets) {
        GLuint tex = target->GpuTexture();
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        target->SetGpu(0, 0);
    }
    s.liveTextures.clear();
    s.liveTargets.clear();
    // From here on QueueRelease drops the names it is given, so an object destroyed later does not
    // queue a name for a context it does not belong to.
    s.ready = false;
    Texture::SetGpuReleaseHook(nullptr);
}

bool Graphics::HasDevice() { return S().ready; }

void Graphics::SetScreen(std::uint32_t framebuffer, int width, int height) {
    State& s = S();
    // The framebuffer and size are used by BindOutput for the screen. The same size goes to
    // Screen, from which a camera without a target takes its aspect, so both have to be set
    // together or the picture would be stretched.
    s.screenFramebuffer = framebuffer;
    s.screenWidth = width;
    s.screenHeight = height;
    Screen::SetSize(width, height);
}

void Graphics::RenderFrame() {
    State& s = S();
    // Reset even without a device, so Stats() does not go on showing an old frame. Draws made
    // between two frames, such as by Camera::Render, are wiped from the counts here.
    s.stats = {};
    if (!s.ready) return;
    // The screen is cleared before the cameras, so it is black even if no camera draws to it or
    // one is set to clear nothing.
    glBindFramebuffer(GL_FRAMEBUFFER, s.screenFramebuffer);
    glViewport(0, 0, s.screenWidth, s.screenHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Works on a copy, since the registry changes as soon as a camera is enabled or disabled. The
    // copy's storage is kept in State for the next frame.
    s.cameras.assign(EnabledCameras().begin(), EnabledCameras().end());
    std::sort(s.cameras.begin(), s.cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->GetDepth() != b->GetDepth()) return a->GetDepth() < b->GetDepth();
        // Serials are unique, so two cameras do not compare as equal and std::sort gives the same
        // order each time, although it is not stable.
        return a->EnableSerial() < b->EnableSerial();
    });
    for (Camera* camera : s.cameras)
        if (camera->IsActiveAndEnabled()) RenderCameraNow(*camera);
    // Lets go of meshes, materials and textures but keeps the slots with their property storage.
    // This waits until the last camera is done, because the items in the cameras' queues point at
    // these objects without owning them.
    for (std::size_t i = 0; i < s.queuedCount; ++i) {
        s.queued[i].mesh.reset();
        s.queued[i].material.reset();
        s.queued[i].properties.ReleaseTextures();
    }
    s.queuedCount = 0;
    // The last camera may have left a render target bound; whatever follows the frame finds the
    // screen again.
    glBindFramebuffer(GL_FRAMEBUFFER, s.screenFramebuffer);
    Device::TrimTemporaryTargets();
    // Runs after the trimming, so that names given up there are deleted in the same frame.
    FlushReleases();
    CountErrors();
}

int Graphics::TakeErrorCount() {
    State& s = S();
    // Collects errors raised since the last check before reading the count. The count is then set
    // to zero, so an error is reported by one call alone.
    if (s.ready) CountErrors();
    int n = s.errors;
    s.errors = 0;
    return n;
}

// ---- SystemInfo ----

int SystemInfo::MaxTextureSize() { return S().ready ? S().maxTextureSize : Texture::MaxSize(); }

int SystemInfo::SystemMemorySize() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Result in units of 1024 * 1024 bytes: 1048576 pages of 4096 bytes give 4096. The product is
    // formed in long long, as it would overflow a 32-bit long.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

bool SystemInfo::SupportsRenderTargetFormat(RenderTargetFormat format) {
    // All three are colour-renderable in GLES 3.
    return format == RenderTargetFormat::RGBA8 || format == RenderTargetFormat::RGB565 ||
           format == RenderTargetFormat::RGBA4444;
}

bool SystemInfo::SupportsTextureFormat(TextureFormat format) {
    UploadFormat f;
    // The answer depends on the extension string read by InitDevice. Before the first call of
    // that, the string is empty, so DXT and PVRTC formats give false, while ETC and the
    // uncompressed ones give true.
    return FormatFor(format, f);
}

} // namespace Host
