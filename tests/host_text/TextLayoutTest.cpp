#include <cmath>
#include <limits>

#include "TextSupport.h"

namespace Quillora::Testing {
namespace {

using TextLayoutTest = TextTest;
using Host::TextAnchor;
using Host::TextLayout;

float Preferred(const std::string& text, int size = 20) { return TextLayout::PreferredWidth(text, TextTest::Settings(size)); }

TEST_F(TextLayoutTest, WrapsAtSpacesAndBetweenCjkButNeverAtNoBreakSpace) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"latin", "hello world again", Preferred("hello world") + 0.5f, {"hello world ", "again"}},
        {"cjk", "日本語の文章です", Preferred("日本語") + 0.5f, {"日本語", "の文章", "です"}},
        {"no-break space", "a b\u00A0c", Preferred("a b") + 0.5f, {"a ", "b\u00A0c"}},
        {"fallback in one line", "Aあb日", Preferred("Aあb日") + 0.5f, {"Aあb日"}},
        {"latin then cjk", "ok日本", Preferred("ok日") + 0.5f, {"ok日", "本"}},
        {"line feed", "a\nb", 1000, {"a", "b"}},
        {"long word split", "abcdefgh", Preferred("abc") + 0.5f, {"abc", "def", "gh"}},
        {"spaces hang", "ab    cd", Preferred("ab") + 0.5f, {"ab    ", "cd"}},
        {"empty", "", 100, {""}},
    };
    for (const auto& c : cases) {
        TextLayout layout;
        ASSERT_TRUE(layout.Layout(c.text, Settings(), {0, 0, c.width, 1000})) << c.name;
        EXPECT_EQ(LineTexts(layout), c.lines) << c.name;
        for (const auto& line : layout.Lines()) EXPECT_LE(line.width, c.width) << c.name;
    }
}

TEST_F(TextLayoutTest, FallbackGlyphsShareTheLineAndItsBaseline) {
    TextLayout layout;
    ASSERT_TRUE(layout.Layout("Aあ", Settings(), {0, 0, 500, 100}));
    ASSERT_EQ(layout.Glyphs().size(), 2u);
    const auto& chain = Host::Fonts::Chain();
    EXPECT_EQ(layout.Glyphs()[0].font, chain[0].get());
    EXPECT_EQ(layout.Glyphs()[1].font, chain.at(1).get());
    EXPECT_EQ(layout.Glyphs()[0].y, layout.Glyphs()[1].y);
    EXPECT_NEAR(layout.Glyphs()[1].x, TextLayout::CharacterAdvance(U'A', Settings().style), 0.01f);
}

TEST_F(TextLayoutTest, ARectangleWithoutWidthLaysOutNothing) {
    for (float width : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        TextLayout layout;
        EXPECT_FALSE(layout.Layout("text", Settings(), {0, 0, width, 100}));
        EXPECT_TRUE(layout.Glyphs().empty());
        EXPECT_TRUE(layout.Lines().empty());
    }
}

