#pragma once

#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace Host {

// The look of one character of a tagged text.
struct TextStyle {
    int size = 16;
    bool bold = false;
    bool italic = false;
    Color color{1, 1, 1, 1};
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledChar {
    char32_t codePoint = 0;
    TextStyle style;
};

// Reads a text with the formatting tags <b>, <i>, <size=N> and <color=#RRGGBB> or
// <color=#RRGGBBAA>, each closed by </b>, </i>, </size>, </color> (a closing tag ends the latest
// open tag of its kind). Anything else between angle brackets, a malformed tag and a closing tag
// with nothing open stay as text. Sizes are kept between 1 and MaxTagSize. Without richText every
// character is text. Replaces `out`.
constexpr int MaxTagSize = 4096;
void ReadTaggedText(std::string_view utf8, const TextStyle& base, bool richText, std::vector<StyledChar>& out);

} // namespace Host
