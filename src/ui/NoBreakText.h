#pragma once

#include <string>
#include <string_view>

namespace Quillora::Player::UI {

// A text whose spaces never break a line: every space becomes a no-break space (U+00A0).
struct NoBreakText {
    static std::string Apply(std::string_view text) {
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            if (c == ' ') out += "\xC2\xA0";
            else out += c;
        }
        return out;
    }
};

} // namespace Quillora::Player::UI
