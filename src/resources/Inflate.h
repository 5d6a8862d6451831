#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Quillora::Player {

// Inflates a zlib stream (windowBits 15) or a raw deflate stream (-15) up to its end; later bytes
// are ignored. Nothing when the stream is corrupt, ends early or inflates to more than maxSize
// bytes. sizeHint, the size a header announces, sizes the first buffer only as far as the input
// can plausibly fill it; past that the buffer grows with the output, so a lying header costs
// no more than the data really inflates to.
std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input, int windowBits,
                                                 std::size_t sizeHint, std::size_t maxSize);

} // namespace Quillora::Player
