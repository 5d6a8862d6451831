/*
 * Replaces the global operator new and delete for the whole binary. The nothrow forms of new call
 * Allocate directly, while the throwing forms go through AllocateOrThrow, which turns a null
 * result into std::bad_alloc. Both read one shared limit, which an AllocationLimit object lowers
 * for its lifetime.
 */
#include "support/AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace Quillora::Testing {
namespace {

// Atomic because any thread may allocate while a test changes it. It is initialised at compile
// time, so allocations made during static initialisation already see SIZE_MAX.
std::atomic<std::size_t> limit{SIZE_MAX};

void* Allocate(std::size_t size, std::size_t alignment) {
    // The limit applies to one request and not to a running total: with a limit of 1000, requests
    // of 1000 bytes pass and one of 1001 fails.
    if (size > limit.load(std::memory_order_relaxed)) return nullptr;
    // malloc(0) may return null, which the throwing forms would take for a failure.
    if (size == 0) size = 1;
    void* p = nullptr;
    // The plain forms pass alignment 0 and so end up here.
    if (alignment <= alignof(std::max_align_t)) p = std::malloc(size);
    else if (::posix_memalign(&p, alignment, size) != 0) p = nullptr;
    return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = Allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

} // namespace

AllocationLimit::AllocationLimit(std::size_t largestRequest) { limit = largestRequest; }
// Goes back to no limit, not to the previous value, so an inner scope would also lift the outer
// one.
AllocationLimit::~AllocationLimit() { limit = SIZE_MAX; }

} // namespace Quillora::Testing

using Quillora::Testing::Allocate;
using Quillora::Testing::AllocateOrThrow;

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
// One free fits every form, because memory from posix_memalign is released the same way as memory
// from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
