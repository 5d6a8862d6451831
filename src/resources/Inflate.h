#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Quillora::Player {

// Bytes an inflate produced, in a buffer that is not zero-filled before the inflate writes it.
class InflatedBytes {
public:
    std::span<const std::uint8_t> Bytes() const { return {data.get(), size}; }
    std::size_t Size() const { return size; }

    // The buffer with room for n bytes, keeping the first `keep`; its other bytes are unset.
    void Reserve(std::size_t n, std::size_t keep);
    std::uint8_t* Data() { return data.get(); }
    std::size_t Capacity() const { return capacity; }
    void SetSize(std::size_t n) { size = n; }

private:
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0, capacity = 0;
};

// Inflates a zlib stream (windowBits 15) or a raw deflate stream (-15) up to its end; later bytes
// are ignored. Nothing when the stream is corrupt, ends early or inflates to more than maxSize
// bytes. sizeHint is the size a header announces: when the input can plausibly fill it, the
// stream is inflated in one pass into a buffer of that size; when the header lies (the stream
// needs more room, or the hint is implausible) it is inflated again in steps whose buffer grows
// with the output, so a lying header costs no more than the data really inflates to.
std::optional<InflatedBytes> InflateBytes(std::span<const std::uint8_t> input, int windowBits,
                                          std::size_t sizeHint, std::size_t maxSize);
// The same, into a byte array.
std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input, int windowBits,
                                                 std::size_t sizeHint, std::size_t maxSize);

// A raw deflate stream of input behind `prefix` bytes left for the caller's header, compressed at
// a level chosen for speed (saves written often, such as the backlog).
std::vector<std::uint8_t> DeflateRaw(std::span<const std::uint8_t> input, std::size_t prefix);

} // namespace Quillora::Player
