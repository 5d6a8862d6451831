/*
 * Converts UTF-8, UTF-16 and UTF-32 bytes to UTF-8 strings, leaving UTF-8 checks and code point
 * encoding to the host helpers. The wider decoders assemble code units and append them one by one,
 * replacing what they cannot pair or complete, so bad input still gives a string.
 */
#include "resources/TextEncoding.h"

#include "host/core/ByteOrder.h"
#include "host/core/Utf.h"

namespace Quillora::Player::TextEncoding {
void AppendUtf8(std::string& out, char32_t c) { Host::Utf::AppendUtf8(out, c); }

std::string DecodeUtf8(const std::uint8_t* data, std::size_t size) { return Host::Utf::Sanitize(data, size); }

bool IsValidUtf8(const std::uint8_t* data, std::size_t size) { return Host::Utf::IsValid(data, size); }

namespace {
constexpr char32_t Replacement = Host::Utf::Replacement;
} // namespace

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
                    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            // Only the high surrogate has been consumed, so the unit after it is decoded in its
            // own right.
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
        auto c = static_cast<char32_t>(Host::ByteOrder::ReadU32LE(data + i));
        AppendUtf8(out, c);
    }
    // One to three bytes are left over and give a single replacement.
    if (i < size) AppendUtf8(out, Replacement);
    return out;
}

} // namespace Quillora::Player::TextEncoding
