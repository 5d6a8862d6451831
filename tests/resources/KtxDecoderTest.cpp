/*
 * Assembles KTX files with MakeKtx and checks that KtxDecoder maps GL format codes, strips row
 * padding, keeps mip chains in order and returns null for malformed input. Range supplies pixel
 * bytes that differ from their neighbours, so a shifted or dropped byte shows up in a comparison.
 * The fixed offsets in the tests follow the file layout: a 64-byte header, optional key/value
 * data, then a 4-byte image size ahead of a level's bytes.
 */
#include <gtest/gtest.h>

#include "resources/KtxDecoder.h"
#include "resources/TextureLoaderFixtures.h"

namespace {

using Host::Color32;
using Host::TextureFormat;
using Quillora::Player::KtxDecoder;
using namespace Quillora::Testing;

constexpr std::uint32_t GL_RGB = 0x1907, GL_RGBA = 0x1908, GL_RGBA4 = 0x8056, GL_RGB565 = 0x8D62;
constexpr std::uint32_t GL_DXT5 = 0x83F3;

// Values wrap to 0 after 255, so large levels can be filled as well; a different start tells one
// level or row from another.
Bytes Range(std::size_t n, std::uint8_t start = 1) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(start + i);
    return b;
}

TEST(KtxDecoder, RecognisesTheIdentifierOnly) {
    Bytes file = MakeKtx(GL_RGBA, 1, 1, {Range(4)}, 1);
    EXPECT_TRUE(KtxDecoder::IsKtx(file));
    EXPECT_FALSE(KtxDecoder::IsKtx(Bytes(file.begin(), file.begin() + 11)));
    file[11] = 0;
    EXPECT_FALSE(KtxDecoder::IsKtx(file));
}

TEST(KtxDecoder, MapsEveryListedFormat) {
    struct Case {
        std::uint32_t gl;
        TextureFormat format;
    };
    // GL_RGB is not in this table; the row packing test covers it. At 4 pixels wide, the 2-byte
    // and 4-byte formats have rows of 8 and 16 bytes, so padding plays no part here.
    const Case cases[] = {
        {GL_RGBA, TextureFormat::RGBA32},      {GL_RGBA4, TextureFormat::RGBA4444},
        {GL_RGB565, TextureFormat::RGB565},    {0x83F1, TextureFormat::DXT1},
        {GL_DXT5, TextureFormat::DXT5},        {0x8C00, TextureFormat::PVRTC_RGB4},
        {0x8C01, TextureFormat::PVRTC_RGB2},   {0x8C02, TextureFormat::PVRTC_RGBA4},
        {0x8C03, TextureFormat::PVRTC_RGBA2},  {0x8D64, TextureFormat::ETC_RGB4},
        {0x9274, TextureFormat::ETC2_RGB},     {0x9276, TextureFormat::ETC2_RGBA1},
        {0x9278, TextureFormat::ETC2_RGBA8},
    };
    for (const Case& c : cases) {
        std::size_t size = Host::Texture::LevelSize(c.format, 4, 4);
        auto t = KtxDecoder::Load(MakeKtx(c.gl, 4, 4, {Range(size)}, 1));
        ASSERT_NE(t, nullptr) << std::hex << c.gl;
        EXPECT_EQ(t->Format(), c.format);
        EXPECT_EQ(t->MipCount(), 1);
        EXPECT_EQ(Bytes(t->PixelData().begin(), t->PixelData().end()), Range(size));
        EXPECT_FALSE(t->IsReadable());
    }
    // Sized 8-bit formats are not among them.
    EXPECT_EQ(KtxDecoder::Load(MakeKtx(0x8058 /* GL_RGBA8 */, 1, 1, {Range(4)}, 1)), nullptr);
    EXPECT_EQ(KtxDecoder::Load(MakeKtx(0x8051 /* GL_RGB8 */, 1, 1, {Range(4)}, 1)), nullptr);
}

