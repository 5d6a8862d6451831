/*
 * Validates UTF-8 and converts it to and from UTF-16. SequenceLength judges one sequence at a
 * time, and all reading of UTF-8 goes through it, directly or by ForEachCodePoint, so converting,
 * counting and sanitizing agree on what is malformed. Writing UTF-8 from code points ends in the
 * single code point AppendUtf8.
 */
#include "host/core/Utf.h"

namespace Host::Utf {

// Needs i < size, because the lead byte is read unchecked. The lead byte sets how many bytes must
// follow and the range allowed for the first of them.
std::size_t SequenceLength(const std::uint8_t* data, std::size_t size, std::size_t i, std::size_t& consumed) {
    std::uint8_t b = data[i];
    consumed = 1;
    if (b < 0x80) return 1;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0) lo = 0xA0; // no overlong forms
        if (b == 0xED) hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F; // nothing past U+10FFFF
    } else {
        // A stray continuation byte or an impossible lead byte is consumed alone.
        return 0;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < need; ++k, ++j) {
        // For E2 82 41 the third byte fails with consumed at 2: one U+FFFD covers E2 82, and 41 is
        // then read afresh as a letter. Text that ends too early takes the same path.
        if (j >= size || data[j] < lo || data[j] > hi) {
            consumed = j - i;
            return 0;
        }
        // The narrowed range holds for the second byte only.
        lo = 0x80;
        hi = 0xBF;
    }
    consumed = need + 1;
    return need + 1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = Replacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits give 3, the low six give 29.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf8(std::string& out, std::u16string_view units) {
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = units[i];
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(units[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, static_cast<char32_t>(c)); // a lone surrogate becomes U+FFFD there
        }
    }
}

std::string ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    AppendUtf8(out, units);
    return out;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t c) {
        if (c >= 0x10000) {
            // The reverse of the pairing in AppendUtf8: U+1F600 leaves 0xF600, split into D83D and
            // DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    });
    return out;
}

int Utf16Length(std::string_view utf8) {
    long long n = 0;
    // Malformed input counts as one unit per replacement, matching the length of ToUtf16's result.
    ForEachCodePoint(utf8, [&](char32_t c) { n += c >= 0x10000 ? 2 : 1; });
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

std::string Sanitize(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        std::size_t consumed = 1;
        std::size_t length = SequenceLength(data, size, i, consumed);
        if (length == 0) {
            AppendUtf8(out, Replacement);
            i += consumed;
        } else {
            // Well-formed bytes are copied as they are, without decoding.
            out.append(reinterpret_cast<const char*>(data + i), length);
            i += length;
        }
    }
    return out;
}

bool IsValid(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        std::size_t consumed = 1;
        std::size_t length = SequenceLength(data, size, i, consumed);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace Host::Utf
