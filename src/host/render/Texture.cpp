/*
 * Keeps a texture's pixels on the CPU from creation until the renderer has them. Creation only
 * records the shape; the buffer, all mip levels back to back, appears when data is loaded or first
 * read. Apply then marks it for upload, and the renderer's MarkUploaded ends that state and may
 * free the buffer. Destruction waits for the end of the frame, with loading and Apply refused from
 * the moment it is scheduled. Size limit, resolution limit and release hook are shared by all
 * textures.
 */
#include "host/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "host/core/ByteOrder.h"
#include "host/core/Loop.h"

namespace Host {

namespace {

int maxSize = Texture::DefaultMaxSize;
Texture::GpuReleaseHook gpuReleaseHook = nullptr;
int resolutionLimit = 0;

int BlockBytes(TextureFormat format) {
    switch (format) {
    case TextureFormat::DXT1:
    case TextureFormat::ETC_RGB4:
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA1:
        return 8;
    case TextureFormat::DXT5:
    case TextureFormat::ETC2_RGBA8:
        return 16;
    default:
        return 0;
    }
}

TexturePtr MakeBuiltIn(std::uint8_t value) {
    TexturePtr t = Texture::Create(4, 4, TextureFormat::RGBA32, false);
    std::vector<std::uint8_t> px(4 * 4 * 4, value);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    t->LoadRawTextureData(px);
    t->SetName(value ? "White" : "Black");
    return t;
}

// Times 17 repeats the four bits in both halves of the byte, so the full range is reached: 0xF
// gives 255, 0x8 gives 0x88 (136).
std::uint8_t Nibble(unsigned v) { return static_cast<std::uint8_t>((v & 0xF) * 17); }

} // namespace

void Texture::SetGpuReleaseHook(GpuReleaseHook hook) { gpuReleaseHook = hook; }

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
    // Clearing the name afterwards keeps the destructor from passing it to the hook again after
    // Destroy.
    if (gpuName && gpuReleaseHook) gpuReleaseHook(gpuName);
    gpuName = 0;
}

int Texture::MaxSize() { return maxSize; }
void Texture::SetMaxSize(int size) { maxSize = size < 1 ? 1 : size; }
int Texture::ResolutionLimit() { return resolutionLimit; }
void Texture::SetResolutionLimit(int levels) { resolutionLimit = levels < 0 ? 0 : levels; }

bool Texture::IsCompressed(TextureFormat format) { return BytesPerPixel(format) == 0; }

int Texture::BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8: return 1;
    case TextureFormat::ARGB4444:
    case TextureFormat::RGB565:
    case TextureFormat::RGBA4444: return 2;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32: return 4;
    default: return 0;
    }
}

std::size_t Texture::LevelSize(TextureFormat format, int w, int h) {
    std::size_t sw = static_cast<std::size_t>(std::max(w, 1));
    std::size_t sh = static_cast<std::size_t>(std::max(h, 1));
    if (int bpp = BytesPerPixel(format)) return sw * sh * static_cast<std::size_t>(bpp);
    if (int block = BlockBytes(format)) return ((sw + 3) / 4) * ((sh + 3) / 4) * static_cast<std::size_t>(block);
    bool twoBits = format == TextureFormat::PVRTC_RGB2 || format == TextureFormat::PVRTC_RGBA2;
    // PVRTC levels count as at least 16x8 pixels at 2 bits or 8x8 at 4 bits, so a 1x1 level takes
    // 32 bytes either way.
    std::size_t bw = std::max<std::size_t>(sw, twoBits ? 16 : 8);
    std::size_t bh = std::max<std::size_t>(sh, 8);
    return (bw * bh * (twoBits ? 2 : 4) + 7) / 8;
}

// Halves the larger side, rounding down, until it is 1: 10x3 goes 10, 5, 2, 1 and has 4 levels.
int Texture::FullMipCount(int w, int h) {
    int m = std::max(w, h);
    int count = 1;
    while (m > 1) {
        m >>= 1;
        ++count;
    }
    return count;
}

