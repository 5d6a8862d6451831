/*
 * Builds DDS files in memory and checks which texture format DdsTextureDecoder picks, which mip
 * levels it keeps and which files it refuses. Compressed and Uncompressed describe the pixel
 * format, MakeDds puts it in a header before the payload, and Load takes the file with the number
 * of large levels to skip, where -1 skips none. Levels fills a level with its own number, so the
 * first byte of a texture tells which level it starts from. The resolution limit is static state
 * of Texture, so the test that changes it holds a ResolutionGuard.
 */
#include <gtest/gtest.h>

#include "resources/DdsTextureDecoder.h"
#include "resources/TextureLoaderFixtures.h"

namespace {

using Host::Color32;
using Host::Texture;
using Host::TextureFormat;
using Quillora::Player::DdsTextureDecoder;
using namespace Quillora::Testing;

constexpr std::uint32_t Alpha = 0x1, AlphaOnly = 0x2, FourCC = 0x4, Rgb = 0x40, Luminance = 0x20000;

DdsPixelFormat Compressed(const char* code) {
    DdsPixelFormat pf;
    pf.flags = FourCC;
    pf.fourCC = code;
    return pf;
}
DdsPixelFormat Uncompressed(std::uint32_t flags, std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                            std::uint32_t a) {
    DdsPixelFormat pf;
    pf.flags = flags;
    pf.bitCount = bits;
    pf.r = r, pf.g = g, pf.b = b, pf.a = a;
    return pf;
}

// Every level of a chain, each filled with its level number.
Bytes Levels(TextureFormat format, int w, int h, int count) {
    Bytes out;
    for (int level = 0; level < count; ++level) {
        // A side stops at 1 while the other still shrinks: at level 5, 32 x 30 shifts to 1 and 0,
        // and the 0 is raised to 1. Level 0 of a 256 x 256 DXT1 chain is 64 x 64 blocks of 8
        // bytes, 32768 in all.
        Bytes l(Texture::LevelSize(format, std::max(w >> level, 1), std::max(h >> level, 1)), static_cast<std::uint8_t>(level));
        Append(out, l);
    }
    return out;
}

// Saves the limit when created and puts it back when the scope ends, even if a failed ASSERT
// returns early, so the change does not leak into later tests.
struct ResolutionGuard {
    int saved = Texture::ResolutionLimit();
    ~ResolutionGuard() { Texture::SetResolutionLimit(saved); }
};

TEST(DdsTextureDecoder, ChoosesTheFormatByTheRulesInOrder) {
    struct Case {
        const char* what;
        DdsPixelFormat pf;
        Bytes pixel; // one 1 x 1 pixel (or block) as stored
        TextureFormat format;
        Color32 read; // what the texture reads back (uncompressed only)
    };
    // The bytes {0x21, 0x43} form the 16-bit value 0x4321, and a 4-bit channel widens by repeating
    // its digit, so 4 reads as 0x44. As A R G B that gives alpha 0x44 and red 0x33; as R G B A,
    // red 0x44 and alpha 0x11. Both R G B A mask orders lead to the same format and the same
    // pixel.
    const Case cases[] = {
        {"DXT1", Compressed("DXT1"), Bytes(8, 3), TextureFormat::DXT1, {}},
        {"DXT5", Compressed("DXT5"), Bytes(16, 3), TextureFormat::DXT5, {}},
        {"32-bit stored B G R", Uncompressed(Rgb | Alpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {3, 2, 1, 4},
         TextureFormat::RGBA32, {1, 2, 3, 4}},
        {"32-bit stored R G B", Uncompressed(Rgb | Alpha, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), {1, 2, 3, 4},
         TextureFormat::RGBA32, {1, 2, 3, 4}},
        {"24-bit stored B G R", Uncompressed(Rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), {3, 2, 1}, TextureFormat::RGB24,
         {1, 2, 3, 255}},
        {"32-bit without alpha loses the fourth byte", Uncompressed(Rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), {3, 2, 1, 0},
         TextureFormat::RGB24, {1, 2, 3, 255}},
        {"5-6-5", Uncompressed(Rgb, 16, 0xF800, 0x07E0, 0x001F, 0), {0x1F, 0xF8}, TextureFormat::RGB565,
         {255, 0, 255, 255}},
        {"ARGB 4-4-4-4", Uncompressed(Rgb | Alpha, 16, 0x0F00, 0x00F0, 0x000F, 0xF000), {0x21, 0x43},
         TextureFormat::ARGB4444, {0x33, 0x22, 0x11, 0x44}},
        {"RGBA 4-4-4-4 as our files store it", Uncompressed(Rgb | Alpha, 16, 0xF000, 0x00F0, 0x0F00, 0x000F),
         {0x21, 0x43}, TextureFormat::RGBA4444, {0x44, 0x33, 0x22, 0x11}},
        {"RGBA 4-4-4-4 standard masks", Uncompressed(Rgb | Alpha, 16, 0xF000, 0x0F00, 0x00F0, 0x000F), {0x21, 0x43},
         TextureFormat::RGBA4444, {0x44, 0x33, 0x22, 0x11}},
        {"alpha only", Uncompressed(AlphaOnly, 8, 0, 0, 0, 0xFF), {7}, TextureFormat::Alpha8, {0, 0, 0, 7}},
        {"luminance", Uncompressed(Luminance, 8, 0xFF, 0, 0, 0), {7}, TextureFormat::Alpha8, {0, 0, 0, 7}},
    };
    for (const Case& c : cases) {
        auto t = DdsTextureDecoder::Load(MakeDds(1, 1, 1, false, c.pf, c.pixel), -1);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->Format(), c.format) << c.what;
        if (!Texture::IsCompressed(c.format)) {
            EXPECT_EQ(t->GetPixel(0, 0), c.read) << c.what;
        }
        EXPECT_FALSE(t->IsReadable());
    }
}

TEST(DdsTextureDecoder, RefusesFormatsNoRuleAccepts) {
    struct Case {
        const char* what;
        DdsPixelFormat pf;
    };
    // The FourCC flag takes precedence: the DX10 entry also carries the RGB flag and masks, and is
    // still refused.
    const Case cases[] = {
        {"unknown FourCC", Compressed("ATI2")},
        {"unknown FourCC with RGB flag", [] {
             DdsPixelFormat pf = Compressed("DX10");
             pf.flags |= Rgb;
             pf.bitCount = 32, pf.r = 0xFF, pf.g = 0xFF00, pf.b = 0xFF0000;
             return pf;
         }()},
        {"RGB with other masks", Uncompressed(Rgb, 16, 0x7C00, 0x03E0, 0x001F, 0)},
        {"4-4-4-4 without the alpha flag", Uncompressed(Rgb, 16, 0x0F00, 0x00F0, 0x000F, 0xF000)},
        {"bit count below 8", Uncompressed(Rgb | Alpha, 0, 0xFF0000, 0xFF00, 0xFF, 0)},
        {"16-bit count for 8-bit masks", Uncompressed(Rgb | Alpha, 16, 0xFF0000, 0xFF00, 0xFF, 0)},
        {"alpha only and luminance", Uncompressed(AlphaOnly | Luminance, 8, 0, 0, 0, 0xFF)},
        {"alpha only of 16 bits", Uncompressed(AlphaOnly, 16, 0, 0, 0, 0xFF)},
        {"no flags", Uncompressed(0, 32, 0, 0, 0, 0)},
    };
    // The 64 payload bytes are enough for 4 x 4 pixels at 32 bits, so the null comes from the
    // format and not from short data.
    for (const Case& c : cases) EXPECT_EQ(DdsTextureDecoder::Load(MakeDds(4, 4, 1, false, c.pf, Bytes(64, 1)), -1), nullptr) << c.what;
}

TEST(DdsTextureDecoder, SkipsTheLargestLevelsWithoutReadingThem) {
    Bytes payload = Levels(TextureFormat::DXT1, 256, 256, 9);
    Bytes file = MakeDds(256, 256, 9, true, Compressed("DXT1"), payload);
    auto all = DdsTextureDecoder::Load(file, -1);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Width(), 256);
    EXPECT_EQ(all->MipCount(), 9);

