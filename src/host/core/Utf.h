#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The one UTF-8 / UTF-16 codec of the code base. Text is UTF-8 in memory; code that counts UTF-16
// code units (text lengths, typing positions) converts here. Malformed input never fails: each
// maximal ill-formed subsequence becomes U+FFFD, and so do lone surrogates.
namespace Host::Utf {

constexpr char32_t Replacement = 0xFFFD;

// Length of the well-formed UTF-8 sequence at data[i] (1 to 4), or 0 when it is ill-formed; then
// `consumed` is the length of its longest valid beginning (at least 1), the bytes one U+FFFD stands for.
std::size_t SequenceLength(const std::uint8_t* data, std::size_t size, std::size_t i, std::size_t& consumed);

// Calls sink(code point) for every code point of a UTF-8 text.
template <class Sink>
void ForEachCodePoint(std::string_view utf8, Sink&& sink) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        std::size_t consumed = 1;
        std::size_t length = SequenceLength(data, size, i, consumed);
        if (length == 0) {
            sink(Replacement);
            i += consumed;
            continue;
        }
        char32_t c = length == 1 ? data[i] : data[i] & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (data[i + k] & 0x3F);
        sink(c);
        i += length;
    }
}

// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
// Appends UTF-16 code units; a surrogate without its partner becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view units);

std::string ToUtf8(std::u16string_view units);
std::u16string ToUtf16(std::string_view utf8);
// The number of UTF-16 code units the text has (saturated to INT32_MAX).
int Utf16Length(std::string_view utf8);
// The text with every ill-formed sequence replaced.
std::string Sanitize(const std::uint8_t* data, std::size_t size);
bool IsValid(const std::uint8_t* data, std::size_t size);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace Host::Utf
