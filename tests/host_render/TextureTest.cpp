/*
 * Checks the CPU side of textures without a renderer: how many bytes each format needs, which
 * sizes and data are refused, how raw and encoded images become pixels, and what is planned for
 * upload. Apply settles the upload, and MarkUploaded plays the renderer's part in reporting it
 * done. The size and resolution limits are shared by all textures, so tests that change them hold
 * a guard that puts them back. Destruction waits for the end of a frame, so the tests about it run
 * a loop.
 */
#include <gtest/gtest.h>

#include "host/core/TestLoop.h"
#include "host/render/Texture.h"
#include "resources/TextureLoaderFixtures.h"

namespace {

using Host::Color32;
using Host::Texture;
using Host::TextureFormat;
using namespace Quillora::Testing;

// Reads both limits when constructed, so it must be declared before a test changes them. The
// destructor also runs when a failed ASSERT leaves the test early, which keeps the changed limits
// from reaching later tests.
struct LimitGuard {
    int saved = Texture::ResolutionLimit();
    int savedMax = Texture::MaxSize();
    ~LimitGuard() {
        Texture::SetResolutionLimit(saved);
        Texture::SetMaxSize(savedMax);
    }
};

TEST(Texture, LevelSizesFollowTheFormat) {
    struct Case {
        TextureFormat format;
        int w, h, mips;
        std::size_t size;
    };
    // Uncompressed rows have no padding: RGB24 at 3 x 2 is 18 bytes. Block formats round each side
    // up to whole 4 x 4 blocks on every level, so DXT1 levels of 4, 2 and 1 pixels each cost 8
    // bytes. The PVRTC minimums give 64 pixels at 4 bits and 128 pixels at 2 bits, 32 bytes both
    // times.
    const Case cases[] = {
        {TextureFormat::RGBA32, 3, 2, 1, 24},
        {TextureFormat::RGB24, 3, 2, 1, 18},
        {TextureFormat::RGB565, 3, 3, 1, 18},
        {TextureFormat::Alpha8, 5, 1, 1, 5},
        {TextureFormat::DXT1, 256, 256, 9, 43704},  // 32768 + 8192 + ... + 8 for the four smallest
        {TextureFormat::DXT5, 30, 30, 1, 1024},     // 8 x 8 blocks
        {TextureFormat::ETC2_RGBA8, 4, 4, 1, 16},
        {TextureFormat::ETC_RGB4, 1, 1, 1, 8},
        {TextureFormat::PVRTC_RGBA4, 4, 4, 1, 32},  // at least 8 x 8 pixels
        {TextureFormat::PVRTC_RGB2, 4, 4, 1, 32},   // at least 16 x 8 pixels
        {TextureFormat::RGBA32, 4, 2, 3, 32 + 8 + 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texture::DataSize(c.format, c.w, c.h, c.mips), c.size) << static_cast<int>(c.format) << " " << c.w;
    EXPECT_EQ(Texture::FullMipCount(256, 256), 9);
    // The longer side decides and halves rounding down: 5, 2, 1.
    EXPECT_EQ(Texture::FullMipCount(5, 1), 3);
}

TEST(Texture, CreateRefusesSizesOutsideTheLimits) {
    LimitGuard guard;
    EXPECT_EQ(Texture::Create(0, 4, TextureFormat::RGBA32, false), nullptr);
    EXPECT_EQ(Texture::Create(4, -1, TextureFormat::RGBA32, false), nullptr);
    Texture::SetMaxSize(64);
    EXPECT_EQ(Texture::Create(65, 4, TextureFormat::RGBA32, false), nullptr);
    // The limit itself is still allowed. The sides 64, 32, 16, 8, 4, 2, 1 make seven levels, the
    // short side staying at 1 once it gets there.
    auto t = Texture::Create(64, 4, TextureFormat::RGBA32, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->MipCount(), 7);
    EXPECT_EQ(t->PixelData().size(), Texture::DataSize(TextureFormat::RGBA32, 64, 4, 7));
}

TEST(Texture, RawUploadRefusesAShortBuffer) {
    auto t = Texture::Create(4, 4, TextureFormat::DXT5, true); // 16 + 16 + 16 bytes
    ASSERT_NE(t, nullptr);
    // One byte short of the 48 needed. The refusal must come before anything is copied, so the
    // storage still holds its initial zero and not a 1.
    EXPECT_FALSE(t->LoadRawTextureData(Bytes(47, 1)));
    EXPECT_EQ(t->PixelData()[0], 0);
    Bytes data(50, 7); // longer than needed: the rest is ignored
    EXPECT_TRUE(t->LoadRawTextureData(data));
    EXPECT_EQ(t->PixelData().size(), 48u);
    EXPECT_EQ(t->MipData(2).size(), 16u);
    // Levels 0 to 2 exist; asking past the last gives an empty view.
    EXPECT_TRUE(t->MipData(3).empty());
}

TEST(Texture, ReadsPixelsOfEveryUncompressedFormat) {
    struct Case {
        TextureFormat format;
        Bytes bytes;
        Color32 pixel;
    };
    // The 16-bit formats are stored low byte first. Four-bit channels widen by repeating the
    // digit, so 4 becomes 0x44, and a full five-bit 31 becomes 255. Formats without alpha read as
    // opaque, and Alpha8 reads as black.
    const Case cases[] = {
        {TextureFormat::RGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {TextureFormat::ARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {TextureFormat::BGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {TextureFormat::RGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {TextureFormat::Alpha8, {9}, {0, 0, 0, 9}},
        {TextureFormat::RGB565, {0x1F, 0xF8}, {255, 0, 255, 255}},  // 0xF81F
        {TextureFormat::ARGB4444, {0x21, 0x43}, {0x33, 0x22, 0x11, 0x44}},  // 0x4321: A4 R3 G2 B1
        {TextureFormat::RGBA4444, {0x21, 0x43}, {0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases) {
        auto t = Texture::Create(1, 1, c.format, false);
        ASSERT_TRUE(t->LoadRawTextureData(c.bytes));
        EXPECT_EQ(t->GetPixel(0, 0), c.pixel) << static_cast<int>(c.format);
        // A coordinate outside the texture gives a default colour.
        EXPECT_EQ(t->GetPixel(1, 0), Color32{});
    }
}

TEST(Texture, ApplyDropsTheTopLevelsOfMipmappedTexturesOnly) {
    LimitGuard guard;
    // A limit of 2 skips levels 0 and 1, so a 16 x 8 texture is uploaded from its 4 x 2 level.
    Texture::SetResolutionLimit(2);
    auto mipped = Texture::Create(16, 8, TextureFormat::RGBA32, true);
    mipped->Apply(false, false);
    EXPECT_TRUE(mipped->IsUploadPending());
    EXPECT_EQ(mipped->UploadedBaseLevel(), 2);
    EXPECT_EQ(mipped->UploadedWidth(), 4);
    EXPECT_EQ(mipped->UploadedHeight(), 2);
    Texture::SetResolutionLimit(10);
    mipped->Apply(false, false);
    EXPECT_EQ(mipped->UploadedBaseLevel(), 4); // never past the last level
    // Without smaller levels there is nothing to fall back on, so the limit of 10 still in force
    // has no effect.
    auto plain = Texture::Create(16, 8, TextureFormat::RGBA32, false);
    plain->Apply(false, false);
    EXPECT_EQ(plain->UploadedBaseLevel(), 0);
}

TEST(Texture, ApplyCanComputeTheMipChainAndDropTheCpuCopy) {
    auto t = Texture::Create(2, 2, TextureFormat::RGBA32, true);
    ASSERT_TRUE(t->LoadRawTextureData(Bytes{0, 0, 0, 255, 100, 0, 0, 255, 0, 200, 0, 255, 0, 0, 40, 255,
                                            /* level 1 */ 0, 0, 0, 0}));
    t->Apply(true, true);
    // Each channel is the mean of the four pixels: red 100 / 4 = 25, green 200 / 4 = 50, blue 40 /
    // 4 = 10. Level 1 was loaded as zeros, so these values must come from Apply.
    EXPECT_EQ(t->GetPixel(0, 0, 1), (Color32{25, 50, 10, 255}));
    EXPECT_FALSE(t->IsReadable());
    // Twenty bytes is the right size for both levels; the refusal is due to the texture no longer
    // being readable.
    EXPECT_FALSE(t->LoadRawTextureData(Bytes(20, 0)));
    EXPECT_FALSE(t->PixelData().empty()); // kept until the renderer has it
    t->MarkUploaded();
    EXPECT_TRUE(t->PixelData().empty());
}

TEST(Texture, LoadImageDecodesPngBottomRowFirst) {
    // 2 x 2, file rows top to bottom: red, green / blue, half-transparent white.
    Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The size and format given here are placeholders: a successful LoadImage replaces them with
    // those of the image.
    auto t = Texture::Create(2, 2, TextureFormat::ARGB32, false);
    ASSERT_TRUE(t->LoadImage(EncodePng(2, 2, rgba)));
    EXPECT_EQ(t->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(t->GetPixel(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t->GetPixel(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(t->GetPixel(1, 0), (Color32{255, 255, 255, 128}));
    // Without an alpha channel every pixel is opaque.
    ASSERT_TRUE(t->LoadImage(EncodePng(2, 2, rgba, false)));
    EXPECT_EQ(t->GetPixel(1, 0), (Color32{255, 255, 255, 255}));
}

TEST(Texture, LoadImageDecodesJpegAsRgb) {
    Bytes rgb;
    // The upper half of the file is bright red and the lower half nearly black. JPEG is lossy, so
    // the checks below use wide bounds instead of exact colours.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(y < 8 ? 250 : 10), 10, 10});
    auto t = Texture::Create(2, 2, TextureFormat::ARGB32, false);
    ASSERT_TRUE(t->LoadImage(EncodeJpeg(16, 16, rgb), true));
    EXPECT_EQ(t->Format(), TextureFormat::RGB24);
    EXPECT_EQ(t->Width(), 16);
    // The pixels can still be read although the texture is no longer readable, because the CPU
    // copy stays until the upload.
    EXPECT_GT(t->GetPixel(3, 15).r, 200); // the file's top row is the texture's last row
    EXPECT_LT(t->GetPixel(3, 0).r, 60);
    EXPECT_FALSE(t->IsReadable());
}

TEST(Texture, LoadImageRefusesBrokenAndOversizedImages) {
    LimitGuard guard;
    Bytes png = EncodePng(4, 4, Solid(4, 4, {1, 2, 3, 4}));
    Bytes jpeg = EncodeJpeg(16, 16, Solid(16, 16, {9, 9, 9}));
    Bytes hugePng = png; // IHDR claims 100000 x 100000; nothing may be allocated for it
    // The width follows the 8-byte signature and the chunk's length and type, at offset 16, and
    // the height at 20, both high byte first: 0x000186A0 is 100000.
    hugePng[16] = 0, hugePng[17] = 0x01, hugePng[18] = 0x86, hugePng[19] = 0xA0;
    hugePng[20] = 0, hugePng[21] = 0x01, hugePng[22] = 0x86, hugePng[23] = 0xA0;
    Bytes hugeJpeg = jpeg;
    // The search starts behind the two-byte start marker, and its bound keeps the writes up to i +
    // 8 inside the buffer. The sides become 0xFFF0 = 65520.
    for (std::size_t i = 2; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) { // SOF0: height, width at +5, +7
            hugeJpeg[i + 5] = 0xFF, hugeJpeg[i + 6] = 0xF0, hugeJpeg[i + 7] = 0xFF, hugeJpeg[i + 8] = 0xF0;
            break;
        }
    // A frame of 2048 x 2048 whose scan holds 16 x 16 pixels: the data run out at once.
    Bytes frameTooBig = hugeJpeg;
    for (std::size_t i = 2; i + 8 < frameTooBig.size(); ++i)
        if (frameTooBig[i] == 0xFF && frameTooBig[i + 1] == 0xC0) {
            frameTooBig[i + 5] = 0x08, frameTooBig[i + 6] = 0x00, frameTooBig[i + 7] = 0x08, frameTooBig[i + 8] = 0x00;
            break;
        }
    // A scan of noise garbled in its middle, and the same scan cut in half but still ended.
    Bytes noise(64 * 64 * 3);
    std::uint32_t seed = 1;
    // A fixed seed gives the same noise in every run. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    for (auto& b : noise) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    Bytes noisy = EncodeJpeg(64, 64, noise);
    std::size_t scan = 0;
    // The segment length counts its own two bytes, so adding it to i + 2 lands on the first byte
    // of the compressed scan.
    for (std::size_t i = 2; i + 1 < noisy.size(); ++i)
        if (noisy[i] == 0xFF && noisy[i + 1] == 0xDA) scan = i + 2 + (noisy[i + 2] << 8 | noisy[i + 3]);
    ASSERT_GT(scan, 0u);
    std::size_t middle = scan + (noisy.size() - scan) / 2;
    Bytes garbled = noisy;
    for (std::size_t i = middle; i < middle + 64; ++i) garbled[i] = 0xFF;
    Bytes halfScan(noisy.begin(), noisy.begin() + static_cast<std::ptrdiff_t>(middle));
    // With a proper end marker in place, the missing half of the scan is the sole sign of damage.
    halfScan.push_back(0xFF);
    halfScan.push_back(0xD9);
    const std::vector<Bytes> bad = {
        Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)),
        Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)),
        hugePng,
        hugeJpeg,
        frameTooBig,
        garbled,
        halfScan,
        Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        Bytes{},
    };
    auto good = Texture::Create(2, 2, TextureFormat::ARGB32, false);
    // The undamaged noise has to load, or the failures of garbled and halfScan would prove
    // nothing.
    EXPECT_TRUE(good->LoadImage(noisy));
    for (const Bytes& data : bad) {
        SCOPED_TRACE(&data - bad.data());
        auto t = Texture::Create(2, 2, TextureFormat::ARGB32, false);
        EXPECT_FALSE(t->LoadImage(data));
        // A failed load leaves the texture with its earlier size and format.
        EXPECT_EQ(t->Width(), 2);
        EXPECT_EQ(t->Format(), TextureFormat::ARGB32);
    }
    // The same two files on either side of the limit: the 16 x 16 JPEG is refused, the 4 x 4 PNG
    // accepted.
    Texture::SetMaxSize(15);
    auto t = Texture::Create(2, 2, TextureFormat::ARGB32, false);
    EXPECT_FALSE(t->LoadImage(jpeg));
    EXPECT_TRUE(t->LoadImage(png));
}

TEST(Texture, DestroyTakesEffectAtTheEndOfTheFrame) {
    Host::TestLoop loop;
    auto t = Texture::Create(2, 2, TextureFormat::RGBA32, false);
    ASSERT_TRUE(t->LoadRawTextureData(Solid(2, 2, {5, 5, 5, 255})));
    EXPECT_TRUE(Texture::Destroy(t));
    EXPECT_FALSE(t->IsDestroyed());
    // The first call reported success though the texture is still alive; a second one in the same
    // frame reports that it changed nothing.
    EXPECT_FALSE(Texture::Destroy(t)); // already scheduled
    loop.Step();
    EXPECT_TRUE(t->IsDestroyed());
    EXPECT_TRUE(t->PixelData().empty());
    EXPECT_EQ(t->GetPixel(0, 0), Color32{}); // a destroyed texture still held reads as nothing
    EXPECT_FALSE(t->LoadRawTextureData(Solid(2, 2, {5, 5, 5, 255})));
    EXPECT_FALSE(Texture::Destroy(nullptr));
}

TEST(Texture, BuiltInTexturesAreSolidAndCannotBeDestroyed) {
    Host::TestLoop loop;
    EXPECT_EQ(Texture::Black()->GetPixel(3, 3), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(Texture::White()->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_TRUE(Texture::Black()->IsBuiltIn());
    EXPECT_FALSE(Texture::Destroy(Texture::White()));
    // Runs a frame so that a destruction scheduled despite the refusal would show.
    loop.Step();
    EXPECT_FALSE(Texture::White()->IsDestroyed());
}

} // namespace
