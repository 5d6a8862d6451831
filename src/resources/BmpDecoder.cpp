/*
 * Turns the bytes of a BMP into an RGBA32 texture. Load reads the header, settles the channel
 * masks or the palette, and then fills the buffer of one Image, either through DecodeRle or
 * through a row loop that unpacks palette indices or masked pixels. Both routes place pixels
 * through Image::At, which hides whether the file stores its rows bottom-up or top-down. The
 * header, palette and size checks come before the buffer is allocated, and a failure at any step
 * gives null instead of a partial picture.
 */
#include "resources/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "resources/TextureLoaderBytes.h"

namespace Quillora::Player {

namespace {

using namespace ImageBytes;

constexpr std::uint32_t CompressionRgb = 0, CompressionRle8 = 1, CompressionRle4 = 2, CompressionBitFields = 3,
                        CompressionAlphaBitFields = 6;

// Scales one masked bit field of a pixel to 0..255. Mask 0x7C00 gives shift 10 and max 31, so a
// field value of 16 becomes (16 * 255 + 15) / 31 = 132.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        // Counts the unbroken run of ones from the lowest set bit; bits of the mask above a gap
        // are cut off by max in Read.
        std::uint32_t bits = static_cast<std::uint32_t>(std::countr_one(m >> shift));
        // A 10-bit mask such as 0x3FF00000 moves from shift 20 to 22 and gets max 255.
        if (bits > 8) { // keep the top 8 bits of wide channels
            shift += static_cast<int>(bits) - 8;
            bits = 8;
        }
        max = (1u << bits) - 1;
    }
    std::uint8_t Read(std::uint32_t pixel) const {
        // An absent channel has max 0, so this return also prevents a division by zero below.
        if (!mask) return 0;
        std::uint32_t v = ((pixel & mask) >> shift) & max;
        // Adding half of max rounds to the nearest value, and a full field gives exactly 255.
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

struct Image {
    std::int64_t width = 0, height = 0; // height > 0
    bool topDown = false;
    Host::PixelBuffer rgba; // rows bottom to top
    bool alphaFromFile = false;

    // Does no bounds check, so callers must keep x and fileRow inside the image. In a top-down
    // file of height 4, file row 0 lands in buffer row 3.
    std::uint8_t* At(std::int64_t x, std::int64_t fileRow) {
        std::int64_t y = topDown ? height - 1 - fileRow : fileRow; // file rows run bottom-up otherwise
        return rgba.data() + static_cast<std::size_t>((y * width + x) * 4);
    }
};

// Returns false when the data runs out before an end marker or the last row. Pixels the stream
// jumps over keep the zeros Load filled the buffer with.
bool DecodeRle(Bytes data, std::size_t pos, bool four, const std::vector<std::uint32_t>& palette, Image& img,
               const std::vector<std::uint8_t>& paletteAlpha) {
    std::int64_t x = 0, y = 0;
    // Pixels outside the image are dropped, but x still advances, so an overlong run is clipped at
    // the right edge and does not wrap into the next row. An index beyond the palette gives opaque
    // black.
    auto put = [&](std::uint32_t index) {
        if (x < img.width && y < img.height) {
            std::uint8_t* p = img.At(x, y);
            std::uint32_t c = index < palette.size() ? palette[index] : 0;
            p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c), p[3] = index < paletteAlpha.size() ? paletteAlpha[index] : 255;
        }
        ++x;
    };
    while (y < img.height) {
        if (!Has(data, pos, 2)) return false;
        std::uint8_t count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // In the 4-bit form the two halves of the byte alternate, high half first: count 5
            // with value 0x3A writes 3, A, 3, A, 3.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move
            if (!Has(data, pos, 2)) return false;
            // The move is relative to the current position. It may leave the image: put ignores a
            // large x, and a large y ends the loop.
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else { // absolute run of `value` pixels, padded to 16 bits
            // Five 4-bit pixels take 3 bytes, and the padding below then advances pos by 4.
            std::size_t bytes = four ? (value + 1u) / 2 : value;
            if (!Has(data, pos, bytes)) return false;
            for (int i = 0; i < value; ++i) put(four ? (i % 2 ? data[pos + i / 2] & 0xF : data[pos + i / 2] >> 4) : data[pos + i]);
            pos += bytes + (bytes & 1);
        }
    }
    return true;
}

} // namespace

