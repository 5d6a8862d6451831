// Story lines are downloaded: a line goes through the dialogue box's path (the typewriter forms
// of its rich text, or the Japanese wrap of its plain text) into the host's layout. Any bytes must
// lay out within their characters, and cost time and memory in proportion to the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/text/Font.h"
#include "host/text/TextLayout.h"
#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"

namespace {

void Lay(std::string_view text, const Host::TextSettings& settings, float width) {
    Host::TextLayout layout;
    layout.Layout(text, settings, {0, 0, width, 300});
    if (layout.Chars().size() > text.size()) std::abort();
    if (layout.Glyphs().size() > 4 * layout.Chars().size() + 4) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    if (!Host::Fonts::EnsureLoaded()) std::abort();
    Host::TextSettings settings;
    settings.style.size = 8 + data[0] % 40;
    settings.bestFit = (data[0] & 0x40) != 0;
    const bool japanese = (data[0] & 0x80) != 0;
    const float width = static_cast<float>(data[1]) * 4.0f - 40.0f;
    std::string_view line(reinterpret_cast<const char*>(data + 2), size - 2);

    Quillora::Player::RichText rich(line);
    if (japanese) {
        settings.richText = false;
        const std::string wrapped = Quillora::Player::LineBreaker::Wrap(rich.PlainText(), 18);
        Lay(wrapped, settings, width);
        return 0;
    }
    // The frames a typewriter shows: nothing, one character, half, all, beyond.
    const int visible = rich.VisibleLength();
    for (int n : {0, 1, visible / 2, visible, visible + 1}) {
        const std::string& typed = rich.TypewriterText(n);
        Lay(typed, settings, width);
    }
    return 0;
}
