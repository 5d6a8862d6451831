// Story texts are downloaded: laying out any bytes as tagged text must stay within the text's
// characters and the atlas's pages, and cost time and memory in proportion to the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/text/Font.h"
#include "host/text/GlyphAtlas.h"
#include "host/text/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    if (!Host::Fonts::EnsureLoaded()) std::abort();
    static Host::GlyphAtlas atlas(256, 2);
    Host::TextSettings settings;
    settings.alignment = static_cast<Host::TextAnchor>(data[0] % 9);
    settings.wrap = (data[0] & 0x10) != 0;
    settings.bestFit = (data[0] & 0x20) != 0;
    settings.style.bold = (data[0] & 0x40) != 0;
    settings.style.size = 1 + data[1] % 64;
    const float width = static_cast<float>(data[2]) * 4.0f - 40.0f;
    std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    Host::TextLayout layout;
    layout.Layout(text, settings, {0, 0, width, 200});
    if (layout.Chars().size() > text.size()) std::abort();
    if (layout.Glyphs().size() > 4 * layout.Chars().size() + 4) std::abort();
    for (const auto& glyph : layout.Glyphs()) {
        if (glyph.key.size < 1 || glyph.key.size > Host::GlyphAtlas::MaxRasterSize) std::abort();
        atlas.Get(*glyph.font, glyph.key);
    }
    if (atlas.PageCount() > 2) std::abort();
    Host::TextLayout::PreferredWidth(text, settings);
    return 0;
}