// Also serves as an offset: the size of the first n levels is where level n starts. For 4x4 RGBA32
// with 3 levels it is 64 + 16 + 4 = 84 bytes, and level 2 starts at 80.
std::size_t Texture::DataSize(TextureFormat format, int w, int h, int mips) {
    std::size_t total = 0;
    for (int level = 0; level < mips; ++level)
        total += LevelSize(format, std::max(w >> level, 1), std::max(h >> level, 1));
    return total;
}

TexturePtr Texture::Create(int w, int h, TextureFormat f, bool mipChain) {
    return CreateWithMipCount(w, h, f, mipChain ? FullMipCount(w, h) : 1);
}

TexturePtr Texture::CreateWithMipCount(int w, int h, TextureFormat f, int mips) {
    if (w < 1 || h < 1 || w > maxSize || h > maxSize) return nullptr;
    TexturePtr t(new Texture());
    t->Reshape(w, h, f, std::clamp(mips, 1, FullMipCount(w, h)));
    return t;
}

void Texture::Reshape(int w, int h, TextureFormat f, int mips) {
    width = w;
    height = h;
    format = f;
    mipCount = mips;
    PixelBuffer().swap(pixels);
    released = false;
    uploadPending = false;
    uploadBaseLevel = 0;
}

// Runs from const readers, hence the mutable buffer. A released texture stays empty instead of
// coming back as zeros.
void Texture::Materialise() const {
    if (released) return;
    std::size_t need = DataSize(format, width, height, mipCount);
    if (pixels.size() != need) {
        pixels.clear();
        pixels.resize(need);
        // resize leaves new bytes unset with this buffer's allocator, so the zeros have to be
        // written here.
        std::memset(pixels.data(), 0, need);
    }
}

const TexturePtr& Texture::Black() {
    static const TexturePtr black = [] {
        TexturePtr t = MakeBuiltIn(0);
        t->builtIn = true;
        return t;
    }();
    return black;
}

const TexturePtr& Texture::White() {
    static const TexturePtr white = [] {
        TexturePtr t = MakeBuiltIn(255);
        t->builtIn = true;
        return t;
    }();
    return white;
}

bool Texture::Destroy(const TexturePtr& texture) {
    if (!texture || texture->builtIn || texture->destroyed || texture->destroyPending) return false;
    // From here loading and Apply fail and a second Destroy returns false, while the pixels can
    // still be read until the end of the frame.
    texture->destroyPending = true;
    // A weak pointer keeps the callback from prolonging the texture's life: if the last handle
    // goes first, the destructor has released the GPU copy and nothing is left to do.
    std::weak_ptr<Texture> weak = texture;
    Loop::AtEndOfFrame([weak] {
        if (TexturePtr t = weak.lock()) {
            t->destroyed = true;
            t->released = true;
            t->uploadPending = false;
            PixelBuffer().swap(t->pixels);
            t->ReleaseGpu();
        }
    });
    return true;
}

bool Texture::LoadRawTextureData(std::span<const std::uint8_t> data) {
    if (destroyed || destroyPending || !readable) return false;
    std::size_t need = DataSize(format, width, height, mipCount);
    if (data.size() < need) return false;
    pixels.clear();
    pixels.resize(need);
    if (need) std::memcpy(pixels.data(), data.data(), need);
    // New data cancels a pending upload; Apply has to be called again to request one.
    uploadPending = false;
    return true;
}

bool Texture::LoadRawTextureData(PixelBuffer&& data) {
    if (destroyed || destroyPending || !readable) return false;
    std::size_t need = DataSize(format, width, height, mipCount);
    if (data.size() < need) return false;
    data.resize(need);
    pixels = std::move(data);
    uploadPending = false;
    return true;
}

void Texture::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (destroyed || destroyPending || released) return;
    if (updateMipmaps && mipCount > 1) GenerateMips();
    // Capped so that at least the smallest level is uploaded: with 5 levels a limit of 2 starts at
    // level 2, a limit of 9 at level 4.
    uploadBaseLevel = mipCount > 1 ? std::min(resolutionLimit, mipCount - 1) : 0;
    uploadPending = true;
    // Loading is refused from now on, but the bytes stay until MarkUploaded, because the renderer
    // still has to read them.
    if (makeNoLongerReadable) {
        readable = false;
        dropAfterUpload = true;
    }
}

void Texture::MarkUploaded() {
    uploadPending = false;
    if (dropAfterUpload) {
        released = true;
        PixelBuffer().swap(pixels);
    }
}

