#include "TextSupport.h"
#include "host/text/GlyphAtlas.h"

namespace Quillora::Testing {
namespace {

using GlyphAtlasTest = TextTest;

Host::GlyphKey Key(const Host::Font& font, char32_t c, int size) { return {font.Id(), size, font.GlyphIndex(c), false, false}; }

TEST_F(GlyphAtlasTest, GlyphsShownAgainAreNotRenderedAgain) {
    Host::GlyphAtlas atlas(256, 2);
    const Host::Font& latin = *Host::Fonts::Chain().front();
    for (char32_t c : U"hello world") atlas.Get(latin, Key(latin, c, 20));
    const auto rendered = atlas.RasterizedCount();
    EXPECT_EQ(rendered, 9u); // h e l o space w r d, and the final NUL (glyph 0)
    for (int round = 0; round < 3; ++round) {
        for (char32_t c : U"hello world") atlas.Get(latin, Key(latin, c, 20));
    }
    EXPECT_EQ(atlas.RasterizedCount(), rendered);
    EXPECT_EQ(atlas.PageCount(), 1);
    // Another size or style is another glyph.
    atlas.Get(latin, Key(latin, U'h', 21));
    auto bold = Key(latin, U'h', 20);
    bold.bold = true;
    atlas.Get(latin, bold);
    EXPECT_EQ(atlas.RasterizedCount(), rendered + 2);
}

TEST_F(GlyphAtlasTest, AFullAtlasClearsThePageUsedLeastRecently) {
    Host::GlyphAtlas atlas(128, 2);
    const Host::Font& latin = *Host::Fonts::Chain().front();
    const auto keep = Key(latin, U'M', 60);
    ASSERT_NE(atlas.Get(latin, keep), nullptr);
    const int keptPage = atlas.Get(latin, keep)->page;
    const std::u32string letters = U"ABCDEFGHIJKLNOPQRSTUVWXYZ";
    for (char32_t c : letters) {
        const auto* glyph = atlas.Get(latin, Key(latin, c, 60));
        ASSERT_NE(glyph, nullptr);
        EXPECT_LE(glyph->width, 128);
        ASSERT_NE(atlas.Get(latin, keep), nullptr); // used all along, so never the one cleared
    }
    EXPECT_EQ(atlas.PageCount(), 2);
    EXPECT_GT(atlas.EvictionCount(), 0u);
    const auto rendered = atlas.RasterizedCount();
    EXPECT_EQ(atlas.Get(latin, keep)->page, keptPage);
    EXPECT_EQ(atlas.RasterizedCount(), rendered);
    EXPECT_NE(atlas.PageGeneration(1 - keptPage), 0u);
}

TEST_F(GlyphAtlasTest, NoSizeTakesMoreThanACappedGlyph) {
    Host::GlyphAtlas atlas(512, 1);
    const Host::Font& latin = *Host::Fonts::Chain().front();
    const auto* glyph = atlas.Get(latin, Key(latin, U'W', 1000000));
    ASSERT_NE(glyph, nullptr);
    EXPECT_LE(glyph->width, Host::GlyphAtlas::MaxRasterSize * 3 / 2);
    EXPECT_LE(glyph->height, Host::GlyphAtlas::MaxRasterSize * 3 / 2);
}

} // namespace
} // namespace Quillora::Testing
