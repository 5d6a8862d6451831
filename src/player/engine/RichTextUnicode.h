#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Utf.h"

// Text helpers shared by the rich-text parser, the line breaker and the modules that count text
// length: story text is UTF-8 in memory, but lengths, positions and per-character delays count
// UTF-16 code units. The conversions are the host's one codec (host/core/Utf.h).
namespace Quillora::Player::Unicode {

// Decodes UTF-8 into UTF-16 code units. Each maximal ill-formed sequence becomes one U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
// Appends UTF-16 code units as UTF-8. A lone surrogate becomes U+FFFD. Never reads past `units`.
void AppendUtf8(std::string& out, std::u16string_view units);
std::string ToUtf8(std::u16string_view units);
// Number of UTF-16 code units the UTF-8 text decodes to (without building the UTF-16 string).
int Utf16Length(std::string_view utf8);

using Host::Utf::IsHighSurrogate;
using Host::Utf::IsLowSurrogate;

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
