#include "resources/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace Quillora::Player {
namespace {

// Deflate expands at most about 1032 times; a hint beyond that is a lie.
constexpr std::size_t MaxDeflateRatio = 1032;
// Stored images and files seldom inflate beyond this ratio; a larger hint is trusted only as the
// output proves it.
constexpr std::size_t PlausibleRatio = 32;
constexpr std::size_t MinGrowth = 64 * 1024;

std::size_t Scaled(std::size_t size, std::size_t ratio) {
    return size > (SIZE_MAX - MinGrowth) / ratio ? SIZE_MAX : size * ratio + MinGrowth;
}

std::size_t PlusOne(std::size_t size) { return size == SIZE_MAX ? size : size + 1; }

} // namespace

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input, int windowBits,
                                                 std::size_t sizeHint, std::size_t maxSize) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::size_t produced = 0;
    bool ok = false;
    // Running out of memory is one more way the stream cannot be had.
    try {
        // One byte beyond the hint, so an output of exactly the announced size ends without growing.
        std::size_t first = std::min({sizeHint, maxSize, Scaled(input.size(), PlausibleRatio)});
        const std::size_t cap = PlusOne(std::min(maxSize, Scaled(input.size(), MaxDeflateRatio)));
        out.resize(std::min(PlusOne(first), cap));
        z.next_in = const_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), UINT32_MAX));
        for (;;) {
            if (produced == out.size()) {
                if (out.size() >= cap) break;
                out.resize(std::min(out.size() + std::max(out.size() / 2, MinGrowth), cap));
            }
            z.next_out = out.data() + produced;
            z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, UINT32_MAX));
            uInt before = z.avail_out;
            int result = inflate(&z, Z_NO_FLUSH);
            produced += before - z.avail_out;
            if (result == Z_STREAM_END) {
                ok = produced <= maxSize;
                break;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) break;
            if (result == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream ends early
            if (produced > maxSize) break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    out.resize(produced);
    return out;
}

} // namespace Quillora::Player
