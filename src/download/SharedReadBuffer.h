#pragma once

#include <cstdint>
#include <functional>

#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// The array a cached file is read into. Files of up to 4 MiB go into one process-wide array that
// only grows (in 1 MiB steps) and is reused by every later read while nobody holds it, so repeated
// reads allocate nothing; larger files, and reads made while the shared array is claimed, get an
// array of their own, exactly as long as the file. `data` may be longer than `length`.
//
// An own array over 4 MiB that the receiver left in place (it is the receiver's only for the
// call) is kept as the spare for the next large read, up to 64 MiB, so that reading a large file
// again neither allocates nor clears memory.
class SharedReadBuffer {
public:
    static constexpr std::int64_t MaxSharedLength = 4 * 1048576;
    static constexpr std::size_t GrowthStep = 1048576;
    static constexpr std::size_t MaxSpareLength = 64 * 1048576;

    // A negative length gives no data, length 0 and no claim.
    explicit SharedReadBuffer(std::int64_t length);
    ~SharedReadBuffer();
    SharedReadBuffer(const SharedReadBuffer&) = delete;
    SharedReadBuffer& operator=(const SharedReadBuffer&) = delete;

    // Gives the shared array back; does nothing for a buffer that holds no claim (so a second call
    // is harmless, and a buffer with an array of its own keeps it).
    void Dispose();
    // An action that gives this buffer's claim back, safe to call at any time and any number of
    // times: once the claim has ended it does nothing, whoever holds the array by then.
    std::function<void()> Releaser() const;

    ByteArray* data = nullptr;
    std::int32_t length = 0;
    bool ownsShared = false;

    // The shared array (null until the first read) and whether it is claimed; tests look at them.
    static const ByteArray* SharedArray();
    static bool SharedInUse();

private:
    static void Release(std::uint64_t id);

    ByteArray own;
    std::uint64_t claim = 0;
};

} // namespace Quillora::Player
