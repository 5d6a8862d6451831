#include <numeric>

#include "TextSupport.h"

namespace Quillora::Testing {
namespace {

using FontTest = TextTest;

TEST(FontChainTest, MissingLatinFaceIsAClearErrorAndKeepsTheChain) {
    ASSERT_TRUE(Host::Fonts::EnsureLoaded());
    const auto before = Host::Fonts::Chain();
    Host::FontPaths paths;
    paths.latin = "/nonexistent/Missing.ttf";
    auto error = Host::Fonts::LoadDefault(paths);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("/nonexistent/Missing.ttf"), std::string::npos) << *error;
    EXPECT_EQ(Host::Fonts::Chain(), before);
    EXPECT_EQ(Host::Font::Load("/nonexistent/Missing.ttf"), nullptr);
}

TEST_F(FontTest, CodePointsFallBackFromLatinToCjk) {
    const auto& chain = Host::Fonts::Chain();
    ASSERT_GE(chain.size(), 2u) << "fonts-noto-cjk is missing";
    struct Case {
        char32_t codePoint;
        std::size_t face;
    } cases[] = {{U'A', 0}, {U'é', 0}, {0xA0, 0}, {U'Ж', 0}, {U'あ', 1}, {U'漢', 1}, {U'ア', 1}, {U'한', 1}, {0xFF01, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Host::Fonts::FontFor(c.codePoint), chain[c.face].get()) << std::hex << static_cast<unsigned>(c.codePoint);
    }
}

TEST_F(FontTest, ShapingAppliesKerningOfTheRun) {
    const Host::Font& latin = *Host::Fonts::Chain().front();
    std::vector<Host::ShapedGlyph> pair, single;
    const std::u32string text = U"AV";
    latin.Shape(text, 0, 2, 100, pair);
    ASSERT_EQ(pair.size(), 2u);
    float alone = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        latin.Shape(text, i, 1, 100, single);
        alone += single.at(0).advance;
    }
    EXPECT_LT(pair[0].advance + pair[1].advance, alone - 1);
    EXPECT_EQ(pair[1].cluster, 1u);
}

TEST_F(FontTest, SyntheticBoldThickensAndSlantLeans) {
    const Host::Font& latin = *Host::Fonts::Chain().front();
    const std::uint32_t glyph = latin.GlyphIndex(U'l');
    auto coverage = [](const Host::GlyphBitmap& b) { return std::accumulate(b.pixels.begin(), b.pixels.end(), 0L); };
    Host::GlyphBitmap regular, bold, italic;
    ASSERT_TRUE(latin.Rasterize(glyph, 48, false, false, regular));
    ASSERT_TRUE(latin.Rasterize(glyph, 48, true, false, bold));
    ASSERT_TRUE(latin.Rasterize(glyph, 48, false, true, italic));
    EXPECT_GT(coverage(bold), coverage(regular) * 5 / 4);
    EXPECT_GT(italic.width, regular.width + 4); // the top leans right over the stem's height
    EXPECT_EQ(italic.height, regular.height);
}

} // namespace
} // namespace Quillora::Testing
