#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace Host {

class Font;

// What identifies one rendered glyph: the face, the whole pixel size and the glyph id, with the
// synthetic styles.
struct GlyphKey {
    int font = 0;
    int size = 0;
    std::uint32_t glyph = 0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const noexcept {
        std::uint64_t h = static_cast<std::uint64_t>(k.font) * 0x9E3779B97F4A7C15ull;
        h ^= (static_cast<std::uint64_t>(k.size) << 40) ^ (static_cast<std::uint64_t>(k.glyph) << 2) ^
             (k.bold ? 1u : 0u) ^ (k.italic ? 2u : 0u);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Where a glyph is in the atlas: its page, texture corners and pixel box relative to the pen.
// An empty glyph (a space) has no pixels and page -1.
struct AtlasGlyph {
    int page = -1;
    Vec2 uvMin{};
    Vec2 uvMax{};
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Rendered glyphs packed into single-channel texture pages in shelves (rows of the height of
// their tallest glyph). When every page is full the page used least recently is cleared and
// refilled; its generation changes so texts drawn from it know to look their glyphs up again.
// Glyphs are rendered at most MaxRasterSize pixels; larger text scales them up.
class GlyphAtlas {
public:
    static constexpr int MaxRasterSize = 256;
    static constexpr int DefaultPageSize = 1024;
    static constexpr int DefaultMaxPages = 4;

    explicit GlyphAtlas(int pageSize = DefaultPageSize, int maxPages = DefaultMaxPages);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The atlas every text mesh uses unless given another.
    static GlyphAtlas& Shared();

    // The glyph, rendered and packed on first use; null when it cannot be rendered or placed.
    // Marks its page used now.
    const AtlasGlyph* Get(const Font& font, const GlyphKey& key);
    // Uploads the pages changed since the last call.
    void Apply();
    // Drops every glyph and page.
    void Clear();

    int PageSize() const { return pageSize; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    const TexturePtr& PageTexture(int page) const { return pages[static_cast<std::size_t>(page)].texture; }
    std::uint32_t PageGeneration(int page) const { return pages[static_cast<std::size_t>(page)].generation; }
    // Glyphs rendered since the atlas was made, and pages cleared for new glyphs.
    std::uint64_t RasterizedCount() const { return rasterized; }
    std::uint64_t EvictionCount() const { return evictions; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Page {
        TexturePtr texture;
        std::vector<std::uint8_t> pixels; // rows bottom to top, as the texture keeps them
        std::vector<Shelf> shelves;
        int nextY = 0;
        std::uint64_t lastUse = 0;
        std::uint32_t generation = 0;
        bool dirty = false;
    };
    bool Place(Page& page, int w, int h, int& x, int& y);
    int NewOrEvictedPage();

    int pageSize;
    int maxPages;
    std::vector<Page> pages;
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs;
    std::uint64_t clock = 0;
    std::uint64_t rasterized = 0;
    std::uint64_t evictions = 0;
};

} // namespace Host
