/*
 * Turns tagged text into glyphs placed in a rectangle. Shape picks a face for each character and
 * shapes runs at size 1, LayoutAt scales that to real sizes and breaks lines, and Place gives the
 * glyphs their positions. They must run in that order, since each reads what the one before
 * filled, and Place runs once per LayoutAt because it overwrites the lines' baselines. Best fit
 * repeats only the tag reading and LayoutAt for each size it tries.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Font.h"

namespace Host {

namespace {

std::uint64_t shapeCount = 0;

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
constexpr char32_t NoBreakSpace = 0xA0;

// Control characters take no room and have no glyph; line feeds end lines.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

const Font* FontFor(char32_t c, const Font* previous) {
    const auto& chain = Fonts::Chain();
    for (const auto& font : chain) {
        if (font->HasGlyph(c)) return font.get();
    }
    // Nothing has it: keep the neighbour's face so a mark stays in its cluster's run.
    return previous ? previous : chain.front().get();
}

// Slack in pixels for rounding in summed advances: a line measuring 100.0005 still fits a width of
// 100.
constexpr float Epsilon = 0.001f;

} // namespace

std::uint64_t TextLayout::ShapeCount() { return shapeCount; }

// Works at size 1 so that LayoutAt can multiply by any size. A run ends where face, bold, italic
// or size changes, or at a control character; a change of colour does not end it.
void TextLayout::Shape() {
    ++shapeCount;
    const std::size_t n = chars.size();
    codePoints.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = chars[i].codePoint;
        // A tab would otherwise count as a control character and take no room.
        codePoints[i] = c == U'\t' ? U' ' : c;
    }
    charFonts.assign(n, nullptr);
    emAdvance.assign(n, 0);
    clusterStart.assign(n, true);
    emGlyphs.clear();
    const Font* previous = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (IsControl(codePoints[i])) continue;
        previous = charFonts[i] = FontFor(codePoints[i], previous);
    }
    std::vector<ShapedGlyph> shaped;
    std::size_t start = 0;
    while (start < n) {
        if (!charFonts[start]) {
            ++start;
            continue;
        }
        const TextStyle& style = chars[start].style;
        std::size_t end = start + 1;
        while (end < n && charFonts[end] == charFonts[start] && chars[end].style.bold == style.bold &&
               chars[end].style.italic == style.italic && chars[end].style.size == style.size) {
            ++end;
        }
        const Font* font = charFonts[start];
        font->Shape(codePoints, start, end - start, 1.0f, shaped);
        // Only characters that a glyph names as its cluster become starts again, which keeps line
        // breaks from falling inside a cluster.
        for (std::size_t k = start; k < end; ++k) clusterStart[k] = false;
        const float boldExtra = style.bold ? Font::BoldExtra(1.0f) : 0.0f;
        for (const auto& g : shaped) {
            const int cluster = static_cast<int>(std::min<std::size_t>(g.cluster, n - 1));
            clusterStart[static_cast<std::size_t>(cluster)] = true;
            float& adv = emAdvance[static_cast<std::size_t>(cluster)];
            // The advance summed so far is this glyph's pen within its cluster, so it is read
            // before the next line adds to it: advances of 0.5 and 0.1 give pens 0 and 0.5.
            emGlyphs.push_back({font, g.glyph, cluster, adv, g.offsetX, g.offsetY});
            adv += g.advance + boldExtra;
        }
        start = end;
    }
}

// Needs Shape's results for the same characters. Each character scales by its own style's size;
// the size passed in is recorded as the font size and used for lines without any sized character.
// Only width is judged here, and Layout checks the height.
bool TextLayout::LayoutAt(const TextSettings& settings, int size, float maxWidth, bool wrap) {
    fontSize = size;
    const std::size_t n = chars.size();
    advance.resize(n);
    for (std::size_t i = 0; i < n; ++i) advance[i] = emAdvance[i] * static_cast<float>(chars[i].style.size);
    lines.clear();
    bool fits = true;
    const Font* latin = Fonts::Chain().front().get();

    // Needs i to be at least 1. In "a b" the break falls before b and not before the space, which
    // stays at the end of the upper line.
    auto canBreakBefore = [&](std::size_t i) {
        const char32_t prev = codePoints[i - 1], cur = codePoints[i];
        if (prev == NoBreakSpace || cur == NoBreakSpace || !clusterStart[i] || IsSpace(cur)) return false;
        return IsSpace(prev) || IsCjk(prev) || IsCjk(cur);
    };
    auto endLine = [&](std::size_t first, std::size_t end) {
        TextLine line;
        line.first = static_cast<int>(first);
        line.end = static_cast<int>(end);
        std::size_t visibleEnd = end;
        while (visibleEnd > first && (IsSpace(codePoints[visibleEnd - 1]) || IsControl(codePoints[visibleEnd - 1]))) --visibleEnd;
        int lineSize = 0;
        for (std::size_t i = first; i < visibleEnd; ++i) line.width += advance[i];
        // Spaces count here though not in the width, so a large trailing space still makes its
        // line taller.
        for (std::size_t i = first; i < end; ++i) {
            if (!IsControl(codePoints[i])) lineSize = std::max(lineSize, chars[i].style.size);
        }
        if (lineSize == 0) lineSize = size;
        line.height = latin->LineHeight(static_cast<float>(lineSize)) * settings.lineSpacing;
        line.baseline = latin->Ascender(static_cast<float>(lineSize)); // from the line's top, for now
        lines.push_back(line);
    };

    std::size_t lineStart = 0;
    std::size_t lastBreak = 0; // 0: none in this line
    float lineWidth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = codePoints[i];
        if (c == U'\n') {
            endLine(lineStart, i + 1);
            lineStart = i + 1;
            lastBreak = 0;
            lineWidth = 0;
            continue;
        }
        if (i > lineStart && canBreakBefore(i)) lastBreak = i;
        if (wrap && !IsSpace(c) && i > lineStart && lineWidth + advance[i] > maxWidth + Epsilon) {
            std::size_t breakAt = lastBreak > lineStart ? lastBreak : 0;
            if (breakAt == 0) {
                // A word wider than the line: split it before this character, or the nearest
                // earlier one that starts a cluster and touches no no-break space.
                fits = false;
                // k stays above lineStart, so a line keeps at least one character. If no place
                // qualifies, breakAt stays 0 and the line runs on past the edge.
                for (std::size_t k = i; k > lineStart; --k) {
                    if (clusterStart[k] && codePoints[k] != NoBreakSpace && codePoints[k - 1] != NoBreakSpace) {
                        breakAt = k;
                        break;
                    }
                }
            }
            if (breakAt > lineStart) {
                endLine(lineStart, breakAt);
                lineStart = breakAt;
                lastBreak = 0;
                lineWidth = 0;
                for (std::size_t k = breakAt; k < i; ++k) {
                    if (k > lineStart && canBreakBefore(k)) lastBreak = k;
                    lineWidth += advance[k];
                }
            }
        }
        lineWidth += advance[i];
    }
    // Empty text gets one empty line, and a final line feed opens one more. Testing lines.empty()
    // first keeps back() from being called on an empty string.
    if (lineStart < n || lines.empty() || codePoints.back() == U'\n') endLine(lineStart, n);

    width = 0;
    height = 0;
    for (const auto& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
        if (!wrap && line.width > maxWidth + Epsilon) fits = false;
    }
    return fits;
}

void TextLayout::Place(const TextSettings& settings, const Rect& rect) {
    const int anchor = static_cast<int>(settings.alignment);
    // The enum runs row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
    const int column = anchor % 3, row = anchor / 3;
    const float top = rect.YMax() - (row == 0 ? 0.0f : row == 1 ? (rect.height - height) * 0.5f : rect.height - height);
    // Where each character's pen is, for the glyphs of its cluster.
    std::vector<float> charX(chars.size(), 0);
    std::vector<float> charBaseline(chars.size(), 0);
    float lineTop = top;
    for (auto& line : lines) {
        const float free = rect.width - line.width;
        float x = rect.x + (column == 0 ? 0.0f : column == 1 ? free * 0.5f : free);
        // LayoutAt stored the distance down from the line's top; here it becomes a y position.
        line.baseline = lineTop - line.baseline;
        for (int i = line.first; i < line.end; ++i) {
            charX[static_cast<std::size_t>(i)] = x;
            charBaseline[static_cast<std::size_t>(i)] = line.baseline;
            x += advance[static_cast<std::size_t>(i)];
        }
        lineTop -= line.height;
    }
    glyphs.clear();
    glyphs.reserve(emGlyphs.size());
    for (const auto& g : emGlyphs) {
        const auto ci = static_cast<std::size_t>(g.cluster);
        if (IsSpace(codePoints[ci])) continue;
        const TextStyle& style = chars[ci].style;
        const float size = static_cast<float>(style.size);
        LaidGlyph laid;
        laid.font = g.font;
        // Images are rendered no larger than MaxRasterSize and scale makes up the rest: at twice
        // the limit, the key holds the limit and scale is 2.
        laid.key = {g.font->Id(), std::clamp(style.size, 1, GlyphAtlas::MaxRasterSize), g.glyph, style.bold, style.italic};
        laid.scale = size / static_cast<float>(laid.key.size);
        laid.x = charX[ci] + (g.penInCluster + g.offsetX) * size;
        laid.y = charBaseline[ci] + g.offsetY * size;
        laid.charIndex = g.cluster;
        glyphs.push_back(laid);
    }
}

bool TextLayout::Layout(std::string_view text, const TextSettings& settings, const Rect& rect) {
    chars.clear();
    glyphs.clear();
    lines.clear();
    width = height = 0;
    fontSize = settings.style.size;
    // Written this way, the test refuses a NaN width too. The old result is already gone by now.
    if (!(rect.width > 0) || !Fonts::EnsureLoaded()) return false;
    ReadTaggedText(text, settings.style, settings.richText, chars);
    Shape();
    if (settings.bestFit) {
        int lo = std::clamp(std::min(settings.minSize, settings.maxSize), 1, MaxTagSize);
        int hi = std::clamp(settings.maxSize, lo, MaxTagSize);
        auto fitsAt = [&](int size) {
            TextStyle base = settings.style;
            base.size = size;
            // Untagged characters take the tried size while size tags keep theirs. The code points
            // do not change, so Shape's arrays still match by index.
            ReadTaggedText(text, base, settings.richText, chars);
            return LayoutAt(settings, size, rect.width, settings.wrap) && height <= rect.height + Epsilon;
        };
        int best = lo;
        // A binary search, which relies on smaller sizes fitting whenever a larger one does. From
        // 10 to 40, with 28 the largest that fits, it tries 25, 33, 29, 27 and 28. If nothing
        // fits, best stays at the smallest size.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fitsAt(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // The last size tried may have failed, so lines, advances and characters are set again for
        // the best one.
        fitsAt(best);
    } else {
        LayoutAt(settings, std::clamp(settings.style.size, 1, MaxTagSize), rect.width, settings.wrap);
    }
    Place(settings, rect);
    return true;
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& settings) {
    TextSettings unwrapped = settings;
    unwrapped.wrap = false;
    unwrapped.bestFit = false;
    TextLayout layout;
    layout.Layout(text, unwrapped, {0, 0, std::numeric_limits<float>::max(), 0});
    return layout.Width();
}

float TextLayout::PreferredHeight(std::string_view text, const TextSettings& settings, float wrapWidth) {
    TextSettings s = settings;
    s.bestFit = false;
    s.wrap = wrapWidth > 0;
    TextLayout layout;
    layout.Layout(text, s, {0, 0, wrapWidth > 0 ? wrapWidth : std::numeric_limits<float>::max(), 0});
    return layout.Height();
}

// Asks the face directly without shaping, so the effect of neighbouring characters is not counted.
// Without fonts the result is 0.
float TextLayout::CharacterAdvance(char32_t codePoint, const TextStyle& style) {
    if (!Fonts::EnsureLoaded()) return 0;
    const Font* font = FontFor(codePoint, nullptr);
    const float size = static_cast<float>(std::clamp(style.size, 1, MaxTagSize));
    return font->Advance(font->GlyphIndex(codePoint), size) + (style.bold ? Font::BoldExtra(size) : 0.0f);
}

} // namespace Host
