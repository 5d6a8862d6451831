/*
 * Turns a KTX file held in memory into a texture. Load validates the header, maps the OpenGL
 * format, and copies the mip levels one after another into a single buffer, leaving out the size
 * field in front of each. For uncompressed formats it then squeezes the row padding out in place,
 * and the buffer is moved into the new texture. Each failed check returns null.
 */
#include "resources/KtxDecoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "resources/TextureLoaderBytes.h"

namespace Quillora::Player {

namespace {

using namespace ImageBytes;
using Host::TextureFormat;

constexpr std::uint8_t Identifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// Compared with the header's endianness field after a little-endian read. A big-endian file gives
// 0x01020304 there and is rejected, so no later field needs byte swapping.
constexpr std::uint32_t NativeEndianness = 0x04030201;
constexpr std::size_t HeaderSize = 64;

// Only the listed values are accepted, and Load returns null for the rest. Sized variants count as
// different formats: 0x8058 (GL_RGBA8) is not matched by the GL_RGBA case.
std::optional<TextureFormat> FormatOf(std::uint32_t glInternalFormat) {
    switch (glInternalFormat) {
    case 0x1907: return TextureFormat::RGB24;      // GL_RGB
    case 0x1908: return TextureFormat::RGBA32;     // GL_RGBA
    case 0x8056: return TextureFormat::RGBA4444;   // GL_RGBA4
    case 0x8D62: return TextureFormat::RGB565;     // GL_RGB565
    case 0x83F1: return TextureFormat::DXT1;       // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
    case 0x83F3: return TextureFormat::DXT5;       // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
    case 0x8C00: return TextureFormat::PVRTC_RGB4; // GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
    case 0x8C01: return TextureFormat::PVRTC_RGB2;
    case 0x8C02: return TextureFormat::PVRTC_RGBA4;
    case 0x8C03: return TextureFormat::PVRTC_RGBA2;
    case 0x8D64: return TextureFormat::ETC_RGB4;   // GL_ETC1_RGB8_OES
    case 0x9274: return TextureFormat::ETC2_RGB;   // GL_COMPRESSED_RGB8_ETC2
    case 0x9276: return TextureFormat::ETC2_RGBA1; // GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2
    case 0x9278: return TextureFormat::ETC2_RGBA8; // GL_COMPRESSED_RGBA8_ETC2_EAC
    default: return std::nullopt;
    }
}

} // namespace

// The size test comes first so that memcmp never reads past a short span. A match covers the
// signature only; Load still checks the rest.
bool KtxDecoder::IsKtx(std::span<const std::uint8_t> data) {
    return data.size() >= sizeof Identifier && std::memcmp(data.data(), Identifier, sizeof Identifier) == 0;
}

Host::TexturePtr KtxDecoder::Load(std::span<const std::uint8_t> data) {
    // The fixed offsets read below end at byte 64 (60 + 4), so one size check covers them all.
    if (!IsKtx(data) || data.size() < HeaderSize) return nullptr;
    if (U32LE(data, 12) != NativeEndianness) return nullptr;
    const std::uint32_t glInternalFormat = U32LE(data, 28);
    // Read as signed: a value above 0x7FFFFFFF turns negative and fails the width < 1 test below,
    // as it does for height.
    const auto width = static_cast<std::int32_t>(U32LE(data, 36));
    const auto height = static_cast<std::int32_t>(U32LE(data, 40));
    const std::uint32_t pixelDepth = U32LE(data, 44);
    const std::uint32_t arrayElements = U32LE(data, 48);
    const std::uint32_t faces = U32LE(data, 52);
    const std::uint32_t mipLevels = U32LE(data, 56);
    const auto keyValueBytes = static_cast<std::int32_t>(U32LE(data, 60));

    std::size_t pos = HeaderSize;
    if (keyValueBytes > 0) {
        // Compared with the bytes left instead of added to pos first, so a huge length cannot push
        // pos past the end. The subtraction cannot wrap because the header is known to be present.
        if (static_cast<std::size_t>(keyValueBytes) > data.size() - pos) return nullptr;
        pos += static_cast<std::size_t>(keyValueBytes);
    }
    std::optional<TextureFormat> format = FormatOf(glInternalFormat);
    if (!format) return nullptr;
    // Only plain 2D images: the level data of arrays, cube faces and volumes would not line up.
    if (width < 1 || height < 1 || pixelDepth > 1 || arrayElements > 0 || faces > 1) return nullptr;
    // 0 levels asks for a generated chain; the file still holds the one base level.
    const std::uint32_t levels = mipLevels == 0 ? 1 : mipLevels;
    // Bounds the level count by the image size before the two vectors are sized from it.
    if (levels > static_cast<std::uint32_t>(Host::Texture::FullMipCount(width, height))) return nullptr;

    // What is left after the metadata, less one 4-byte size field per level: 100 bytes and 3
    // levels give 88. Signed, so a file too short for its size fields comes out negative instead
    // of wrapping.
    const std::int64_t bufferSize =
        static_cast<std::int64_t>(data.size() - pos) - 4 * static_cast<std::int64_t>(levels);
    if (bufferSize < 0) return nullptr;
    // Filled level by level below; whatever the file does not supply is zeroed there.
    Host::PixelBuffer buffer(static_cast<std::size_t>(bufferSize));
    // Where each level lands in the buffer and how long it is; the packing pass needs both.
    std::vector<std::size_t> levelStart(levels), levelSize(levels);
    std::size_t write = 0;
    for (std::uint32_t level = 0; level < levels; ++level) {
        if (!Has(data, pos, 4)) return nullptr;
        const auto imageSize = static_cast<std::int32_t>(U32LE(data, pos));
        pos += 4;
        // write never exceeds the buffer size, so the subtraction cannot wrap, and a level that
        // passes fits behind the ones already copied.
        if (imageSize < 0 || static_cast<std::size_t>(imageSize) > buffer.size() - write) return nullptr;
        std::size_t count = std::min(static_cast<std::size_t>(imageSize), data.size() - pos);
        if (count) std::memcpy(buffer.data() + write, data.data() + pos, count);
        if (count < static_cast<std::size_t>(imageSize)) std::memset(buffer.data() + write + count, 0, static_cast<std::size_t>(imageSize) - count);
        pos += count;
        levelStart[level] = write;
        levelSize[level] = static_cast<std::size_t>(imageSize);
        write += static_cast<std::size_t>(imageSize);
    }
    // The buffer is sized from the file, not from the levels, so bytes behind the last level would
    // otherwise stay unset.
    if (write < buffer.size()) std::memset(buffer.data() + write, 0, buffer.size() - write);

    // Uncompressed rows are stored padded to 4 bytes; the texture wants them tightly packed. Packed
    // levels never end after their padded originals, so moving rows forward in order is safe.
    if (int bpp = Host::Texture::BytesPerPixel(*format)) {
        std::size_t out = 0;
        for (std::uint32_t level = 0; level < levels; ++level) {
            // Each level halves both sides but never goes below 1: 8x2 is followed by 4x1, 2x1 and
            // 1x1.
            std::size_t lw = static_cast<std::size_t>(std::max(width >> level, 1));
            std::size_t lh = static_cast<std::size_t>(std::max(height >> level, 1));
            std::size_t row = lw * static_cast<std::size_t>(bpp);
            // Rounds up to a multiple of 4: three pixels of 3 bytes make a 9-byte row with a
            // stride of 12.
            std::size_t stride = (row + 3) & ~static_cast<std::size_t>(3);
            // The last row may lack its padding: two such rows need 12 + 9 = 21 bytes, not 24.
            if (stride * (lh - 1) + row > levelSize[level]) return nullptr;
            // A level that is already tight and in place is left alone. For a 3x3 level at 3 bytes
            // per pixel, rows at 0, 12 and 24 move to 0, 9 and 18, and the next level is packed
            // from 27. Source and target can overlap, hence memmove.
            if (out != levelStart[level] || stride != row) {
                for (std::size_t r = 0; r < lh; ++r)
                    std::memmove(buffer.data() + out + r * row, buffer.data() + levelStart[level] + r * stride, row);
            }
            out += row * lh;
        }
    }

    Host::TexturePtr texture = Host::Texture::CreateWithMipCount(width, height, *format, static_cast<int>(levels));
    if (!texture || !texture->LoadRawTextureData(std::move(buffer))) return nullptr;
    texture->Apply(false, true);
    return texture;
}

} // namespace Quillora::Player
