/*
 * Loads font files and turns text into positioned glyphs and glyph bitmaps. Each file is opened by
 * FreeType for outlines and by HarfBuzz for shaping and metrics; both use the face's own glyph
 * numbers, so an id from Shape can go straight to Rasterize. Metrics stay in font units and are
 * multiplied by size / unitsPerEm on request. The default chain is one process-wide list that
 * LoadDefault fills and FontFor searches in order.
 */
#include "Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "host/core/Log.h"

namespace Host {

namespace {

// Initialized on first use and kept for the whole process. A failed start is remembered as null,
// which makes each later Load return null.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Counts from 1, so no loaded face has the id 0 that a fresh Font or GlyphKey starts with.
int NextFontId() {
    static int next = 0;
    return ++next;
}

} // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    float unitsPerEm = 1000;
    float ascender = 0, descender = 0, lineGap = 0; // font units, descender positive

    // The null checks let Load return early at any step: whatever was created up to then is
    // released here, users before the objects they were built on.
    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
    }
};

FontPtr Font::Load(const std::string& path, int faceIndex) {
    FT_Library library = Library();
    if (!library || faceIndex < 0) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(library, path.c_str(), faceIndex, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    // Faces with bitmap strikes only are turned away, since Rasterize works on outlines.
    if (!FT_IS_SCALABLE(impl->face)) return nullptr;
    impl->blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!impl->blob) return nullptr;
    impl->hbFace = hb_face_create(impl->blob, static_cast<unsigned>(faceIndex));
    impl->hbFont = hb_font_create(impl->hbFace);
    impl->buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(impl->buffer)) return nullptr;
    impl->unitsPerEm = static_cast<float>(std::max(1u, hb_face_get_upem(impl->hbFace)));
    const int upem = static_cast<int>(impl->unitsPerEm);
    // With the scale equal to the units per em, HarfBuzz answers in font units. In a face of 2048
    // units an advance of 1024 at size 16 becomes 1024 * 16 / 2048 = 8 pixels.
    hb_font_set_scale(impl->hbFont, upem, upem);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(impl->hbFont, &extents);
    impl->ascender = static_cast<float>(extents.ascender);
    // HarfBuzz gives the descender as a negative number below the baseline; the sign is flipped so
    // that LineHeight can add it.
    impl->descender = static_cast<float>(-extents.descender);
    impl->lineGap = static_cast<float>(extents.line_gap);
    FontPtr font(new Font());
    font->impl = std::move(impl);
    font->id = NextFontId();
    font->path = path;
    return font;
}

Font::~Font() = default;

std::uint32_t Font::GlyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(impl->face, static_cast<FT_ULong>(codePoint));
}

float Font::Ascender(float size) const { return impl->ascender * size / impl->unitsPerEm; }
float Font::Descender(float size) const { return impl->descender * size / impl->unitsPerEm; }
float Font::LineHeight(float size) const {
    return (impl->ascender + impl->descender + impl->lineGap) * size / impl->unitsPerEm;
}

float Font::Advance(std::uint32_t glyph, float size) const {
    return static_cast<float>(hb_font_get_glyph_h_advance(impl->hbFont, glyph)) * size / impl->unitsPerEm;
}

// Reuses the font's single HarfBuzz buffer although the method is const, so two threads must not
// shape with the same font at once. An empty or out-of-range request leaves out empty.
void Font::Shape(std::u32string_view text, std::size_t start, std::size_t length, float size,
                 std::vector<ShapedGlyph>& out) const {
    out.clear();
    if (length == 0 || start + length > text.size()) return;
    hb_buffer_t* buffer = impl->buffer;
    hb_buffer_clear_contents(buffer);
    // Passing the whole text with a range lets letters just outside the range influence joining,
    // and makes cluster values index the whole text rather than the range.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(length));
    // Script and direction are taken from the characters themselves; shaping needs them set
    // beforehand.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(impl->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const float scale = size / impl->unitsPerEm;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        // After shaping, codepoint holds a glyph index and no longer a character.
        g.glyph = infos[i].codepoint;
        g.cluster = infos[i].cluster;
        g.advance = static_cast<float>(positions[i].x_advance) * scale;
        g.offsetX = static_cast<float>(positions[i].x_offset) * scale;
        g.offsetY = static_cast<float>(positions[i].y_offset) * scale;
        out.push_back(g);
    }
}

bool Font::Rasterize(std::uint32_t glyph, int pixelSize, bool bold, bool italic, GlyphBitmap& out) const {
    out = GlyphBitmap{};
    FT_Face face = impl->face;
    // Width 0 tells FreeType to use the same value as the height. The size stays set on the shared
    // face, so it is set anew on each call.
    if (pixelSize < 1 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    // FreeType measures outlines in 1/64 pixel: at 24 pixels BoldExtra is 1, so the strength is
    // 64. Styles must be applied before rendering, while the slot still holds an outline.
    if (bold) FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(BoldExtra(static_cast<float>(pixelSize)) * 64));
    if (italic) {
        // A 12 degree slant about the baseline.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        // The matrix is 16.16 fixed point: 0x366A / 0x10000 is about 0.2126, the tangent of 12
        // degrees, so a point 100 units above the baseline moves about 21 to the right.
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Rows in FreeType's bitmap lie pitch bytes apart, which may exceed the width; copying row
        // by row packs them tightly.
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        if (out.width > 0) std::memcpy(out.pixels.data() + static_cast<std::size_t>(row) * out.width, src, static_cast<std::size_t>(out.width));
    }
    return true;
}

// ---- Fonts ----

namespace {

std::vector<FontPtr>& ChainStorage() {
    static std::vector<FontPtr> chain;
    return chain;
}

} // namespace

std::optional<std::string> Fonts::LoadDefault(const FontPaths& paths) {
    FontPtr latin = Font::Load(paths.latin);
    if (!latin) {
        return "Default font not found: " + paths.latin + " (install the fonts-dejavu-core package)";
    }
    // Built aside and moved into place at the end, so the old chain stays in use until the new one
    // is complete.
    std::vector<FontPtr> chain{latin};
    for (const auto& path : paths.fallbacks) {
        if (auto font = Font::Load(path)) {
            chain.push_back(std::move(font));
        } else {
            Log::Warning("Fallback font not found: " + path + "; its characters show as boxes");
        }
    }
    ChainStorage() = std::move(chain);
    return std::nullopt;
}

// A failed load leaves the chain empty, so the next call tries again.
bool Fonts::EnsureLoaded() {
    if (IsLoaded()) return true;
    if (auto error = LoadDefault()) {
        Log::Error(*error);
        return false;
    }
    return true;
}

bool Fonts::IsLoaded() { return !ChainStorage().empty(); }
void Fonts::Reset() { ChainStorage().clear(); }
const std::vector<FontPtr>& Fonts::Chain() { return ChainStorage(); }

// The pointer is not an owning one: it lasts while the chain, or another FontPtr, holds the font.
const Font* Fonts::FontFor(char32_t codePoint) {
    const auto& chain = ChainStorage();
    if (chain.empty()) return nullptr;
    for (const auto& font : chain) {
        if (font->HasGlyph(codePoint)) return font.get();
    }
    return chain.front().get();
}

} // namespace Host
