#include "resources/TextEncoding.h"

namespace Quillora::Player::TextEncoding {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Length of the well-formed UTF-8 sequence starting at data[i], or 0 when it is not well-formed;
// `consumed` receives the length of its longest valid beginning (at least 1).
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
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < need; ++k, ++j) {
        if (j >= size || data[j] < lo || data[j] > hi) {
            consumed = j - i;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
    }
    consumed = need + 1;
    return need + 1;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = Replacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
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

std::string DecodeUtf8(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        std::size_t consumed;
        std::size_t len = SequenceLength(data, size, i, consumed);
        if (len == 0) {
            AppendUtf8(out, Replacement);
            i += consumed;
        } else {
            out.append(reinterpret_cast<const char*>(data + i), len);
            i += len;
        }
    }
    return out;
}

bool IsValidUtf8(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        std::size_t consumed;
        std::size_t len = SequenceLength(data, size, i, consumed);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string DecodeUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian) {
    std::string out;
    out.reserve(size);
    auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? (char32_t(data[i]) << 8) | data[i + 1] : (char32_t(data[i + 1]) << 8) | data[i];
    };
    std::size_t i = 0;
    while (i + 1 < size) {
        char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < size) {
                char32_t low = unit(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    i += 2;
                    AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, u);  // a lone low surrogate becomes U+FFFD there
        }
    }
    if (i < size) AppendUtf8(out, Replacement);
    return out;
}

std::string DecodeUtf32LE(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    for (; i + 3 < size; i += 4) {
        char32_t c = char32_t(data[i]) | (char32_t(data[i + 1]) << 8) | (char32_t(data[i + 2]) << 16) |
                     (char32_t(data[i + 3]) << 24);
        AppendUtf8(out, c);
    }
    if (i < size) AppendUtf8(out, Replacement);
    return out;
}

} // namespace Quillora::Player::TextEncoding
