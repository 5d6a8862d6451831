/*
 * Lets tests write expected bytes as short readable text and turn real bytes into text, so that a
 * failed comparison prints something legible.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quillora::Testing {

// "92 82 a2 'id'" -> bytes: hex pairs, and texts in single quotes taken as their bytes.
inline std::vector<std::uint8_t> Bytes(std::string_view spec) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < spec.size();) {
        char c = spec[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            // The text runs to the next quote and has no escapes, so it cannot contain a quote
            // itself.
            std::size_t end = spec.find('\'', i + 1);
            out.insert(out.end(), spec.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       spec.begin() + static_cast<std::ptrdiff_t>(end));
            i = end + 1;
        } else {
            out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(spec.substr(i, 2)), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

// Gives lower-case pairs split by single spaces: {0x92, 0x0a} becomes "92 0a", and an empty vector
// an empty string.
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += Digits[b >> 4];
        out += Digits[b & 0xf];
    }
    return out;
}

} // namespace Quillora::Testing
