/*
 * Builds small TGA files byte by byte and checks what the decoder makes of them. A header comes
 * from the shared fixture helper, pixels or run-length packets are appended, and the result of
 * Load is read back pixel by pixel. Texture coordinates start at the bottom left whatever the
 * stored row order, and input that cannot be decoded must give null instead of a partly filled
 * texture. Recognition by IsTga is a separate question from loading, as the greyscale case shows.
 */
#include <gtest/gtest.h>

#include "resources/TgaDecoder.h"
#include "resources/TextureLoaderFixtures.h"

namespace {

using Host::Color32;
using Host::TextureFormat;
using Quillora::Player::TgaDecoder;
using namespace Quillora::Testing;

// Four BGRA pixels: stored row 0 is (1, 2), row 1 is (3, 4) with red = 10 x the number.
Bytes FourPixels32() {
    Bytes p;
    // Blue carries the pixel number and red ten times it, so a swap of the two channels shows as
    // well as a wrong position. Pixel 3 is the bytes 3, 0, 30, 200.
    for (std::uint8_t n = 1; n <= 4; ++n) Append(p, Bytes{static_cast<std::uint8_t>(n), 0, static_cast<std::uint8_t>(10 * n), 200});
    return p;
}

TEST(TgaDecoder, DecodesRawAndRunLengthFilesInBothRowOrders) {
    Bytes raw = MakeTgaHeader(2, 2, 2, 32, 0x00);
    Append(raw, FourPixels32());
    // The same image run-length encoded: one raw packet of 2, one run of 1, one raw packet of 1.
    Bytes rle = MakeTgaHeader(10, 2, 2, 32, 0x00);
    Bytes px = FourPixels32();
    rle.push_back(0x01);
    rle.insert(rle.end(), px.begin(), px.begin() + 8);
    rle.push_back(0x80);
    rle.insert(rle.end(), px.begin() + 8, px.begin() + 12);
    rle.push_back(0x00);
    rle.insert(rle.end(), px.begin() + 12, px.end());

    for (const Bytes* file : {&raw, &rle}) {
        for (std::uint8_t descriptor : {std::uint8_t{0x00}, std::uint8_t{0x20}}) {
            // The descriptor is byte 17, the last of the 18 header bytes. Patching a copy keeps
            // the pixel data identical, so a changed result can come from the row order alone.
            Bytes data = *file;
            data[17] = descriptor;
            auto t = TgaDecoder::Load(data);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Format(), TextureFormat::BGRA32);
            EXPECT_FALSE(t->IsReadable());
            // Stored first row is the bottom row unless the descriptor says top-to-bottom.
            Color32 bottomLeft = t->GetPixel(0, 0);
            EXPECT_EQ(bottomLeft, (Color32{descriptor ? std::uint8_t{30} : std::uint8_t{10}, 0,
                                           descriptor ? std::uint8_t{3} : std::uint8_t{1}, 200}));
            // Top right corner: with descriptor 0x00 the second stored row is on top, so this is
            // pixel 4 with red 40. With 0x20 the first stored row is on top, which gives pixel 2
            // and red 20.
            EXPECT_EQ(t->GetPixel(1, 1).r, descriptor ? 20 : 40);
        }
    }
}

TEST(TgaDecoder, RunLengthPacketsRepeatOrCopyPixels) {
    // 0x83 writes one pixel 4 times; 0x02 copies the next 3 pixels. 7 x 1 pixels, 24-bit.
    Bytes file = MakeTgaHeader(10, 7, 1, 24, 0);
    Append(file, Bytes{0x83, 1, 2, 3, 0x02, 10, 20, 30, 11, 21, 31, 12, 22, 32});
    auto t = TgaDecoder::Load(file);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Format(), TextureFormat::RGB24);
    // The stored bytes 1, 2, 3 are blue, green, red, so red reads as 3. A 24-bit file has no alpha
    // and reads as 255.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(t->GetPixel(x, 0), (Color32{3, 2, 1, 255}));
    EXPECT_EQ(t->GetPixel(4, 0), (Color32{30, 20, 10, 255}));
    EXPECT_EQ(t->GetPixel(6, 0), (Color32{32, 22, 12, 255}));
}

TEST(TgaDecoder, PixelsStartAfterTheImageId) {
    Bytes file = MakeTgaHeader(2, 1, 1, 24, 0, 5);
    // 18 header bytes and 5 id bytes put the first pixel at offset 23. A decoder that ignored the
    // id length would take its colour from the id.
    ASSERT_EQ(file.size(), 23u);
    Append(file, Bytes{7, 8, 9});
    auto t = TgaDecoder::Load(file);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{9, 8, 7, 255}));
}

TEST(TgaDecoder, RecognitionAndRefusals) {
    Bytes grey = MakeTgaHeader(3, 1, 1, 8, 0);
    grey.push_back(5);
    // Type 3 is uncompressed greyscale: the header is recognised as TGA although Load gives no
    // texture for it.
    EXPECT_TRUE(TgaDecoder::IsTga(grey));
    EXPECT_EQ(TgaDecoder::Load(grey), nullptr);

    Bytes mapped = MakeTgaHeader(1, 1, 1, 24, 0);
    mapped[1] = 1; // colour map present
    EXPECT_FALSE(TgaDecoder::IsTga(mapped));
    Bytes depth16 = MakeTgaHeader(2, 1, 1, 16, 0);
    EXPECT_FALSE(TgaDecoder::IsTga(depth16));
    // One byte short of a full header, so there is no descriptor byte to read.
    EXPECT_FALSE(TgaDecoder::IsTga(Bytes(17, 0)));
}

TEST(TgaDecoder, TruncatedAndCraftedFilesGiveNull) {
    auto withPixels = [](Bytes header, const Bytes& pixels) {
        Append(header, pixels);
        return header;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    // Each entry breaks one bound. The 2 x 2 image needs 16 bytes and gets 15. Packet 0x82 repeats
    // 3 pixels into an image of 2, and 0x02 copies 3 with all 9 bytes present, so there just the
    // image size can stop it. Packet 0x01 needs 6 bytes and finds 3.
    const Case cases[] = {
        {"raw pixels end early", withPixels(MakeTgaHeader(2, 2, 2, 32, 0), Bytes(15, 1))},
        {"image id past the end", MakeTgaHeader(2, 1, 1, 24, 0, 0) /* id length patched below */},
        {"run past the image", withPixels(MakeTgaHeader(10, 2, 1, 24, 0), Bytes{0x82, 1, 2, 3})},
        {"raw packet past the image", withPixels(MakeTgaHeader(10, 2, 1, 24, 0), Bytes{0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"raw packet past the data", withPixels(MakeTgaHeader(10, 2, 1, 24, 0), Bytes{0x01, 1, 2, 3})},
        {"run pixel past the data", withPixels(MakeTgaHeader(10, 2, 1, 24, 0), Bytes{0x81, 1})},
        {"packets end early", withPixels(MakeTgaHeader(10, 4, 1, 24, 0), Bytes{0x81, 1, 2, 3})},
        {"zero width", withPixels(MakeTgaHeader(2, 0, 1, 24, 0), Bytes(3, 1))},
        {"65535 x 65535 without the pixels", MakeTgaHeader(10, 65535, 65535, 32, 0)},
    };
    for (const Case& c : cases) {
        Bytes data = c.data;
        // The file ends after its 18 header bytes, so an id of 200 bytes would put the pixels at
        // offset 218.
        if (std::string(c.what) == "image id past the end") data[0] = 200;
        EXPECT_EQ(TgaDecoder::Load(data), nullptr) << c.what;
    }
}

} // namespace
