/*
 * Checks the WebP decoder on files made at run time by the encoder functions of the same shared
 * library, and on hand-written RIFF bytes. ReadSize walks the chunks and reports a width and
 * height, while Load goes on to the library for the pixels. The tests therefore separate files
 * whose size cannot be read from files whose size is readable but whose decoding must fail. The
 * library name is state shared by the whole decoder class, so a test that changes it has to leave
 * the default behind.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "host/core/Log.h"
#include "resources/TextureLoaderFixtures.h"
#include "resources/WebPDecoder.h"
#include "support/PeakMemory.h"

namespace {

using Host::Color32;
using Quillora::Player::WebPDecoder;
using namespace Quillora::Testing;

// The encoder half of the same library, opened the way the decoder opens it.
struct Encoder {
    using Lossy = std::size_t (*)(const std::uint8_t*, int, int, int, float, std::uint8_t**);
    using Lossless = std::size_t (*)(const std::uint8_t*, int, int, int, std::uint8_t**);
    using Free = void (*)(void*);
    // The members below are initialised from this handle, so it has to stay declared before them.
    // If the library cannot be opened, the three function pointers are null.
    void* lib = dlopen(WebPDecoder::DefaultLibraryName, RTLD_NOW);
    Lossy lossy = lib ? reinterpret_cast<Lossy>(dlsym(lib, "WebPEncodeRGBA")) : nullptr;
    Lossless lossless = lib ? reinterpret_cast<Lossless>(dlsym(lib, "WebPEncodeLosslessRGBA")) : nullptr;
    Free release = lib ? reinterpret_cast<Free>(dlsym(lib, "WebPFree")) : nullptr;

    // rgba rows top to bottom.
    Bytes Encode(int w, int h, const Bytes& rgba, bool exact) const {
        // The library allocates the output and returns its size. The bytes are copied into the
        // vector before release, because the buffer must go back through WebPFree and is gone
        // after that.
        std::uint8_t* out = nullptr;
        std::size_t size = exact ? lossless(rgba.data(), w, h, w * 4, &out) : lossy(rgba.data(), w, h, w * 4, 90.0f, &out);
        Bytes b(out, out + size);
        release(out);
        return b;
    }
};

// Top half red, bottom half blue.
Bytes Halves(int w, int h) {
    Bytes b;
    // Rows are written top first, as the encoder expects. For a height of 8, rows 0 to 3 are red
    // and rows 4 to 7 are blue.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Append(b, y < h / 2 ? Bytes{255, 0, 0, 255} : Bytes{0, 0, 255, 255});
    return b;
}

class WebPDecoderTest : public ::testing::Test {
protected:
    // The name is static, so without this reset a test that stops at a failed assertion would
    // leave the following ones with the wrong library.
    void TearDown() override { WebPDecoder::SetLibraryName(WebPDecoder::DefaultLibraryName); }
    Encoder encoder;
};

TEST_F(WebPDecoderTest, DecodesLossyAndLosslessBottomRowFirst) {
    ASSERT_NE(encoder.lossless, nullptr);
    for (bool exact : {true, false}) {
        Bytes file = encoder.Encode(16, 8, Halves(16, 8), exact);
        ASSERT_TRUE(WebPDecoder::IsWebP(file));
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(WebPDecoder::ReadSize(file, w, h));
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 8);
        auto t = WebPDecoder::Load(file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Format(), Host::TextureFormat::RGBA32);
        EXPECT_FALSE(t->IsReadable());
        // Texture rows count from the bottom: y = 1 is image row 6, in the blue half, and y = 6 is
        // image row 1, in the red half. Both lie away from the colour edge, where lossy coding
        // blends.
        Color32 bottom = t->GetPixel(8, 1), top = t->GetPixel(8, 6);
        EXPECT_GT(bottom.b, 200);
        EXPECT_LT(bottom.r, 60);
        EXPECT_GT(top.r, 200);
        // Lossy coding may shift the colours a little, so the exact value is required of the
        // lossless file and the other checks use wide limits.
        if (exact) {
            EXPECT_EQ(top, (Color32{255, 0, 0, 255}));
        }
    }
}

TEST_F(WebPDecoderTest, ReadsTheSizeFromTheFirstImageChunk) {
    // The lossless header stores each dimension minus one, so a size of 1 x 1 is stored as zeros
    // and must not be taken for an empty image.
    Bytes oneByOne = encoder.Encode(1, 1, Bytes{1, 2, 3, 4}, true);
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(WebPDecoder::ReadSize(oneByOne, w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);

    // An extended file: a VP8X chunk (canvas 99 x 99, not read) before the image chunk.
    Bytes lossy = encoder.Encode(20, 12, Halves(20, 12), false);
    Bytes extended = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                      0, 0, 0, 0, 98, 0, 0, 98, 0, 0};
    // The first 12 bytes of the lossy file are its own RIFF header. Leaving them out puts its
    // image chunk directly behind the VP8X chunk.
    extended.insert(extended.end(), lossy.begin() + 12, lossy.end());
    // The RIFF size field does not count the tag and the field itself, hence 8 less than the
    // whole.
    SetLE(extended, 4, static_cast<std::uint32_t>(extended.size() - 8));
    ASSERT_TRUE(WebPDecoder::ReadSize(extended, w, h));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 12);

    // 12 bytes of RIFF header and 8 of chunk header: the chunk is announced but none of its
    // payload is there. The width still holds 20 from the call before, so the 0 shows that a
    // failed read clears it.
    Bytes twenty(lossy.begin(), lossy.begin() + 20);
    EXPECT_FALSE(WebPDecoder::ReadSize(twenty, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(WebPDecoder::Load(twenty), nullptr);
}

TEST_F(WebPDecoderTest, CraftedChunkWalksEndWithoutAResult) {
    auto riff = [](std::initializer_list<Bytes> chunks) {
        Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
        for (const Bytes& c : chunks) Append(b, c);
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    // The first two sizes aim at 32-bit arithmetic: 0xFFFFFFF8 plus the 8-byte chunk header wraps
    // to 0, which would leave the walk standing still, and 0xFFFFFFFF wraps when rounded up to an
    // even size. A VP8 frame header takes 10 bytes and the fourth case has 6. The last one has a
    // valid start code followed by a width of 0.
    const Case cases[] = {
        {"chunk size near 4 GiB", riff({{'A', 'B', 'C', 'D', 0xF8, 0xFF, 0xFF, 0xFF}, Bytes(20, 0)})},
        {"chunk size 0xFFFFFFFF", riff({{'A', 'B', 'C', 'D', 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(20, 0)})},
        {"only unknown chunks", riff({{'A', 'B', 'C', 'D', 2, 0, 0, 0, 1, 2}, {'E', 'F', 'G', 'H', 2, 0, 0, 0, 1, 2}})},
        {"VP8 too close to the end", riff({{'V', 'P', '8', ' ', 4, 0, 0, 0, 1, 2, 3, 4, 5, 6}})},
        {"VP8 of width 0", riff({{'V', 'P', '8', ' ', 10, 0, 0, 0, 0, 0, 0, 0x9D, 0x01, 0x2A, 0, 0, 5, 0}, Bytes(4, 0)})},
    };
    for (const Case& c : cases) {
        // Starting from -1 proves that the 0 below was written by the failing call.
        std::int32_t w = -1, h = -1;
        EXPECT_FALSE(WebPDecoder::ReadSize(c.data, w, h)) << c.what;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(WebPDecoder::Load(c.data), nullptr) << c.what;
    }
}

TEST_F(WebPDecoderTest, RefusesHugeSizesAndUndecodableData) {
    // A VP8L header claiming 16384 x 16384: refused before any buffer is made.
    Bytes huge = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 5, 0, 0, 0,
                  0x2F, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0};
    std::int32_t w = 0, h = 0;
    // The 28 bits after 0x2F are all ones: 16383 for the width and the same for the height, each
    // stored minus one. At 4 bytes a pixel that would be 1 GiB.
    ASSERT_TRUE(WebPDecoder::ReadSize(huge, w, h));
    EXPECT_EQ(w, 16384);
    EXPECT_EQ(WebPDecoder::Load(huge), nullptr);
    // A readable size on a broken bitstream: the library says no, nothing is logged.
    Bytes file = encoder.Encode(8, 8, Halves(8, 8), true);
    // 30 bytes keep the two headers and the first 10 bytes of the chunk, enough for the size but
    // not for the pixels.
    Bytes broken(file.begin(), file.begin() + 30);
    Host::LogCapture log;
    EXPECT_EQ(WebPDecoder::Load(broken), nullptr);
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);

    // 44 bytes whose chunk says 8192 x 8192 in a header the library does not accept (bitstream
    // version 1): refused before a buffer of 256 MB is made, let alone zero-filled.
    Bytes crafted = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 24, 0, 0, 0,
                     0x2F, 0xFF, 0xDF, 0xFF, 0x27};
    // The sizes in the header agree with this length: 36 + 8 for the RIFF chunk and 24 + 20 for
    // the image chunk. What is wrong with the file is then the version, not a truncation.
    crafted.resize(44, 0);
    ASSERT_TRUE(WebPDecoder::ReadSize(crafted, w, h));
    EXPECT_EQ(w, 8192);
    EXPECT_EQ(h, 8192);
    // Started right before Load, so the 1 MiB limit bears on that call and not on the setup above.
    Quillora::Testing::HeapPeak peak;
    EXPECT_EQ(WebPDecoder::Load(crafted), nullptr);
    EXPECT_LT(peak.Bytes(), Quillora::Testing::MiB);
}

TEST_F(WebPDecoderTest, AMissingLibraryOrFunctionIsLogged) {
    Bytes file = encoder.Encode(2, 2, Halves(2, 2), true);
    {
        // Each block has its own capture, so a message from one failure cannot satisfy the check
        // for the other.
        Host::LogCapture log;
        WebPDecoder::SetLibraryName("libwebp-missing.so.0");
        EXPECT_EQ(WebPDecoder::Load(file), nullptr);
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, WebPDecoder::LibraryNotFoundMessage));
        EXPECT_TRUE(log.Contains("libwebp-missing.so.0"));
    }
    {
        Host::LogCapture log;
        // The C math library can be opened but exports no WebP function, which leads past the
        // missing-library case to the missing-function case.
        WebPDecoder::SetLibraryName("libm.so.6");
        EXPECT_EQ(WebPDecoder::Load(file), nullptr);
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, WebPDecoder::FunctionNotFoundMessage));
    }
    // With the name put back, the same file loads, so an earlier failure must not be remembered
    // for good.
    WebPDecoder::SetLibraryName(WebPDecoder::DefaultLibraryName);
    EXPECT_NE(WebPDecoder::Load(file), nullptr);
}

} // namespace
