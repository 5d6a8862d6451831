#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Character classes for the rich-text parser, the line breaker and the modules that look at story
// text, one UTF-16 code unit at a time. Conversions between UTF-8 and UTF-16 are the host's one
// codec (host/core/Utf.h).
namespace Quillora::Player::Unicode {

// The general-category classes the text code needs, for one UTF-16 code unit (surrogates are Other).
enum class CharClass : std::uint8_t {
    Other = 0,
    Letter = 1,      // Lu, Ll, Lt, Lm, Lo
    Digit = 2,       // Nd
    Number = 3,      // Nl, No
    Separator = 4,   // Zs, Zl, Zp
    Punctuation = 5, // Pc, Pd, Ps, Pe, Pi, Pf, Po
};
CharClass ClassOf(char16_t c);

inline bool IsLetterOrDigit(char16_t c) {
    CharClass k = ClassOf(c);
    return k == CharClass::Letter || k == CharClass::Digit;
}
inline bool IsPunctuation(char16_t c) { return ClassOf(c) == CharClass::Punctuation; }
inline bool IsSeparator(char16_t c) { return ClassOf(c) == CharClass::Separator; }
inline bool IsNumber(char16_t c) {
    CharClass k = ClassOf(c);
    return k == CharClass::Digit || k == CharClass::Number;
}
// A code point of the number categories (Nd, Nl, No): the class table above for the Basic
// Multilingual Plane, a list of the number blocks beyond it. The expression reader asks this too.
bool IsNumberCodePoint(char32_t cp);

} // namespace Quillora::Player::Unicode
