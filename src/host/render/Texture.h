#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Host {

// Pixel formats a texture can hold. Uncompressed formats store whole bytes per pixel in the order
// their name gives (RGBA32: R, G, B, A); the 16-bit formats are little-endian 16-bit values whose
// channels sit from the highest bits down in name order (RGB565: R in bits 15-11).
enum class TextureFormat {
    Alpha8,
    ARGB4444,
    RGB24,
    RGBA32,
    ARGB32,
    RGB565,
    RGBA4444,
    BGRA32,
    DXT1,
    DXT5,
    PVRTC_RGB2,
    PVRTC_RGBA2,
    PVRTC_RGB4,
    PVRTC_RGBA4,
    ETC_RGB4,
    ETC2_RGB,
    ETC2_RGBA1,
    ETC2_RGBA8,
};

// How texture coordinates outside 0..1 are read.
enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// An allocator whose new elements are left uninitialised unless a value is given, so storage that
// a decoder fills completely is not zero-filled first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        std::construct_at(p, std::forward<Args>(args)...);
    }
};

// Pixel storage: PixelBuffer(n) and resize(n) leave the new bytes unset; PixelBuffer(n, 0) zeroes.
using PixelBuffer = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// A 2D texture. It keeps its pixels (every mip level, largest first, rows bottom to top) on the
// CPU until the renderer uploads them; a texture marked not readable drops that copy once
// uploaded. Textures are shared handles: Destroy releases the pixels at the end of the frame, and a
// destroyed texture still held somewhere has no pixels and draws as black.
class Texture {
public:
    // Sizes above this are refused by Create and by the image decoders before they decode. The
    // renderer sets it from the device; the default suits every GLES 3 device we target.
    static constexpr int DefaultMaxSize = 8192;
    static int MaxSize();
    static void SetMaxSize(int size);

    // The number of largest mip levels left out of every uploaded texture that has a mip chain
    // (0 = full resolution). Applied when a texture is uploaded.
    static int ResolutionLimit();
    static void SetResolutionLimit(int levels);

    // A texture of width x height (zero-filled), with a full mip chain or without one; null when
    // the size is not between 1 and MaxSize.
    static TexturePtr Create(int width, int height, TextureFormat format, bool mipChain);
    // The same with an explicit number of levels (1 = none), capped to the full chain.
    static TexturePtr CreateWithMipCount(int width, int height, TextureFormat format, int mipCount);

    // The built-in 4x4 textures; Destroy refuses them.
    static const TexturePtr& Black();
    static const TexturePtr& White();
    bool IsBuiltIn() const { return builtIn; }

    // Destroys the texture at the end of the frame (null and built-in textures are ignored; the
    // result tells whether a destroy was scheduled).
    static bool Destroy(const TexturePtr& texture);
    bool IsDestroyed() const { return destroyed; }

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    int MipCount() const { return mipCount; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    bool IsReadable() const { return readable; }

    // Replaces the pixel data of every level. False (texture unchanged) when the buffer holds fewer
    // bytes than the format and mip chain need; bytes beyond that are ignored.
    bool LoadRawTextureData(std::span<const std::uint8_t> data);
    // The same, taking over the buffer instead of copying it.
    bool LoadRawTextureData(PixelBuffer&& data);

    // Decodes a PNG or JPEG into the texture, replacing its size and format (PNG: RGBA32, JPEG:
    // RGB24) and keeping its mip chain setting. False (texture unchanged) on anything that is not
    // a complete image of a size Create accepts. With markNonReadable the CPU copy goes away once
    // the renderer has uploaded it.
    bool LoadImage(std::span<const std::uint8_t> data, bool markNonReadable = false);

    // Marks the pixels for upload. updateMipmaps recomputes levels 1.. from level 0 (uncompressed
    // 8-bit formats only). makeNoLongerReadable drops the CPU copy after the upload. The current
    // ResolutionLimit decides the first level uploaded.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // Upload state, for the renderer (and tests): whether Apply ran since the last change, the first
    // level that was handed over (the resolution limit at that time) and the uploaded size.
    bool IsUploadPending() const { return uploadPending; }
    int UploadedBaseLevel() const { return uploadBaseLevel; }
    int UploadedWidth() const { return MipWidth(uploadBaseLevel); }
    int UploadedHeight() const { return MipHeight(uploadBaseLevel); }
    // Called by the renderer once it has the pixels; a not-readable texture drops its CPU copy.
    void MarkUploaded();

    // The CPU copy: all levels back to back (empty after a destroy or a not-readable upload).
    std::span<const std::uint8_t> PixelData() const {
        Materialise();
        return pixels;
    }
    std::span<const std::uint8_t> MipData(int level) const;
    int MipWidth(int level) const;
    int MipHeight(int level) const;
    // One pixel of an uncompressed level as RGBA (x from the left, y from the bottom); black with
    // alpha 0 for compressed formats, a destroyed texture or a point outside.
    Color32 GetPixel(int x, int y, int level = 0) const;

    // Format facts.
    static bool IsCompressed(TextureFormat format);
    // Bytes per pixel of uncompressed formats, 0 for compressed ones.
    static int BytesPerPixel(TextureFormat format);
    static std::size_t LevelSize(TextureFormat format, int width, int height);
    static std::size_t DataSize(TextureFormat format, int width, int height, int mipCount);
    static int FullMipCount(int width, int height);

    TextureWrapMode WrapMode() const { return wrapMode; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode = mode; }
    FilterMode Filter() const { return filterMode; }
    void SetFilter(FilterMode mode) { filterMode = mode; }

    // The renderer's GPU copy: its object name (0 before the first draw). The renderer sets the
    // release hook; it runs when the texture is destroyed or freed and frees the GPU copy after
    // the frame's last draw.
    std::uint32_t GpuName() const { return gpuName; }
    void SetGpuName(std::uint32_t value) { gpuName = value; }
    using GpuReleaseHook = void (*)(std::uint32_t name);
    static void SetGpuReleaseHook(GpuReleaseHook hook);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

private:
    Texture() = default;
    void Reshape(int w, int h, TextureFormat f, int mips);
    // The zero-filled pixels of a new texture are made on first use, so a texture whose data are
    // loaded right away never allocates them twice.
    void Materialise() const;
    void GenerateMips();

    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    int mipCount = 1;
    std::string name;
    bool readable = true;
    bool builtIn = false;
    bool destroyPending = false;
    bool destroyed = false;
    bool uploadPending = false;
    bool dropAfterUpload = false;
    int uploadBaseLevel = 0;
    bool released = false; // the CPU copy is gone (destroyed, or uploaded and not readable)
    mutable PixelBuffer pixels;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    std::uint32_t gpuName = 0;
    void ReleaseGpu();
};

} // namespace Host