TEST_F(TextLayoutTest, AlignsLinesAndTheBlockInTheRectangle) {
    const Host::Rect rect{10, 20, 200, 100};
    const float w = Preferred("ab");
    TextLayout probe;
    probe.Layout("ab", Settings(), rect);
    const float lineHeight = probe.Height();
    const float ascender = Host::Fonts::Chain().front()->Ascender(20);
    struct Case {
        TextAnchor anchor;
        float x;
        float baseline;
    } cases[] = {
        {TextAnchor::UpperLeft, 10, 120 - ascender},
        {TextAnchor::UpperCenter, 10 + (200 - w) / 2, 120 - ascender},
        {TextAnchor::MiddleRight, 210 - w, 120 - (100 - lineHeight) / 2 - ascender},
        {TextAnchor::LowerLeft, 10, 20 + lineHeight - ascender},
    };
    for (const auto& c : cases) {
        auto settings = Settings();
        settings.alignment = c.anchor;
        TextLayout layout;
        layout.Layout("ab", settings, rect);
        ASSERT_FALSE(layout.Glyphs().empty());
        EXPECT_NEAR(layout.Glyphs()[0].x, c.x, 0.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(layout.Lines()[0].baseline, c.baseline, 0.01f) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    struct Case {
        const char* name;
        std::string text;
        Host::Rect rect;
        int expectedMin, expectedMax; // the size found lies in this range
    } cases[] = {
        {"short text takes the maximum", "hi", {0, 0, 400, 200}, 40, 40},
        {"nothing fits: the minimum", "a very long text that cannot fit anywhere at all", {0, 0, 30, 10}, 10, 10},
        {"a wrapped paragraph", "the quick brown fox jumps over the lazy dog", {0, 0, 200, 80}, 11, 39},
    };
    for (const auto& c : cases) {
        auto settings = Settings();
        settings.bestFit = true;
        settings.minSize = 10;
        settings.maxSize = 40;
        TextLayout layout;
        ASSERT_TRUE(layout.Layout(c.text, settings, c.rect));
        const int size = layout.FontSize();
        EXPECT_GE(size, c.expectedMin) << c.name;
        EXPECT_LE(size, c.expectedMax) << c.name;
        if (size > 10 && size < 40) {
            // It fits, one size up does not.
            EXPECT_LE(layout.Height(), c.rect.height) << c.name;
            TextLayout bigger;
            bigger.Layout(c.text, Settings(size + 1), c.rect);
            EXPECT_GT(bigger.Height(), c.rect.height) << c.name;
        }
    }
}

TEST_F(TextLayoutTest, PreferredWidthAndCharacterAdvance) {
    const Host::TextStyle regular = Settings().style;
    Host::TextStyle bold = regular;
    bold.bold = true;
    const float a = TextLayout::CharacterAdvance(U'あ', regular);
    EXPECT_GT(a, 15.0f);
    struct Case {
        std::string text;
        float expected;
    } cases[] = {
        {"あああ", 3 * a},
        {"x", TextLayout::CharacterAdvance(U'x', regular)},
        {"<b>x</b>", TextLayout::CharacterAdvance(U'x', bold)},
        {"<size=40>x</size>", 2 * TextLayout::CharacterAdvance(U'x', regular)},
        {"<color=#00000000>xx</color>", 2 * TextLayout::CharacterAdvance(U'x', regular)},
        {"wide\nx", Preferred("wide")},
        {"x   ", TextLayout::CharacterAdvance(U'x', regular)},
    };
    for (const auto& c : cases) EXPECT_NEAR(Preferred(c.text), c.expected, 0.01f) << c.text;
    EXPECT_GT(TextLayout::CharacterAdvance(U'x', bold), TextLayout::CharacterAdvance(U'x', regular));
}

TEST_F(TextLayoutTest, ATypedTextKeepsEveryGlyphWhereTheWholeTextPutsIt) {
    const std::string full = "She said: <b>ここで</b> wait, <size=28>friend</size>!";
    // The typewriter's form: the first n characters, the rest in a transparent colour.
    const std::vector<std::string> typed = {
        "<color=#00000000>She said: <b>ここで</b> wait, <size=28>friend</size>!</color>",
        "She s<color=#00000000>aid: <b>ここで</b> wait, <size=28>friend</size>!</color>",
        "She said: <b>こ</b><color=#00000000><b>こで</b> wait, <size=28>friend</size>!</color>",
        "She said: <b>ここで</b> wait, <size=28>fri</size><color=#00000000><size=28>end</size>!</color>",
    };
    const Host::Rect rect{0, 0, 180, 200};
    TextLayout whole;
    whole.Layout(full, Settings(), rect);
    ASSERT_GT(whole.Lines().size(), 1u);
    for (const auto& text : typed) {
        TextLayout layout;
        layout.Layout(text, Settings(), rect);
        ASSERT_EQ(layout.Glyphs().size(), whole.Glyphs().size()) << text;
        for (std::size_t i = 0; i < whole.Glyphs().size(); ++i) {
            EXPECT_EQ(layout.Glyphs()[i].x, whole.Glyphs()[i].x) << text << " glyph " << i;
            EXPECT_EQ(layout.Glyphs()[i].y, whole.Glyphs()[i].y) << text << " glyph " << i;
        }
    }
}

TEST_F(TextLayoutTest, HugeSizesRenderAtTheCapAndScale) {
    TextLayout layout;
    layout.Layout("<size=4000>W</size>", Settings(), {0, 0, 100000, 100000});
    ASSERT_EQ(layout.Glyphs().size(), 1u);
    EXPECT_EQ(layout.Glyphs()[0].key.size, Host::GlyphAtlas::MaxRasterSize);
    EXPECT_FLOAT_EQ(layout.Glyphs()[0].scale, 4000.0f / Host::GlyphAtlas::MaxRasterSize);
}

} // namespace
} // namespace Quillora::Testing
