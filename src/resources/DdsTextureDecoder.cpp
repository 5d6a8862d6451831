#include "resources/DdsTextureDecoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "resources/TextureLoaderBytes.h"

namespace Quillora::Player {

namespace {

using namespace ImageBytes;
using Host::TextureFormat;

constexpr std::uint32_t HeaderSizeField = 124;
constexpr std::size_t DataOffset = 128;

constexpr std::uint32_t FlagMipMapCount = 0x20000;
constexpr std::uint32_t PixelAlpha = 0x1;
constexpr std::uint32_t PixelAlphaOnly = 0x2;
constexpr std::uint32_t PixelFourCC = 0x4;
constexpr std::uint32_t PixelRGB = 0x40;
constexpr std::uint32_t PixelLuminance = 0x20000;

struct PixelLayout {
    TextureFormat format;
    bool compressed = false;
    int blockBytes = 0;
    int fileBytesPerPixel = 0; // uncompressed: bytes per pixel in the file
    bool swapRedBlue = false;  // stored B, G, R
    bool dropFourth = false;   // 32-bit pixels without alpha become 24-bit RGB
};

struct Masks {
    std::uint32_t r, g, b, a;
};

std::optional<PixelLayout> Choose(std::uint32_t flags, std::uint32_t fourCC, std::uint32_t bitCount, Masks m) {
    const bool rgb = flags & PixelRGB;
    const bool alpha = flags & PixelAlpha;
    if (flags & PixelFourCC) {
        if (fourCC == 0x31545844) return PixelLayout{TextureFormat::DXT1, true, 8}; // "DXT1"
        if (fourCC == 0x35545844) return PixelLayout{TextureFormat::DXT5, true, 16}; // "DXT5"
        // Other block formats are not decoded: handing their blocks to an uncompressed format
        // would show garbage.
        return std::nullopt;
    }
    if (rgb) {
        const bool bgr = m.r == 0x00FF0000 && m.g == 0x0000FF00 && m.b == 0x000000FF;
        const bool rgbOrder = m.r == 0x000000FF && m.g == 0x0000FF00 && m.b == 0x00FF0000;
        if (bgr || rgbOrder) {
            // The pixel width comes from the bit count: 24-bit pixels have no room for alpha, and
            // 32-bit pixels without the alpha flag lose their unused fourth byte.
            if (bitCount == 32) {
                return PixelLayout{alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24, false, 0, 4, bgr, !alpha};
            }
            if (bitCount == 24) return PixelLayout{TextureFormat::RGB24, false, 0, 3, bgr, false};
            return std::nullopt;
        }
        if (bitCount != 16) return std::nullopt;
        if (m.r == 0xF800 && m.g == 0x07E0 && m.b == 0x001F) return PixelLayout{TextureFormat::RGB565, false, 0, 2};
        if (alpha && m.r == 0x0F00 && m.g == 0x00F0 && m.b == 0x000F && m.a == 0xF000)
            return PixelLayout{TextureFormat::ARGB4444, false, 0, 2};
        // Our exporters write green and blue in these places; the layout is taken as it is stored.
        if (alpha && m.r == 0xF000 && m.g == 0x00F0 && m.b == 0x0F00 && m.a == 0x000F)
            return PixelLayout{TextureFormat::RGBA4444, false, 0, 2};
        if (alpha && m.r == 0xF000 && m.g == 0x0F00 && m.b == 0x00F0 && m.a == 0x000F)
            return PixelLayout{TextureFormat::RGBA4444, false, 0, 2};
        return std::nullopt;
    }
    if (((flags & PixelAlphaOnly) != 0) != ((flags & PixelLuminance) != 0)) {
        if (bitCount != 8) return std::nullopt;
        return PixelLayout{TextureFormat::Alpha8, false, 0, 1};
    }
    return std::nullopt;
}

// Sets the texture-resolution setting for one upload and puts the old value back on every path.
class ResolutionLimitScope {
public:
    ResolutionLimitScope() : saved(Host::Texture::ResolutionLimit()) {}
    ~ResolutionLimitScope() {
        if (Host::Texture::ResolutionLimit() != saved) Host::Texture::SetResolutionLimit(saved);
    }
    ResolutionLimitScope(const ResolutionLimitScope&) = delete;
    ResolutionLimitScope& operator=(const ResolutionLimitScope&) = delete;
    int Saved() const { return saved; }

private:
    int saved;
};

} // namespace

bool DdsTextureDecoder::IsDds(std::span<const std::uint8_t> data) { return Matches(data, 0, "DDS ", 4); }

Host::TexturePtr DdsTextureDecoder::Load(std::span<const std::uint8_t> data, std::int32_t mipLevelsToSkip) {
    if (!IsDds(data) || data.size() < DataOffset) return nullptr;
    if (U32LE(data, 4) != HeaderSizeField) return nullptr;
    const std::uint32_t headerFlags = U32LE(data, 8);
    const std::uint32_t height = U32LE(data, 12);
    const std::uint32_t width = U32LE(data, 16);
    const std::uint32_t mipCountField = U32LE(data, 28);
    const std::uint32_t pixelFlags = U32LE(data, 80);
    const std::uint32_t fourCC = U32LE(data, 84);
    const std::uint32_t bitCount = U32LE(data, 88);
    const Masks masks{U32LE(data, 92), U32LE(data, 96), U32LE(data, 100), U32LE(data, 104)};

    std::optional<PixelLayout> layout = Choose(pixelFlags, fourCC, bitCount, masks);
    if (!layout) return nullptr;
    if (width < 1 || height < 1 || width > 0x10000 || height > 0x10000) return nullptr;
    const int fullChain = Host::Texture::FullMipCount(static_cast<int>(width), static_cast<int>(height));
    std::int64_t levels = (headerFlags & FlagMipMapCount) ? mipCountField : 1;
    levels = std::clamp<std::int64_t>(levels, 1, fullChain);

    const std::int64_t skip = std::min<std::int64_t>(std::max(mipLevelsToSkip, 0), levels - 1);
    std::uint64_t offset = DataOffset;
    std::uint64_t w = width, h = height;
    for (std::int64_t i = 0; i < skip; ++i) {
        offset += layout->compressed
                      ? static_cast<std::uint64_t>(layout->blockBytes) * ((w + 3) / 4) * ((h + 3) / 4)
                      : static_cast<std::uint64_t>(layout->fileBytesPerPixel) * w * h;
        w = std::max<std::uint64_t>(w / 2, 1);
        h = std::max<std::uint64_t>(h / 2, 1);
    }
    if (offset > data.size()) return nullptr;
    if (w > static_cast<std::uint64_t>(Host::Texture::MaxSize()) || h > static_cast<std::uint64_t>(Host::Texture::MaxSize()))
        return nullptr;
    const int tw = static_cast<int>(w), th = static_cast<int>(h);
    const int mips = static_cast<int>(levels - skip);

    std::span<const std::uint8_t> rest = data.subspan(static_cast<std::size_t>(offset));
    Host::PixelBuffer pixels;
    if (layout->compressed || (!layout->swapRedBlue && !layout->dropFourth)) {
        pixels.resize(rest.size());
        if (!rest.empty()) std::memcpy(pixels.data(), rest.data(), rest.size());
    } else {
        // Rewrite the pixels the texture needs into R, G, B (A) order.
        const std::size_t inBpp = static_cast<std::size_t>(layout->fileBytesPerPixel);
        const std::size_t outBpp = layout->dropFourth ? 3 : inBpp;
        const std::size_t count = rest.size() / inBpp;
        pixels.resize(count * outBpp); // every byte is written below
        const std::uint8_t* in = rest.data();
        std::uint8_t* out = pixels.data();
        for (std::size_t i = 0; i < count; ++i, in += inBpp, out += outBpp) {
            out[0] = layout->swapRedBlue ? in[2] : in[0];
            out[1] = in[1];
            out[2] = layout->swapRedBlue ? in[0] : in[2];
            if (outBpp == 4) out[3] = in[3];
        }
    }

    ResolutionLimitScope scope;
    const int limit = scope.Saved();
    // Dropping levels from a block-compressed texture must leave whole blocks. A setting of 31 or
    // more leaves 0 of any size, a multiple of 4.
    const auto dropped = [limit](int size) { return limit < 31 ? size >> limit : 0; };
    if (layout->compressed && limit >= 1 && (dropped(tw) % 4) != 0 && (dropped(th) % 4) != 0)
        Host::Texture::SetResolutionLimit(0);
    Host::TexturePtr texture = Host::Texture::CreateWithMipCount(tw, th, layout->format, mips);
    if (!texture || !texture->LoadRawTextureData(std::move(pixels))) return nullptr;
    texture->Apply(false, true);
    return texture;
}

} // namespace Quillora::Player
