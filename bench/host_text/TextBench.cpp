// Shaping a line through Host::Font against bare HarfBuzz on the same face and text, a full
// layout of that line, and the atlas over many lines of one script.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <string>

#include "host/text/Font.h"
#include "host/text/GlyphAtlas.h"
#include "host/text/TextLayout.h"

namespace {

// Built on the first call and shared afterwards, so the benchmarks shape identical text. The
// phrase has 69 characters; three copies make 207, cut to exactly 200.
const std::u32string& Line() {
    static const std::u32string line = [] {
        std::u32string s;
        const std::u32string words = U"The quick brown fox jumps over the lazy dog while the story goes on. ";
        while (s.size() < 200) s += words;
        s.resize(200);
        return s;
    }();
    return line;
}

std::string LineUtf8() {
    std::string out;
    // One byte per character is valid UTF-8 here because the line is pure ASCII. Other characters
    // would need a real encoder.
    for (char32_t c : Line()) out += static_cast<char>(c);
    return out;
}

void BM_BareHbShape(benchmark::State& state) {
    hb_blob_t* blob = hb_blob_create_from_file(Host::FontPaths{}.latin.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    const auto& line = Line();
    for (auto _ : state) {
        // Shaping replaces the buffer's characters with glyphs, so it must be emptied before the
        // text is added again. Clearing also drops script, direction and language, which is why
        // they are guessed anew in each iteration.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()), static_cast<int>(line.size()), 0,
                            static_cast<int>(line.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
    }
    // Each HarfBuzz object holds a reference to the one it was created from, so these calls give
    // up the references taken here, newest first.
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}
BENCHMARK(BM_BareHbShape);

void BM_FontShape(benchmark::State& state) {
    if (!Host::Fonts::EnsureLoaded()) return state.SkipWithError("no default font");
    const Host::Font& font = *Host::Fonts::Chain().front();
    // Kept outside the loop so that its storage can be reused from one shaping to the next.
    std::vector<Host::ShapedGlyph> glyphs;
    for (auto _ : state) {
        font.Shape(Line(), 0, Line().size(), 20, glyphs);
        benchmark::DoNotOptimize(glyphs.data());
    }
}
BENCHMARK(BM_FontShape);

void BM_LayoutLine(benchmark::State& state) {
    if (!Host::Fonts::EnsureLoaded()) return state.SkipWithError("no default font");
    const std::string text = LineUtf8();
    Host::TextSettings settings;
    settings.style.size = 20;
    Host::TextLayout layout;
    for (auto _ : state) {
        layout.Layout(text, settings, {0, 0, 600, 400});
        benchmark::DoNotOptimize(layout.Glyphs().data());
    }
}
BENCHMARK(BM_LayoutLine);

// A thousand different lines of Latin text: the atlas keeps its pages and renders each glyph once.
void BM_AtlasThousandLines(benchmark::State& state) {
    if (!Host::Fonts::EnsureLoaded()) return state.SkipWithError("no default font");
    Host::GlyphAtlas atlas;
    Host::TextSettings settings;
    settings.style.size = 20;
    Host::TextLayout layout;
    std::string text = LineUtf8();
    for (auto _ : state) {
        for (int line = 0; line < 1000; ++line) {
            text[static_cast<std::size_t>(line % 200)] = static_cast<char>('a' + line % 26);
            layout.Layout(text, settings, {0, 0, 600, 400});
            for (const auto& glyph : layout.Glyphs()) atlas.Get(*glyph.font, glyph.key);
        }
    }
    // The atlas lives across all iterations, so both counters are totals for the run and not
    // figures per iteration.
    state.counters["pages"] = atlas.PageCount();
    state.counters["rasterized"] = static_cast<double>(atlas.RasterizedCount());
}
BENCHMARK(BM_AtlasThousandLines)->Iterations(3);

} // namespace
