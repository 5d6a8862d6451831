#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Quillora::Player::TextEncoding {

// Appends one code point as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes bytes as UTF-8, replacing each invalid sequence (its longest valid beginning) by U+FFFD.
std::string DecodeUtf8(const std::uint8_t* data, std::size_t size);
// Decodes UTF-16 code units; unpaired surrogates and a dangling odd byte become U+FFFD.
std::string DecodeUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian);
// Decodes UTF-32 little-endian; invalid values and a dangling partial unit become U+FFFD.
std::string DecodeUtf32LE(const std::uint8_t* data, std::size_t size);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::uint8_t* data, std::size_t size);

} // namespace Quillora::Player::TextEncoding
