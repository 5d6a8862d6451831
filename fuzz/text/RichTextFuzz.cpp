// Story text from files goes through the rich-text parser, the typewriter and the line breaker:
// none of them may read past the text or split a character, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "player/text/LineBreaker.h"
#include "host/core/Utf.h"
#include "player/text/RichText.h"

using namespace Quillora::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int width = data[0] % 24;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    RichText rich(text);
    const int visible = rich.VisibleLength();
    std::string plain = rich.PlainText();
    if (visible > 0 && Host::Utf::Utf16Length(plain) > visible) std::abort();
    for (int n = 0; n <= visible + 1; n += 1 + visible / 16) rich.TypewriterText(n);

    std::u16string wrapped = LineBreaker::Wrap(Host::Utf::ToUtf16(plain), width);
    for (std::size_t i = 0; i + 1 < wrapped.size(); ++i)
        if (Host::Utf::IsHighSurrogate(wrapped[i]) && wrapped[i + 1] == u'\n') std::abort();
    LineBreaker::Wrap(text, width);
    LineBreaker::IsCjkText(text);
    return 0;
}