    auto two = DdsTextureDecoder::Load(file, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Width(), 64);
    EXPECT_EQ(two->Height(), 64);
    EXPECT_EQ(two->MipCount(), 7);
    EXPECT_EQ(two->PixelData()[0], 2); // starts at 128 + 32768 + 8192
    EXPECT_EQ(Bytes(two->PixelData().begin(), two->PixelData().end()),
              Bytes(file.begin() + 128 + 32768 + 8192, file.end()));

    // A skip beyond the chain stops at the last level, so 20 acts as 8 and leaves the 1 x 1 level.
    auto capped = DdsTextureDecoder::Load(file, 20);
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->Width(), 1);
    EXPECT_EQ(capped->MipCount(), 1);
    EXPECT_EQ(capped->PixelData()[0], 8);

    // The skipped levels are never looked at: poisoning them changes nothing.
    Bytes poisoned = file;
    std::fill(poisoned.begin() + 128, poisoned.begin() + 128 + 32768, 0xCD);
    auto again = DdsTextureDecoder::Load(poisoned, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PixelData()[0], 1);
}

TEST(DdsTextureDecoder, WithoutTheMipCountFlagThereIsOneLevel) {
    // The header says 4 levels but the flag is off, so the count is ignored. With a single level
    // nothing can be skipped, and the skip of 2 leaves the width at 8.
    Bytes file = MakeDds(8, 8, 4, false, Compressed("DXT5"), Levels(TextureFormat::DXT5, 8, 8, 4));
    auto t = DdsTextureDecoder::Load(file, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 8);
    EXPECT_EQ(t->MipCount(), 1);
}

