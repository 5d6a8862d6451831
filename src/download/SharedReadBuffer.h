#pragma once

#include <cstdint>

#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// The array a cached file is read into. Files of up to 4 MiB go into one process-wide array that
// only grows (in 1 MiB steps) and is reused by every later read while nobody holds it, so repeated
// reads allocate nothing; larger files, and reads made while the shared array is claimed, get an
// array of their own. `data` may be longer than `length`.
class SharedReadBuffer {
public:
    static constexpr std::int64_t MaxSharedLength = 4 * 1048576;
    static constexpr std::size_t GrowthStep = 1048576;

    // A negative length gives no data, length 0 and no claim.
    explicit SharedReadBuffer(std::int64_t length);
    ~SharedReadBuffer() { Dispose(); }
    SharedReadBuffer(const SharedReadBuffer&) = delete;
    SharedReadBuffer& operator=(const SharedReadBuffer&) = delete;

    // Gives the shared array back; does nothing for a buffer that holds no claim (so a second call
    // is harmless, and a buffer with an array of its own keeps it).
    void Dispose();

    ByteArray* data = nullptr;
    std::int32_t length = 0;
    bool ownsShared = false;

    // The shared array (null until the first read) and whether it is claimed; tests look at them.
    static const ByteArray* SharedArray();
    static bool SharedInUse();

private:
    ByteArray own;
};

} // namespace Quillora::Player
