#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/core/ByteOrder.h"

// Bounds-checked integer reads shared by the image decoders. Each returns 0 when the value would
// reach past the data, so callers check the length first where a 0 would be taken as valid.
namespace Quillora::Player::ImageBytes {

using Bytes = std::span<const std::uint8_t>;

inline bool Has(Bytes data, std::size_t offset, std::size_t count) {
    return offset <= data.size() && count <= data.size() - offset;
}
inline std::uint32_t U16LE(Bytes d, std::size_t o) { return Has(d, o, 2) ? Host::ByteOrder::ReadU16LE(&d[o]) : 0; }
inline std::uint32_t U16BE(Bytes d, std::size_t o) {
    return Has(d, o, 2) ? static_cast<std::uint32_t>(d[o] << 8 | d[o + 1]) : 0;
}
inline std::uint32_t U32LE(Bytes d, std::size_t o) { return Has(d, o, 4) ? Host::ByteOrder::ReadU32LE(&d[o]) : 0; }
inline std::uint32_t U32BE(Bytes d, std::size_t o) {
    return Has(d, o, 4) ? static_cast<std::uint32_t>(d[o]) << 24 | static_cast<std::uint32_t>(d[o + 1]) << 16 |
                              static_cast<std::uint32_t>(d[o + 2]) << 8 | static_cast<std::uint32_t>(d[o + 3])
                        : 0;
}
inline bool Matches(Bytes d, std::size_t o, const char* text, std::size_t count) {
    if (!Has(d, o, count)) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (d[o + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

} // namespace Quillora::Player::ImageBytes