TEST(DdsTextureDecoder, SwapsStoredBgrInEveryLevel) {
    Bytes payload = {30, 20, 10, 40, 31, 21, 11, 41, 32, 22, 12, 42, 33, 23, 13, 43, /* level 1 */ 3, 2, 1, 4};
    auto t = DdsTextureDecoder::Load(
        MakeDds(2, 2, 2, true, Uncompressed(Rgb | Alpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), payload), -1);
    ASSERT_NE(t, nullptr);
    // Pixel (1, 1) is the fourth one stored, 33 23 13 43, and reads back with its first and third
    // bytes exchanged. Level 1 is checked too, since a swap limited to level 0 would pass this
    // line.
    EXPECT_EQ(t->GetPixel(1, 1), (Color32{13, 23, 33, 43}));
    EXPECT_EQ(t->GetPixel(0, 0, 1), (Color32{1, 2, 3, 4}));
}

TEST(DdsTextureDecoder, DropsTheResolutionLimitOnlyForBlocksThatWouldNotFit) {
    ResolutionGuard guard;
    Texture::SetResolutionLimit(1);
    // With a limit of 1 the upload would start at 15 x 15, which does not divide into 4 x 4
    // blocks, so this texture goes up whole. The limit must read 1 again afterwards.
    Bytes odd = MakeDds(30, 30, 5, true, Compressed("DXT5"), Levels(TextureFormat::DXT5, 30, 30, 5));
    auto t = DdsTextureDecoder::Load(odd, -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->UploadedBaseLevel(), 0); // uploaded at full size
    EXPECT_EQ(Texture::ResolutionLimit(), 1);

    // Halving gives 16 x 15. The width divides by 4, and the limit stays in force although the
    // height does not.
    Bytes wide = MakeDds(32, 30, 6, true, Compressed("DXT5"), Levels(TextureFormat::DXT5, 32, 30, 6));
    auto u = DdsTextureDecoder::Load(wide, -1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->UploadedBaseLevel(), 1);
    EXPECT_EQ(Texture::ResolutionLimit(), 1);

    // A setting larger than any shift drops everything: nothing to guard, and no shift past the int.
    Texture::SetResolutionLimit(40);
    // The chain 30, 15, 7, 3, 1 ends at level 4, so a limit of 40 uploads just that level.
    auto deep = DdsTextureDecoder::Load(odd, -1);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->UploadedBaseLevel(), 4);
    EXPECT_EQ(Texture::ResolutionLimit(), 40);
    Texture::SetResolutionLimit(1);

    // Restored on the failure path as well.
    Bytes shortFile(odd.begin(), odd.begin() + 200);
    EXPECT_EQ(DdsTextureDecoder::Load(shortFile, -1), nullptr);
    EXPECT_EQ(Texture::ResolutionLimit(), 1);
}

TEST(DdsTextureDecoder, MalformedFilesGiveNull) {
    // The levels of 4, 2 and 1 pixels a side take one 8-byte block apiece, so the file is 128 + 24
    // = 152 bytes. Cut at 130 it is too short for level 0, and with a skip of 2 the start at 144
    // lies past the end.
    Bytes good = MakeDds(4, 4, 3, true, Compressed("DXT1"), Levels(TextureFormat::DXT1, 4, 4, 3));
    auto with = [&](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        SetLE(b, at, value);
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
        int skip;
    };
    const Case cases[] = {
        {"three bytes", Bytes{'D', 'D', 'S'}, -1},
        {"wrong magic", with(0, 0x20534444u + 1), -1},
        {"header size not 124", with(4, 128), -1},
        {"ends inside the header", Bytes(good.begin(), good.begin() + 100), -1},
        {"shorter than the first level", Bytes(good.begin(), good.begin() + 130), -1},
        {"shorter than the skipped levels", Bytes(good.begin(), good.begin() + 130), 2},
        {"zero width", with(16, 0), -1},
        {"huge size", with(12, 0x7FFFFFFF), -1},
        {"uncompressed data ending inside a pixel",
         MakeDds(2, 1, 1, false, Uncompressed(Rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), Bytes{1, 2, 3, 4, 5}), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DdsTextureDecoder::Load(c.data, c.skip), nullptr) << c.what;
    // A mip count beyond the chain is cut to the chain.
    auto t = DdsTextureDecoder::Load(with(28, 1000), -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->MipCount(), 3);
    EXPECT_TRUE(DdsTextureDecoder::IsDds(Bytes{'D', 'D', 'S', ' '}));
    EXPECT_FALSE(DdsTextureDecoder::IsDds(Bytes{'D', 'D', 'S'}));
}

} // namespace
