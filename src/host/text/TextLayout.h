#pragma once

#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/text/GlyphAtlas.h"
#include "host/text/TextTags.h"

namespace Host {

class Font;

// Where the text block sits in its rectangle, and each line within the block's width.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextSettings {
    TextStyle style;                     // the look of untagged text; style.size is the font size
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;                // read formatting tags
    bool wrap = true;                    // wrap lines at the rectangle's width
    bool bestFit = false;                // the largest size in [minSize, maxSize] that fits
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;
};

// One glyph placed in the rectangle's space (y up): its pen on the baseline, the key of its
// rendered image and the factor from rendered to laid-out size.
struct LaidGlyph {
    const Font* font = nullptr;
    GlyphKey key;
    float x = 0;
    float y = 0;
    float scale = 1;
    int charIndex = 0; // the character (of Chars()) whose colour it takes
};

struct TextLine {
    int first = 0; // characters [first, end)
    int end = 0;
    float width = 0; // without trailing spaces
    float height = 0;
    float baseline = 0;
};

// Lays out a tagged text in a rectangle with the default font chain: code points take the first
// face that has them, each run of one face and style is shaped as a whole, lines break at spaces
// and next to CJK characters (never at U+00A0), a word wider than the line is split between
// characters. A rectangle of width 0 or less lays out nothing.
class TextLayout {
public:
    // Replaces the result; false when nothing could be laid out (no fonts, empty width).
    bool Layout(std::string_view text, const TextSettings& settings, const Rect& rect);

    const std::vector<StyledChar>& Chars() const { return chars; }
    const std::vector<LaidGlyph>& Glyphs() const { return glyphs; }
    const std::vector<TextLine>& Lines() const { return lines; }
    // The font size used (the best fit when that is on).
    int FontSize() const { return fontSize; }
    // The widest line and the height of all lines.
    float Width() const { return width; }
    float Height() const { return height; }

    // The width of the text on unwrapped lines at the settings' size, and its height wrapped at
    // a width (unwrapped when the width is 0 or less).
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    static float PreferredHeight(std::string_view text, const TextSettings& settings, float wrapWidth = 0);
    // The advance of one character alone.
    static float CharacterAdvance(char32_t codePoint, const TextStyle& style);

    // How many times texts were shaped (for tests of what reuses a layout).
    static std::uint64_t ShapeCount();

private:
    // Lays out at one base size; false when the text did not fit (for best fit).
    bool LayoutAt(const TextSettings& settings, int size, float maxWidth, bool wrap);
    void Shape();
    void Place(const TextSettings& settings, const Rect& rect);

    std::vector<StyledChar> chars;
    std::u32string codePoints;
    std::vector<const Font*> charFonts;
    std::vector<float> emAdvance;      // per character: advance per pixel of size
    std::vector<bool> clusterStart;
    struct EmGlyph {
        const Font* font;
        std::uint32_t glyph;
        int cluster;
        float penInCluster; // em, from the cluster's start
        float offsetX, offsetY;
    };
    std::vector<EmGlyph> emGlyphs;
    std::vector<float> advance; // per character at the current size
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    int fontSize = 0;
    float width = 0;
    float height = 0;
};

} // namespace Host
