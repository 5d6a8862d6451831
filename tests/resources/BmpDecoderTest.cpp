/*
 * Checks the BMP decoder against small images built in memory. A test fills in a BmpSpec, MakeBmp
 * turns it into file bytes, and BmpDecoder::Load must return a texture with the expected pixels,
 * or null for damaged input. Pixel (0, 0) of the texture is the bottom left corner, which matches
 * the bottom-up row order of an ordinary BMP. The second argument of Load switches the use of
 * stored alpha on or off.
 */
#include <gtest/gtest.h>

#include "resources/BmpDecoder.h"
#include "resources/TextureLoaderFixtures.h"

namespace {

using Host::Color32;
using Quillora::Player::BmpDecoder;
using namespace Quillora::Testing;

// The defaults describe a 2 x 2, 24-bit, uncompressed image, so a test sets just the fields that
// differ. Nothing is checked for consistency, which lets a test describe a broken file.
struct BmpSpec {
    int width = 2, height = 2; // negative height: rows top to bottom
    int bpp = 24;
    std::uint32_t compression = 0;
    Bytes masks;   // written after a 40-byte header
    Bytes palette; // 4 bytes an entry (B, G, R, A)
    std::uint32_t colorsUsed = 0;
    Bytes pixels;  // rows as stored, already padded
};

// Builds the block after the file header first, because the file size and pixel offset in the
// leading 14 bytes depend on its length. Without masks or palette the pixels start at 14 + 40 =
// 54; a two-entry palette moves them to 62.
Bytes MakeBmp(const BmpSpec& s) {
    Bytes dib;
    PutLE(dib, 40);
    PutLE(dib, static_cast<std::uint32_t>(s.width));
    PutLE(dib, static_cast<std::uint32_t>(s.height));
    PutLE(dib, 1, 2);
    PutLE(dib, static_cast<std::uint32_t>(s.bpp), 2);
    PutLE(dib, s.compression);
    PutLE(dib, static_cast<std::uint32_t>(s.pixels.size()));
    PutLE(dib, 2835);
    PutLE(dib, 2835);
    PutLE(dib, s.colorsUsed);
    PutLE(dib, 0);
    Append(dib, s.masks);
    Append(dib, s.palette);
    Bytes b = {'B', 'M'};
    PutLE(b, static_cast<std::uint32_t>(14 + dib.size() + s.pixels.size()));
    PutLE(b, 0);
    PutLE(b, static_cast<std::uint32_t>(14 + dib.size()));
    Append(b, dib);
    Append(b, s.pixels);
    return b;
}

Bytes Masks(std::initializer_list<std::uint32_t> masks) {
    Bytes b;
    for (std::uint32_t m : masks) PutLE(b, m);
    return b;
}

TEST(BmpDecoder, DecodesEachLayoutWithAndWithoutAlpha) {
    BmpSpec rgb24; // bottom row first: (1,2,3) (4,5,6) / (7,8,9) (10,11,12)
    // A row holds 2 x 3 = 6 colour bytes in B, G, R order and 2 bytes of padding, since BMP rows
    // end on a 4-byte boundary.
    rgb24.pixels = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};

    BmpSpec topDown = rgb24;
    topDown.height = -2;

    BmpSpec rgba32;
    rgba32.bpp = 32;
    rgba32.pixels = {3, 2, 1, 128, 6, 5, 4, 255, 9, 8, 7, 0, 12, 11, 10, 64};

    BmpSpec zeroAlpha = rgba32; // writers that leave the fourth byte 0 mean opaque
    for (std::size_t i = 3; i < zeroAlpha.pixels.size(); i += 4) zeroAlpha.pixels[i] = 0;

    BmpSpec palette8;
    palette8.bpp = 8;
    palette8.colorsUsed = 2;
    palette8.palette = {3, 2, 1, 200, 6, 5, 4, 100};
    palette8.pixels = {0, 1, 0, 0, 1, 1, 0, 0};

    BmpSpec mono;
    mono.bpp = 1;
    mono.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // The leftmost pixel is the highest bit, so 0x40 starts with 0 1. colorsUsed stays 0, which
    // stands for the full palette, 2 entries at 1 bit.
    mono.pixels = {0x40, 0, 0, 0, 0x80, 0, 0, 0}; // bottom row: 0 1, top row: 1 0

    BmpSpec rgb555;
    rgb555.bpp = 16;
    rgb555.pixels = {0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03, 0xFF, 0xFF}; // red, blue / green, white with bit 15

    BmpSpec rgb565;
    rgb565.bpp = 16;
    rgb565.compression = 3;
    rgb565.masks = Masks({0xF800, 0x07E0, 0x001F});
    rgb565.pixels = {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0xFF, 0xFF};

