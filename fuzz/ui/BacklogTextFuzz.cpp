// The backlog strips the formatting tags of the story's text and splits it into lines of a fixed
// length: whatever the bytes, the result is no longer than the text, every line is a piece of the
// stripped text no longer than the length, and the work stays linear in the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/BacklogUI.h"

using namespace Quillora::Player::UI;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int n = data[0] % 40; // 0 counts as 1
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string stripped = BacklogUI::StripTags(text);
    if (stripped.size() > text.size()) std::abort();

    std::vector<std::string_view> lines;
    DynamicVScrollText::SplitLines(stripped, n, lines);
    const char* begin = stripped.data();
    const char* end = begin + stripped.size();
    std::size_t total = 0;
    for (std::string_view line : lines) {
        if (line.empty() || line.data() < begin || line.data() + line.size() > end) std::abort();
        std::size_t characters = 0;
        for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
        if (characters > static_cast<std::size_t>(n < 1 ? 1 : n) || line.find('\n') != std::string_view::npos)
            std::abort();
        total += line.size();
    }
    if (total > stripped.size()) std::abort();
    return 0;
}
