#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

class Font;
using FontPtr = std::shared_ptr<Font>;

// One glyph of a shaped run, in pixels at the size it was shaped for.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0; // index of the first code point of its cluster in the shaped text
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

// A coverage bitmap of one glyph (one byte a pixel, rows top to bottom) and where it sits
// relative to the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0; // from the pen to the bitmap's left edge
    int top = 0;  // from the baseline up to the bitmap's top edge
    std::vector<std::uint8_t> pixels;
};

// A font face read from a file: FreeType rasterizes it, HarfBuzz shapes with it. Shaping works
// in font units and scales linearly, so one face serves every size.
class Font {
public:
    // Null when the file cannot be read or holds no face at that index.
    static FontPtr Load(const std::string& path, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A number unique to this face in the process (part of glyph atlas keys).
    int Id() const { return id; }
    const std::string& Path() const { return path; }
    std::uint32_t GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

    // Vertical metrics in pixels at a size: ascender above the baseline, descender below it
    // (positive), and the distance from one baseline to the next.
    float Ascender(float size) const;
    float Descender(float size) const;
    float LineHeight(float size) const;
    float Advance(std::uint32_t glyph, float size) const;

    // Shapes text[start, start + length) with the whole text as context; clusters index text.
    void Shape(std::u32string_view text, std::size_t start, std::size_t length, float size,
               std::vector<ShapedGlyph>& out) const;

    // Renders a glyph at a whole pixel size, with synthetic bold (thicker strokes, a wider
    // advance: see BoldExtra) and slant. False when the face cannot render it.
    bool Rasterize(std::uint32_t glyph, int pixelSize, bool bold, bool italic, GlyphBitmap& out) const;
    // How much synthetic bold widens each advance at a size.
    static float BoldExtra(float size) { return size / 24.0f; }

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    int id = 0;
    std::string path;
};

// Where the default fonts are: the Latin face first, then the faces tried in order for code
// points it lacks.
struct FontPaths {
    std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<std::string> fallbacks = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
};

// The process-wide default font chain. The player loads it at start-up; without the Latin face
// it cannot draw text and reports that as an error.
class Fonts {
public:
    // Loads the chain. The error message when the Latin face is missing (nothing changes then);
    // a missing fallback face is logged as a warning and left out.
    static std::optional<std::string> LoadDefault(const FontPaths& paths = {});
    // Loads the default chain on first use; false when the Latin face is missing.
    static bool EnsureLoaded();
    static bool IsLoaded();
    static void Reset();
    // The chain, Latin face first (empty before loading).
    static const std::vector<FontPtr>& Chain();
    // The first face of the chain with a glyph for the code point; the Latin face when none has
    // one (it draws its missing-glyph box). Null before loading.
    static const Font* FontFor(char32_t codePoint);
};

} // namespace Host