    BmpSpec alphaFields;
    alphaFields.bpp = 32;
    alphaFields.compression = 6;
    alphaFields.masks = Masks({0xFF, 0xFF00, 0xFF0000, 0xFF000000});
    alphaFields.pixels = {1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60, 10, 11, 12, 70};

    BmpSpec rle8;
    rle8.bpp = 8;
    rle8.compression = 1;
    rle8.colorsUsed = 2;
    rle8.palette = {3, 2, 1, 0, 6, 5, 4, 0};
    rle8.pixels = {2, 1, 0, 0, 1, 0, 1, 1, 0, 1}; // run of two 1s, end of line, a 0 and a 1, end

    struct Case {
        const char* what;
        BmpSpec spec;
        bool alpha;
        Color32 bottomLeft, topRight;
    };
    const Case cases[] = {
        {"24-bit", rgb24, true, {1, 2, 3, 255}, {10, 11, 12, 255}},
        {"24-bit top-down", topDown, true, {7, 8, 9, 255}, {4, 5, 6, 255}},
        {"32-bit alpha from the free byte", rgba32, true, {1, 2, 3, 128}, {10, 11, 12, 64}},
        {"32-bit with the switch off", rgba32, false, {1, 2, 3, 255}, {10, 11, 12, 255}},
        {"32-bit all alpha 0", zeroAlpha, true, {1, 2, 3, 255}, {10, 11, 12, 255}},
        {"8-bit palette alpha", palette8, true, {1, 2, 3, 200}, {4, 5, 6, 100}},
        {"8-bit palette without the switch", palette8, false, {1, 2, 3, 255}, {4, 5, 6, 255}},
        {"1-bit, palette alpha all 0", mono, true, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"16-bit 5-5-5, top bit as alpha", rgb555, true, {255, 0, 0, 0}, {255, 255, 255, 255}},
        {"16-bit 5-6-5 bit fields", rgb565, true, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {"32-bit alpha bit fields", alphaFields, true, {1, 2, 3, 40}, {10, 11, 12, 70}},
        {"RLE8", rle8, true, {4, 5, 6, 255}, {4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        auto t = BmpDecoder::Load(MakeBmp(c.spec), c.alpha);
        // ASSERT leaves the whole test at the first null because the lines below dereference t; a
        // failed EXPECT lets the remaining cases run.
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->Format(), Host::TextureFormat::RGBA32);
        EXPECT_EQ(t->GetPixel(0, 0), c.bottomLeft) << c.what;
        EXPECT_EQ(t->GetPixel(1, 1), c.topRight) << c.what;
    }
}

TEST(BmpDecoder, TruncatedAndCraftedFilesGiveNull) {
    BmpSpec good;
    good.pixels = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
    Bytes file = MakeBmp(good);
    // Copies the valid file and overwrites one header field, so such a case has a single defect.
    // The offsets count from the file start: 10 pixel offset, 14 header size, 18 width, 22 height,
    // 28 bit count, 30 compression.
    auto with = [&](std::size_t at, std::uint32_t v) {
        Bytes b = file;
        SetLE(b, at, v);
        return b;
    };
    BmpSpec rle = good;
    rle.bpp = 8;
    rle.compression = 1;
    // All 256 entries of 4 bytes are present, so the palette cannot be the reason for the null.
    rle.palette = Bytes(1024, 0);
    rle.pixels = {0, 5, 1, 2}; // absolute run of 5 with only 2 bytes left
    BmpSpec noPalette = good;
    noPalette.bpp = 8;
    struct Case {
        const char* what;
        Bytes data;
    };
    // Cutting 3 bytes matters: the last 2 are padding, so the third removes a colour byte. Height
    // 0x80000000 is the lowest 32-bit int, and its negation does not fit in an int.
    const Case cases[] = {
        {"pixels end early", Bytes(file.begin(), file.end() - 3)},
        {"pixel offset past the end", with(10, 5000)},
        {"header larger than the file", with(14, 4000)},
        {"zero width", with(18, 0)},
        {"huge height", with(22, 0x80000000u)},
        {"unknown compression", with(30, 4)},
        {"bit count 7", with(28, 7)},
        {"palette missing", MakeBmp(noPalette)},
        {"RLE run past the data", MakeBmp(rle)},
        {"only the file header", Bytes(file.begin(), file.begin() + 20)},
    };
    for (const Case& c : cases) EXPECT_EQ(BmpDecoder::Load(c.data, true), nullptr) << c.what;
}

} // namespace
