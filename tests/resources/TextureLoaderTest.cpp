/*
 * Runs encoded image files through TextureLoader and checks the texture, or the null, that comes
 * out. The fixture makes an in-memory provider current, and each test fills its file map before
 * loading. LoadNow covers loads that answer within the call, while the last test queues the
 * answers and runs them by hand. Destruction is checked only after a step of the test loop.
 */
#include <gtest/gtest.h>

#include <map>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "resources/TextureLoader.h"
#include "resources/TextureLoaderFixtures.h"
#include "support/MemoryProvider.h"

namespace {

using Host::Color32;
using Host::Texture;
using Host::TextureFormat;
using Quillora::Player::ByteArray;
using Quillora::Player::ResourceProvider;
using Quillora::Player::TextureLoader;
using namespace Quillora::Testing;

class TextureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ResourceProvider::SetProvider(provider); }
    void TearDown() override { ResourceProvider::SetProvider(nullptr); }

    // The callback must run exactly once, and before Load returns. Don't use this with
    // provider->deferred: the lambda refers to locals that would be gone when the late answer
    // arrives.
    Host::TexturePtr LoadNow(const std::string& name) {
        Host::TexturePtr result;
        int calls = 0;
        TextureLoader::Load(name, [&](Host::TexturePtr t) {
            result = std::move(t);
            ++calls;
        });
        EXPECT_EQ(calls, 1) << name;
        return result;
    }

    Host::TestLoop loop;
    std::shared_ptr<MemoryProvider> provider = std::make_shared<MemoryProvider>();
};

Bytes Png(int w, int h) { return EncodePng(w, h, Solid(w, h, {10, 20, 30, 255})); }

TEST_F(TextureLoaderTest, RecognisesEveryFormatFromItsFirstBytes) {
    Bytes ktx = MakeKtx(0x1908, 1, 1, {Bytes{1, 2, 3, 4}}, 1);
    DdsPixelFormat dxt1;
    dxt1.flags = 0x4;
    dxt1.fourCC = "DXT1";
    // At 4 x 4 pixels a DXT1 image is a single block of 8 bytes.
    Bytes dds = MakeDds(4, 4, 1, false, dxt1, Bytes(8, 0));
    Bytes tga = MakeTgaHeader(2, 1, 1, 24, 0);
    Append(tga, Bytes{1, 2, 3});
    // A 1 x 1 24-bit bitmap.
    Bytes bmp = {'B', 'M'};
    // The file size is 58: a 14-byte file header, a 40-byte info header and one row of 3 colour
    // bytes padded to 4. The pixels therefore start at 54.
    PutLE(bmp, 58);
    PutLE(bmp, 0);
    PutLE(bmp, 54);
    PutLE(bmp, 40);
    PutLE(bmp, 1);
    PutLE(bmp, 1);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    // These six zero words complete the 40-byte info header.
    for (int i = 0; i < 6; ++i) PutLE(bmp, 0);
    // Bitmap pixels are stored blue, green, red, so 3, 2, 1 must come back as red 1, green 2, blue
    // 3. The last byte is row padding and not alpha, which reads as 255.
    Append(bmp, Bytes{3, 2, 1, 0});

    provider->files = {{"a.png", Png(3, 2)},
                       {"b.jpg", EncodeJpeg(16, 8, Solid(16, 8, {200, 0, 0}))},
                       {"c.ktx", ktx},
                       {"d.dds", dds},
                       {"e.tga", tga},
                       {"f.bmp", bmp}};
    struct Case {
        const char* name;
        TextureFormat format;
        int width;
    };
    const Case cases[] = {{"a.png", TextureFormat::RGBA32, 3}, {"b.jpg", TextureFormat::RGB24, 16},
                          {"c.ktx", TextureFormat::RGBA32, 1}, {"d.dds", TextureFormat::DXT1, 4},
                          {"e.tga", TextureFormat::RGB24, 1},  {"f.bmp", TextureFormat::RGBA32, 1}};
    for (const Case& c : cases) {
        Host::TexturePtr t = LoadNow(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->Format(), c.format) << c.name;
        EXPECT_EQ(t->Width(), c.width) << c.name;
        EXPECT_EQ(t->Name(), c.name);
        EXPECT_FALSE(t->IsReadable()) << c.name;
    }
    EXPECT_EQ(LoadNow("f.bmp")->GetPixel(0, 0), (Color32{1, 2, 3, 255}));
}

