#pragma once

#include <cstddef>

// How much memory a piece of code costs at its worst, for tests that bound what hostile input
// may take. One scope at a time.
namespace Quillora::Testing {

// The highest growth of heap bytes in use (all threads) while the scope lives. Exact under
// AddressSanitizer, which reports every allocation; elsewhere the growth of the resident set.
class HeapPeak {
public:
    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;
    std::size_t Bytes() const;

private:
    std::size_t residentStart = 0;  // without AddressSanitizer
};

constexpr std::size_t MiB = 1024 * 1024;

} // namespace Quillora::Testing
