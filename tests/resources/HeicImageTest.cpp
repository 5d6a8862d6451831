/*
 * Builds minimal HEIC files from nested boxes and checks that HeicImage recognises them by brand
 * and reads their size, while Load returns null even for a valid one. When the size is readable,
 * Load also logs an error; a broken file gives null without that line. BoxOf and Cat assemble the
 * boxes, and Heic wraps a property list in the ftyp, meta and mdat boxes.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "resources/HeicImage.h"
#include "resources/TextureLoaderFixtures.h"

namespace {

using Quillora::Player::HeicImage;
using namespace Quillora::Testing;

// The big-endian size includes the 8-byte head: 12 content bytes give a size of 20.
Bytes BoxOf(const char* type, const Bytes& contents) {
    Bytes b;
    PutBE(b, static_cast<std::uint32_t>(contents.size() + 8));
    Append(b, std::string(type, 4));
    Append(b, contents);
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) Append(b, p);
    return b;
}
Bytes Ispe(std::uint32_t w, std::uint32_t h) {
    Bytes c(4, 0);
    PutBE(c, w);
    PutBE(c, h);
    return BoxOf("ispe", c);
}
// meta holds 4 bytes of version and flags before its child boxes, and hdlr comes before iprp, so a
// reader has to step over both to reach ipco.
Bytes Heic(const Bytes& properties, const char* brand = "heic") {
    Bytes ftyp = BoxOf("ftyp", Cat({Bytes(brand, brand + 4), Bytes(4, 0), Bytes{'m', 'i', 'f', '1'}}));
    Bytes meta = BoxOf("meta", Cat({Bytes(4, 0), BoxOf("hdlr", Bytes(20, 0)), BoxOf("iprp", BoxOf("ipco", properties))}));
    return Cat({ftyp, meta, BoxOf("mdat", Bytes(16, 0))});
}

TEST(HeicImage, RecognisesTheBrands) {
    EXPECT_TRUE(HeicImage::IsHeic(Heic(Ispe(4, 3))));
    EXPECT_TRUE(HeicImage::IsHeic(Heic(Ispe(4, 3), "mif1")));
    // mif1 is still listed as a compatible brand here, so the leading brand decides.
    EXPECT_FALSE(HeicImage::IsHeic(Heic(Ispe(4, 3), "avif")));
    Bytes file = Heic(Ispe(4, 3));
    EXPECT_FALSE(HeicImage::IsHeic(Bytes(file.begin(), file.begin() + 11)));
}

TEST(HeicImage, ReadsTheSizeButNeverDecodes) {
    Bytes file = Heic(Cat({BoxOf("colr", Bytes(6, 0)), Ispe(4032, 3024)}));
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(HeicImage::ReadSize(file, w, h));
    EXPECT_EQ(w, 4032);
    EXPECT_EQ(h, 3024);
    Host::LogCapture log;
    EXPECT_EQ(HeicImage::Load(file), nullptr);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, HeicImage::NotSupportedMessage));
}

TEST(HeicImage, BrokenBoxesGiveNoSizeAndNoLogLine) {
    Bytes shortIspe = BoxOf("ispe", Bytes{0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}); // 11 content bytes
    Bytes tinyBox = Heic(Ispe(4, 3));
    // A box of size 4 inside ipco: smaller than its own head.
    Bytes tiny = Heic(Cat({Bytes{0, 0, 0, 4, 'f', 'r', 'e', 'e'}, Ispe(4, 3)}));
    Bytes oversized = Heic(Cat({Bytes{0, 0, 0x10, 0, 'f', 'r', 'e', 'e'}, Ispe(4, 3)}));
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"no ispe", Heic(BoxOf("colr", Bytes(6, 0)))},
        {"ispe of 11 bytes", Heic(shortIspe)},
        {"zero width", Heic(Ispe(0, 3))},
        {"box smaller than its head", tiny},
        {"box larger than its parent", oversized},
        {"meta of 4 bytes", Cat({BoxOf("ftyp", Bytes{'h', 'e', 'i', 'c'}), BoxOf("meta", Bytes(4, 0))})},
        {"cut inside meta", Bytes(tinyBox.begin(), tinyBox.begin() + 40)},
    };
    for (const Case& c : cases) {
        // Starting at -1 lets the check for 0 below prove that a failed ReadSize resets the width.
        std::int32_t w = -1, h = -1;
        EXPECT_FALSE(HeicImage::ReadSize(c.data, w, h)) << c.what;
        EXPECT_EQ(w, 0) << c.what;
        Host::LogCapture log;
        EXPECT_EQ(HeicImage::Load(c.data), nullptr);
        EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u) << c.what;
    }
}

} // namespace