TEST_F(TextureLoaderTest, ShortMissingAndUndecodableDataGiveNull) {
    Bytes png = Png(4, 4);
    // Sixteen bytes hold the PNG signature, the first chunk's length and its type, but no
    // dimensions yet. The GIF entry has 18 bytes, so it can't fail for being shorter than that.
    provider->files = {{"15", Bytes(png.begin(), png.begin() + 15)},
                       {"16", Bytes(png.begin(), png.begin() + 16)},
                       {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                       {"bad.ktx", MakeKtx(0x8058, 1, 1, {Bytes(4, 0)}, 1)}};
    EXPECT_EQ(LoadNow("15"), nullptr);
    EXPECT_EQ(LoadNow("16"), nullptr);
    EXPECT_EQ(LoadNow("gif"), nullptr);
    EXPECT_EQ(LoadNow("bad.ktx"), nullptr);
    EXPECT_EQ(LoadNow("missing"), nullptr);
    EXPECT_EQ(LoadNow(""), nullptr);
    // The fixture still owns the provider, so a file can be added while none is current. The null
    // result then comes from the missing provider, not from a missing file.
    ResourceProvider::SetProvider(nullptr);
    provider->files["ok.png"] = png;
    EXPECT_EQ(LoadNow("ok.png"), nullptr);
    // A provider given to the call is used instead of the current one.
    Host::TexturePtr t;
    TextureLoader::LoadTexture("ok.png", [&](Host::TexturePtr r) { t = r; }, provider);
    ASSERT_NE(t, nullptr);
}

TEST_F(TextureLoaderTest, AnEightByEightImageNeedsItsHeaderToAgree) {
    Bytes jpeg8 = EncodeJpeg(8, 8, Solid(8, 8, {0, 0, 200}));
    Bytes jpeg16 = EncodeJpeg(16, 16, Solid(16, 16, {0, 0, 200}));
    // A fill byte before the second marker: the JPEG decoder skips it, the header scan does not.
    auto withFill = [](Bytes j) {
        // Bytes 4 and 5 hold the first segment's length, high byte first, and that length counts
        // these two bytes. The next marker thus starts at 4 + length: a length of 16 puts it at
        // 20.
        std::size_t second = 4 + (j[4] << 8 | j[5]);
        j.insert(j.begin() + static_cast<std::ptrdiff_t>(second), 0xFF);
        return j;
    };
    provider->files = {{"png8", Png(8, 8)}, {"jpeg8", jpeg8}, {"fill8", withFill(jpeg8)}, {"fill16", withFill(jpeg16)}};
    EXPECT_NE(LoadNow("png8"), nullptr);
    EXPECT_NE(LoadNow("jpeg8"), nullptr);
    // Both altered files still decode, and the header scan fails on both. Only the 8 x 8 result is
    // turned down for it; the 16 x 16 one is kept.
    EXPECT_EQ(LoadNow("fill8"), nullptr);
    Host::TexturePtr sixteen = LoadNow("fill16");
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->Width(), 16);
}