TEST(KtxDecoder, PacksPaddedRowsOfEveryUncompressedFormat) {
    // 3 x 2 RGB: rows of 9 bytes stored in 12.
    Bytes rows = Range(9, 1);
    Append(rows, Bytes{0, 0, 0});
    Append(rows, Range(9, 101));
    Append(rows, Bytes{0, 0, 0});
    auto rgb = KtxDecoder::Load(MakeKtx(GL_RGB, 3, 2, {rows}, 1));
    ASSERT_NE(rgb, nullptr);
    Bytes expected = Range(9, 1);
    Append(expected, Range(9, 101));
    EXPECT_EQ(Bytes(rgb->PixelData().begin(), rgb->PixelData().end()), expected);
    // With the padding left in, pixel (0, 1) would be read from bytes 9 to 11, which are the
    // zeros.
    EXPECT_EQ(rgb->GetPixel(0, 1), (Color32{101, 102, 103, 255}));

    // 3 x 2 RGB565: rows of 6 bytes stored in 8.
    Bytes r565 = {0x1F, 0xF8, 0, 0, 0, 0, 0xEE, 0xEE, 0, 0, 0, 0, 0x1F, 0xF8, 0xEE, 0xEE};
    auto packed = KtxDecoder::Load(MakeKtx(GL_RGB565, 3, 2, {r565}, 1));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetPixel(0, 0), (Color32{255, 0, 255, 255}));
    EXPECT_EQ(packed->GetPixel(2, 1), (Color32{255, 0, 255, 255}));

    // Every level is unpacked, not only the first: 2 x 2 RGB with a chain (rows 6 -> 8, 3 -> 4).
    Bytes level0 = {1, 1, 1, 2, 2, 2, 0, 0, 3, 3, 3, 4, 4, 4, 0, 0};
    Bytes level1 = {9, 8, 7, 0};
    auto chain = KtxDecoder::Load(MakeKtx(GL_RGB, 2, 2, {level0, level1}, 2));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->MipCount(), 2);
    EXPECT_EQ(chain->GetPixel(1, 1), (Color32{4, 4, 4, 255}));
    EXPECT_EQ(chain->GetPixel(0, 0, 1), (Color32{9, 8, 7, 255}));

    // Rows that are already a multiple of 4 are used as stored.
    Bytes aligned = Range(24);
    auto four = KtxDecoder::Load(MakeKtx(GL_RGB, 4, 2, {aligned}, 1));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(Bytes(four->PixelData().begin(), four->PixelData().end()), aligned);
}

TEST(KtxDecoder, KeepsAMipChainOfCompressedLevelsUnchanged) {
    std::vector<Bytes> levels;
    Bytes all;
    for (int level = 0, size = 256; level < 9; ++level, size /= 2) {
        levels.push_back(Range(Host::Texture::LevelSize(TextureFormat::DXT5, size, size), static_cast<std::uint8_t>(level)));
        Append(all, levels.back());
    }
    auto t = KtxDecoder::Load(MakeKtx(GL_DXT5, 256, 256, levels, 9));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->MipCount(), 9);
    // The expected bytes hold pixel data alone, so the image sizes stored between the levels must
    // not end up in the texture.
    EXPECT_EQ(Bytes(t->PixelData().begin(), t->PixelData().end()), all);
    EXPECT_TRUE(t->IsUploadPending());
}

TEST(KtxDecoder, SkipsKeyValueDataOfPositiveLength) {
    // If these 8 bytes were not skipped, the image size would be taken from them.
    Bytes kv = {8, 0, 0, 0, 'k', 0, 'v', 0};
    auto t = KtxDecoder::Load(MakeKtx(GL_RGBA, 1, 1, {Bytes{1, 2, 3, 4}}, 1, kv));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
    // A negative length skips nothing.
    Bytes negative = MakeKtx(GL_RGBA, 1, 1, {Bytes{1, 2, 3, 4}}, 1);
    // As a signed length this is -16. The image size still follows at byte 64, so moving back by
    // 16 would read header fields in its place.
    SetLE(negative, 60, 0xFFFFFFF0u);
    ASSERT_NE(KtxDecoder::Load(negative), nullptr);
}

TEST(KtxDecoder, ZeroLevelsReadsTheBaseLevel) {
    auto t = KtxDecoder::Load(MakeKtx(GL_RGBA, 1, 1, {Bytes{5, 6, 7, 8}}, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->MipCount(), 1);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{5, 6, 7, 8}));
}

TEST(KtxDecoder, MalformedFilesGiveNull) {
    const Bytes good = MakeKtx(GL_RGBA, 2, 2, {Range(16)}, 1);
    auto with = [&](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        SetLE(b, at, value);
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    // The valid file is 64 + 4 + 16 = 84 bytes, so an image size of 17 runs one byte past the end.
    // A 2 x 2 image can have 2 levels: a count of 3 breaks that bound, while 2 respects it but
    // finds no second level in the file. The 100000 x 100000 image would need 40,000,000,000
    // bytes, more than 32 bits can count.
    const Case cases[] = {
        {"big-endian", with(12, 0x01020304)},
        {"ends inside the header", Bytes(good.begin(), good.begin() + 40)},
        {"ends before the image size", Bytes(good.begin(), good.begin() + 66)},
        {"negative image size", with(64, 0x80000000u)},
        {"image size past the end", with(64, 17)},
        {"level count overflows", with(56, 0xFFFFFFFFu)},
        {"more levels than the size allows", with(56, 3)},
        {"more levels than the file holds", with(56, 2)},
        {"key/value data past the end", with(60, 1000)},
        {"zero width", with(36, 0)},
        {"negative height", with(40, 0xFFFFFFFEu)},
        {"cube map", with(52, 6)},
        {"image size too small for the texture", [&] {
             Bytes b = MakeKtx(GL_RGBA, 2, 2, {Range(12)}, 1);
             return b;
         }()},
        {"padded rows shorter than announced", MakeKtx(GL_RGB, 3, 2, {Range(20)}, 1)},
        {"huge size", MakeKtx(GL_RGBA, 100000, 100000, {Range(16)}, 1)},
        {"empty level", MakeKtx(GL_RGBA, 1, 1, {Bytes{}}, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(KtxDecoder::Load(c.data), nullptr) << c.what;
}

} // namespace
