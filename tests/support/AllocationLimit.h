#pragma once

#include <cstddef>

// Makes operator new fail (std::bad_alloc) for any single request above a limit while the scope
// lives, so a test can show that code turns running out of memory into its null result without
// asking the machine for the memory. A binary that uses it routes operator new and delete
// through malloc and free. One scope at a time.
namespace Quillora::Testing {

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largestRequest);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

} // namespace Quillora::Testing
