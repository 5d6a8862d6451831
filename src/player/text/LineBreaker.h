#pragma once

#include <string>
#include <string_view>

namespace Quillora::Player {

// Line breaking for text without spaces (Japanese, Chinese): fixed-width lines in which certain
// characters never start a line. Widths and positions count UTF-16 code units.
class LineBreaker {
public:
    static constexpr char16_t ZeroWidthSpace = 0x200B;
    // Characters that may not start a line besides punctuation.
    static constexpr std::u16string_view NoLineStart = u"っ？！。、…：；）°ー〜";

    // Drops zero-width spaces and line breaks, turns "..." into "…" and inserts a line feed so that
    // no line holds more than `width` units. A surrogate pair is never split.
    static std::string Wrap(std::string_view text, int width);
    static std::u16string Wrap(std::u16string text, int width);
    // True when the text is mostly CJK (other letters < 2 × CJK ones; spaces, digits and
    // punctuation are not counted).
    static bool IsCjkText(std::string_view text);
    static bool IsCjkText(std::u16string_view text);
    static bool CanStartLine(char16_t c);
};

} // namespace Quillora::Player