bool BmpDecoder::IsBmp(std::span<const std::uint8_t> data) { return Matches(data, 0, "BM", 2); }

Host::TexturePtr BmpDecoder::Load(std::span<const std::uint8_t> data, bool readAlpha) {
    // 26 bytes hold the 14-byte file header and the smallest, 12-byte, info header, which covers
    // the fixed reads made before the longer form is checked.
    if (!IsBmp(data) || data.size() < 26) return nullptr;
    const std::uint32_t pixelOffset = U32LE(data, 10);
    const std::uint32_t headerSize = U32LE(data, 14);
    if (headerSize < 12 || !Has(data, 14, headerSize)) return nullptr;
    const bool core = headerSize == 12;
    std::int64_t width, height;
    std::uint32_t bpp, compression = CompressionRgb, colorsUsed = 0;
    if (core) {
        width = U16LE(data, 18);
        height = U16LE(data, 20);
        bpp = U16LE(data, 24);
    } else {
        if (headerSize < 40) return nullptr;
        // The sign matters here: a negative height marks rows stored top first. The 64-bit
        // variables let even the lowest 32-bit value be negated without overflow.
        width = static_cast<std::int32_t>(U32LE(data, 18));
        height = static_cast<std::int32_t>(U32LE(data, 22));
        bpp = U16LE(data, 28);
        compression = U32LE(data, 30);
        colorsUsed = U32LE(data, 46);
    }
    Image img;
    img.topDown = height < 0;
    img.width = width;
    img.height = height < 0 ? -height : height;
    if (img.width < 1 || img.height < 1 || img.width > Host::Texture::MaxSize() || img.height > Host::Texture::MaxSize())
        return nullptr;

    // Colour masks: in the header from version 2 on, after a 40-byte header otherwise.
    std::size_t afterHeader = 14 + headerSize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool explicitAlphaMask = false;
    if (compression == CompressionBitFields || compression == CompressionAlphaBitFields) {
        if (bpp != 16 && bpp != 32) return nullptr;
        std::size_t at = 14 + 40;
        // Three masks are read unless the compression value or a header of at least 56 bytes
        // provides a fourth.
        int count = compression == CompressionAlphaBitFields || headerSize >= 56 ? 4 : 3;
        if (headerSize == 40) afterHeader += static_cast<std::size_t>(count) * 4;
        if (!Has(data, at, static_cast<std::size_t>(count) * 4)) return nullptr;
        for (int i = 0; i < count; ++i) masks[i] = U32LE(data, at + static_cast<std::size_t>(i) * 4);
        // A fourth mask of 0 counts as absent, so the free bits can still serve as alpha below.
        explicitAlphaMask = count == 4 && masks[3] != 0;
    } else if (compression == CompressionRgb) {
        if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        if (bpp == 32 || bpp == 24) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    } else if (compression == CompressionRle8) {
        if (bpp != 8 || img.topDown) return nullptr;
    } else if (compression == CompressionRle4) {
        if (bpp != 4 || img.topDown) return nullptr;
    } else {
        return nullptr; // embedded JPEG/PNG and other compressions
    }
    if (bpp == 16 || bpp == 32) {
        if (!explicitAlphaMask && readAlpha) {
            // The bits no colour mask uses carry alpha.
            std::uint32_t all = bpp == 32 ? 0xFFFFFFFFu : 0xFFFFu;
            // For 16-bit pixels with the default masks this leaves 0x8000, a one-bit channel that
            // Channel reads as 0 or 255.
            masks[3] = all & ~(masks[0] | masks[1] | masks[2]);
        } else if (!readAlpha) {
            masks[3] = 0;
        }
    }

    // Palette.
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> paletteAlpha;
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) return nullptr;
        // A count of 0 means the full 2^bpp entries. A smaller palette than the pixels can index
        // is accepted, which is why lookups compare the index with the palette size.
        std::size_t entries = colorsUsed ? std::min<std::size_t>(colorsUsed, 256u) : (1u << bpp);
        std::size_t entrySize = core ? 3 : 4;
        if (!Has(data, afterHeader, entries * entrySize)) return nullptr;
        for (std::size_t i = 0; i < entries; ++i) {
            std::size_t at = afterHeader + i * entrySize;
            // Entries are stored blue, green, red and packed as 0xRRGGBB: bytes 10 20 30 (hex)
            // become 0x302010.
            palette.push_back(static_cast<std::uint32_t>(data[at + 2]) << 16 | data[at + 1] << 8 | data[at]);
            paletteAlpha.push_back(readAlpha && !core ? data[at + 3] : 255);
        }
        img.alphaFromFile = readAlpha && !core;
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return nullptr;
    } else {
        img.alphaFromFile = masks[3] != 0;
    }

    if (pixelOffset >= data.size()) return nullptr;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits need 15 bytes but take 16. Checks use the
    // unpadded rowBytes, so a file may omit the padding after its last row.
    const std::size_t stride = static_cast<std::size_t>((img.width * bpp + 31) / 32 * 4);
    const std::size_t rowBytes = static_cast<std::size_t>((img.width * bpp + 7) / 8);
    const bool runLength = compression == CompressionRle8 || compression == CompressionRle4;
    // Uncompressed rows are all stored: a file that ends before its last row is refused before
    // the image's storage is taken.
    if (!runLength && !Has(data, pixelOffset + static_cast<std::size_t>(img.height - 1) * stride, rowBytes)) return nullptr;
    img.rgba.assign(static_cast<std::size_t>(img.width * img.height * 4), 0);

    if (runLength) {
        if (!DecodeRle(data, pixelOffset, compression == CompressionRle4, palette, img, paletteAlpha)) return nullptr;
    } else {
        const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
        for (std::int64_t row = 0; row < img.height; ++row) {
            const std::size_t start = pixelOffset + static_cast<std::size_t>(row) * stride;
            if (!Has(data, start, rowBytes)) return nullptr;
            const std::uint8_t* src = data.data() + start;
            for (std::int64_t x = 0; x < img.width; ++x) {
                std::uint8_t* p = img.At(x, row);
                if (bpp <= 8) {
                    std::size_t bit = static_cast<std::size_t>(x) * bpp;
                    // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 0
                    // shifts by 4 and x = 1 shifts by 0.
                    std::uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    std::uint32_t c = index < palette.size() ? palette[index] : 0;
                    p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
                    p[2] = static_cast<std::uint8_t>(c);
                    p[3] = index < paletteAlpha.size() ? paletteAlpha[index] : 255;
                } else {
                    std::uint32_t v = 0;
                    const std::uint8_t* q = src + static_cast<std::size_t>(x) * (bpp / 8);
                    // Assembles the pixel low byte first, the order the masks assume.
                    for (std::uint32_t k = 0; k < bpp / 8; ++k) v |= static_cast<std::uint32_t>(q[k]) << (8 * k);
                    p[0] = r.Read(v), p[1] = g.Read(v), p[2] = b.Read(v);
                    p[3] = masks[3] ? a.Read(v) : 255;
                }
            }
        }
    }

    if (img.alphaFromFile) {
        bool anyAlpha = false;
        // Tests the decoded pixels, not the palette, so an alpha value in an entry no pixel uses
        // has no effect. One non-zero alpha keeps them all as read.
        for (std::size_t i = 3; i < img.rgba.size() && !anyAlpha; i += 4) anyAlpha = img.rgba[i] != 0;
        if (!anyAlpha)
            for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    }

    Host::TexturePtr texture = Host::Texture::Create(static_cast<int>(img.width), static_cast<int>(img.height),
                                                     Host::TextureFormat::RGBA32, false);
    // The pixel buffer is moved from here, so img.rgba must not be read afterwards.
    if (!texture || !texture->LoadRawTextureData(std::move(img.rgba))) return nullptr;
    texture->Apply(false, true);
    return texture;
}

} // namespace Quillora::Player