int Texture::MipWidth(int level) const { return std::max(width >> std::clamp(level, 0, 30), 1); }
int Texture::MipHeight(int level) const { return std::max(height >> std::clamp(level, 0, 30), 1); }

std::span<const std::uint8_t> Texture::MipData(int level) const {
    if (level < 0 || level >= mipCount) return {};
    Materialise();
    std::size_t offset = DataSize(format, width, height, level);
    std::size_t size = LevelSize(format, MipWidth(level), MipHeight(level));
    // True for a released texture, whose buffer is empty.
    if (offset + size > pixels.size()) return {};
    return std::span<const std::uint8_t>(pixels).subspan(offset, size);
}

Color32 Texture::GetPixel(int x, int y, int level) const {
    int bpp = BytesPerPixel(format);
    std::span<const std::uint8_t> data = MipData(level);
    if (!bpp || data.empty() || x < 0 || y < 0 || x >= MipWidth(level) || y >= MipHeight(level)) return {};
    const std::uint8_t* p = data.data() + (static_cast<std::size_t>(y) * MipWidth(level) + x) * bpp;
    unsigned v16 = bpp == 2 ? Host::ByteOrder::ReadU16LE(p) : 0;
    switch (format) {
    case TextureFormat::Alpha8: return {0, 0, 0, p[0]};
    case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
    case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
    case TextureFormat::ARGB32: return {p[1], p[2], p[3], p[0]};
    case TextureFormat::BGRA32: return {p[2], p[1], p[0], p[3]};
    case TextureFormat::ARGB4444: return {Nibble(v16 >> 8), Nibble(v16 >> 4), Nibble(v16), Nibble(v16 >> 12)};
    case TextureFormat::RGBA4444: return {Nibble(v16 >> 12), Nibble(v16 >> 8), Nibble(v16 >> 4), Nibble(v16)};
    case TextureFormat::RGB565: {
        // Copying the top bits into the low ones stretches 5 or 6 bits to 0..255: red 31 becomes
        // 248 | 7 = 255, red 16 becomes 128 | 4 = 132.
        unsigned r = (v16 >> 11) & 0x1F, g = (v16 >> 5) & 0x3F, b = v16 & 0x1F;
        return {static_cast<std::uint8_t>(r << 3 | r >> 2), static_cast<std::uint8_t>(g << 2 | g >> 4),
                static_cast<std::uint8_t>(b << 3 | b >> 2), 255};
    }
    default: return {};
    }
}

void Texture::GenerateMips() {
    // A 2x2 box filter per byte; valid for the formats whose channels are whole bytes.
    int bpp = BytesPerPixel(format);
    // Bytes of 16-bit pixels hold parts of several channels, so averaging them would mix colours;
    // those levels, like compressed ones, stay as they are.
    if (bpp == 0 || bpp == 2) return;
    Materialise();
    for (int level = 1; level < mipCount; ++level) {
        int sw = MipWidth(level - 1), sh = MipHeight(level - 1);
        int dw = MipWidth(level), dh = MipHeight(level);
        const std::uint8_t* src = pixels.data() + DataSize(format, width, height, level - 1);
        std::uint8_t* dst = pixels.data() + DataSize(format, width, height, level);
        for (int y = 0; y < dh; ++y) {
            // The clamp repeats the single row of a level one pixel high. An odd last row of a
            // taller one is left out: 5 rows give 2, from rows 0-1 and 2-3.
            int y0 = std::min(y * 2, sh - 1), y1 = std::min(y * 2 + 1, sh - 1);
            for (int x = 0; x < dw; ++x) {
                int x0 = std::min(x * 2, sw - 1), x1 = std::min(x * 2 + 1, sw - 1);
                for (int c = 0; c < bpp; ++c) {
                    unsigned sum = src[(y0 * sw + x0) * bpp + c] + src[(y0 * sw + x1) * bpp + c] +
                                   src[(y1 * sw + x0) * bpp + c] + src[(y1 * sw + x1) * bpp + c];
                    // Adding 2 rounds to nearest: a sum of 6 gives 2, where plain division gives
                    // 1.
                    dst[(y * dw + x) * bpp + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
    }
}

} // namespace Host
