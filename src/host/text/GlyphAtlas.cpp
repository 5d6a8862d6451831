/*
 * Renders glyphs on demand and packs them into texture pages. Get looks in the glyph map first; on
 * a miss it rasterizes, finds a shelf through Place or obtains a page from NewOrEvictedPage, and
 * writes into the page's memory copy. Textures change only in Apply, so it has to run after the
 * Get calls and before drawing. The clock advances with each Get and stamps the page used, which
 * decides the page to evict.
 */
#include "GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "Font.h"

namespace Host {

namespace {
constexpr int Padding = 1; // empty pixels around each glyph so bilinear sampling stays inside it
}

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages)
    : pageSize(std::clamp(pageSize, 64, Texture::DefaultMaxSize)), maxPages(std::max(1, maxPages)) {}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

// The clock and the counters run on; only pages and glyphs go.
void GlyphAtlas::Clear() {
    for (auto& page : pages) Texture::Destroy(page.texture);
    pages.clear();
    glyphs.clear();
}

bool GlyphAtlas::Place(Page& page, int w, int h, int& x, int& y) {
    // The first shelf tall enough (and not much taller) with room left; else a new shelf.
    for (auto& shelf : page.shelves) {
        // The height limits keep small glyphs from wasting tall shelves: a shelf of height 20
        // takes heights 10 to 20, while 9 fails because 18 < 20.
        if (h <= shelf.height && h * 2 >= shelf.height && shelf.x + w <= pageSize) {
            x = shelf.x;
            y = shelf.y;
            shelf.x += w;
            return true;
        }
    }
    if (page.nextY + h > pageSize || w > pageSize) return false;
    page.shelves.push_back({page.nextY, h, w});
    x = 0;
    y = page.nextY;
    page.nextY += h;
    return true;
}

// Returns the index of a page with free space, or -1 when its texture cannot be created.
int GlyphAtlas::NewOrEvictedPage() {
    if (static_cast<int>(pages.size()) < maxPages) {
        Page page;
        page.texture = Texture::Create(pageSize, pageSize, TextureFormat::Alpha8, false);
        if (!page.texture) return -1;
        page.texture->SetName("Glyph atlas");
        page.texture->SetWrapMode(TextureWrapMode::Clamp);
        page.pixels.assign(static_cast<std::size_t>(pageSize) * static_cast<std::size_t>(pageSize), 0);
        page.dirty = true;
        pages.push_back(std::move(page));
        return static_cast<int>(pages.size()) - 1;
    }
    auto oldest = std::min_element(pages.begin(), pages.end(),
                                   [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
    const int index = static_cast<int>(oldest - pages.begin());
    // Entries pointing at this page must go with its pixels, or later lookups would return corners
    // that now show other glyphs. The page keeps its index, so entries of other pages stay valid.
    std::erase_if(glyphs, [index](const auto& entry) { return entry.second.page == index; });
    std::fill(oldest->pixels.begin(), oldest->pixels.end(), 0);
    oldest->shelves.clear();
    oldest->nextY = 0;
    oldest->generation++;
    oldest->dirty = true;
    ++evictions;
    return index;
}

// The returned pointer survives later insertions, as unordered_map does not move its elements, but
// ends when its page is evicted or the atlas is cleared.
const AtlasGlyph* GlyphAtlas::Get(const Font& font, const GlyphKey& key) {
    ++clock;
    if (auto found = glyphs.find(key); found != glyphs.end()) {
        if (found->second.page >= 0) pages[static_cast<std::size_t>(found->second.page)].lastUse = clock;
        return &found->second;
    }
    GlyphBitmap bitmap;
    // A key of size 300 is rendered at 256, and the stored box is in pixels of that smaller size.
    const int size = std::clamp(key.size, 1, MaxRasterSize);
    if (!font.Rasterize(key.glyph, size, key.bold, key.italic, bitmap)) return nullptr;
    ++rasterized;
    AtlasGlyph glyph;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    // Blank glyphs are remembered too, with page -1, so they are not rendered again and take no
    // atlas space.
    if (bitmap.width == 0 || bitmap.height == 0) return &glyphs.emplace(key, glyph).first->second;
    const int w = bitmap.width + 2 * Padding;
    const int h = bitmap.height + 2 * Padding;
    // Checked before a page is requested, so a glyph too big for any page does not evict one in
    // vain.
    if (w > pageSize || h > pageSize) return nullptr;

    int pageIndex = -1, x = 0, y = 0;
    for (std::size_t i = 0; i < pages.size() && pageIndex < 0; ++i) {
        if (Place(pages[i], w, h, x, y)) pageIndex = static_cast<int>(i);
    }
    if (pageIndex < 0) {
        pageIndex = NewOrEvictedPage();
        if (pageIndex < 0 || !Place(pages[static_cast<std::size_t>(pageIndex)], w, h, x, y)) return nullptr;
    }
    Page& page = pages[static_cast<std::size_t>(pageIndex)];
    page.lastUse = clock;
    page.dirty = true;
    // The bitmap's rows run top to bottom, the page's bottom to top: its top row goes highest.
    for (int row = 0; row < bitmap.height; ++row) {
        // With y = 0 and 10 rows, row 0 goes to page row 10 and row 9 to page row 1; page row 0 is
        // padding.
        const int pageRow = y + Padding + (bitmap.height - 1 - row);
        std::memcpy(page.pixels.data() + static_cast<std::size_t>(pageRow) * pageSize + x + Padding,
                    bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width,
                    static_cast<std::size_t>(bitmap.width));
    }
    const float inv = 1.0f / static_cast<float>(pageSize);
    glyph.page = pageIndex;
    // The corners leave out the padding: at x = 0, a glyph 8 wide on a 1024 page spans 1/1024 to
    // 9/1024.
    glyph.uvMin = {static_cast<float>(x + Padding) * inv, static_cast<float>(y + Padding) * inv};
    glyph.uvMax = {static_cast<float>(x + Padding + bitmap.width) * inv, static_cast<float>(y + Padding + bitmap.height) * inv};
    return &glyphs.emplace(key, glyph).first->second;
}

void GlyphAtlas::Apply() {
    for (auto& page : pages) {
        if (!page.dirty) continue;
        // The whole page is sent, however few glyphs changed, so many Get calls before one Apply
        // cost a single upload per page.
        page.texture->LoadRawTextureData(std::span<const std::uint8_t>(page.pixels));
        page.texture->Apply(false);
        page.dirty = false;
    }
}

} // namespace Host