TEST_F(TextureLoaderTest, ReadsTheSizeFromJpegAndPngHeaders) {
    // A width of 300 is 0x012C, so a reader that took only the lowest byte would report 44.
    Bytes png = Png(300, 2);
    Bytes jpeg = EncodeJpeg(24, 40, Solid(24, 40, {1, 1, 1}));
    Bytes zeroFirst = jpeg;
    // A segment length includes its own two bytes, so 0 is invalid. The scan must give up here, as
    // a step of 0 would not bring it to the next segment.
    zeroFirst[4] = 0, zeroFirst[5] = 0;
    Bytes noIhdr = png;
    // Offset 12 is the first letter of the chunk type, after the 8-byte signature and the 4-byte
    // length.
    noIhdr[12] = 'X';
    struct Case {
        const char* what;
        Bytes data;
        bool ok;
        std::int32_t w, h;
    };
    // Width and height fill bytes 16 to 23 of a PNG, so the 23-byte case lacks just the last byte
    // of the height.
    const Case cases[] = {
        {"png", png, true, 300, 2},
        {"jpeg", jpeg, true, 24, 40},
        {"jpeg with a zero first segment length", zeroFirst, false, 0, 0},
        {"png without IHDR at 12", noIhdr, false, 0, 0},
        {"23 bytes", Bytes(png.begin(), png.begin() + 23), false, 0, 0},
        {"jpeg cut before its frame header", Bytes(jpeg.begin(), jpeg.begin() + 30), false, 0, 0},
        {"other", Bytes(40, 7), false, 0, 0},
    };
    for (const Case& c : cases) {
        // Preset to -1 so that the zeros expected on failure prove both outputs are written then
        // too.
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(TextureLoader::GetResolution(c.data, w, h), c.ok) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

TEST_F(TextureLoaderTest, DestroyTextureRefusesBuiltInTextures) {
    Host::LogCapture log;
    TextureLoader::DestroyTexture(nullptr);
    TextureLoader::DestroyTexture(Texture::Black());
    TextureLoader::DestroyTexture(Texture::White());
    // Two errors for three calls: the null texture is accepted silently, and each built-in one is
    // reported.
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, TextureLoader::BuiltInTextureMessage));
    // Gives a queued destruction the chance to run, so that the next check means something.
    loop.Step();
    EXPECT_FALSE(Texture::Black()->IsDestroyed());
}

TEST_F(TextureLoaderTest, AssetLoaderLoadsAndUnloads) {
    provider->files["a.png"] = Png(2, 2);
    TextureLoader loader;
    int completed = 0;
    // Only the first name counts. The provider has no file called "ignored", yet the load
    // completes once and yields a texture.
    loader.Load({"a.png", "ignored"}, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    ASSERT_NE(loader.asset, nullptr);
    Host::TexturePtr held = loader.asset; // someone still holds the texture
    loader.Unload();
    EXPECT_EQ(loader.asset, nullptr);
    // After the step the texture is destroyed for other holders too. Unload does more than drop
    // the loader's own reference.
    loop.Step();
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_TRUE(held->PixelData().empty());

    TextureLoader failing;
    // Completion is signalled on failure as well, so callers must check asset for null. Unloading
    // with no asset is allowed.
    failing.Load({"missing"}, [&] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(failing.asset, nullptr);
    failing.Unload();
}

TEST_F(TextureLoaderTest, ALateAnswerForADroppedLoaderIsDiscarded) {
    provider->files["a.png"] = Png(2, 2);
    // Makes the provider queue its answers in pending instead of calling back at once.
    provider->deferred = true;
    int completed = 0;
    auto loader = std::make_unique<TextureLoader>();
    loader->Load({"a.png"}, [&] { ++completed; });
    EXPECT_EQ(completed, 0);
    // The queued answer outlives the loader. When it runs it must neither touch the loader nor
    // call the completion callback.
    loader.reset();
    for (auto& answer : provider->pending) answer();
    EXPECT_EQ(completed, 0);

    // A loader still alive gets its texture on the later call.
    provider->pending.clear();
    TextureLoader live;
    live.Load({"a.png"}, [&] { ++completed; });
    for (auto& answer : provider->pending) answer();
    EXPECT_EQ(completed, 1);
    EXPECT_NE(live.asset, nullptr);
}

} // namespace
