#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Quillora::Player {

// Memory for the record objects of one read: a few large blocks handed out in order and given
// back together, so reading and freeing a chapter of records is a few allocations, not one per
// record. Records are made with std::allocate_shared on it, and each record's control block holds
// the arena: a record kept after the rest of its book is gone keeps the arena alive, never a
// dangling object. Freeing one record gives nothing back; the memory goes with the last record.
// Records are made by one reader on one thread; afterwards only the reference count is shared.
class RecordArena {
public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t alignment);

private:
    static constexpr std::size_t FirstBlock = 16 * 1024;
    static constexpr std::size_t LargestBlock = 1024 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* next = nullptr;
    std::size_t left = 0;
    std::size_t blockSize = FirstBlock;
};

// The allocator a record's allocate_shared is given; it holds its arena.
template <class T>
class RecordArenaAllocator {
public:
    using value_type = T;

    explicit RecordArenaAllocator(std::shared_ptr<RecordArena> arena) : arena(std::move(arena)) {}
    template <class U>
    RecordArenaAllocator(const RecordArenaAllocator<U>& other) : arena(other.arena) {}

    T* allocate(std::size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept {}

    template <class U>
    bool operator==(const RecordArenaAllocator<U>& other) const {
        return arena == other.arena;
    }

    std::shared_ptr<RecordArena> arena;
};

} // namespace Quillora::Player
