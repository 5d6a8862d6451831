#include "resources/RecordArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace Quillora::Player {

void* RecordArena::Allocate(std::size_t bytes, std::size_t alignment) {
    auto pad = [&](std::byte* at) {
        return static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(at) & (alignment - 1));
    };
    if (next == nullptr || pad(next) + bytes > left) {
        // Blocks grow to a megabyte; an object larger than the next block gets one of its own.
        const std::size_t size = std::max(blockSize, bytes + alignment);
        blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        next = blocks.back().get();
        left = size;
        blockSize = std::min(blockSize * 2, LargestBlock);
    }
    const std::size_t skip = pad(next);
    std::byte* at = next + skip;
    next = at + bytes;
    left -= skip + bytes;
    return at;
}

} // namespace Quillora::Player
