/*
 * Measures how far memory use rises while a HeapPeak lives, by one of two means chosen at compile
 * time. With the sanitizer's hooks, OnAllocate and OnFree keep a running total and its maximum in
 * process-wide atomics, which the constructor zeroes, so a second scope would wipe the figures of
 * the first. Otherwise the constructor lowers the kernel's resident high-water mark and then notes
 * the present size, which Bytes subtracts from the mark.
 */
#include "support/PeakMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLORA_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORA_HEAP_HOOKS 1
#endif
#endif

#ifdef QUILLORA_HEAP_HOOKS
// The sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
}
#endif

namespace Quillora::Testing {
namespace {

#ifndef QUILLORA_HEAP_HOOKS
// A size in bytes from /proc/self/status: "VmHWM:" (the resident high-water mark) or "VmRSS:".
std::size_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // stoull skips the blanks after the field name and stops at the unit: "VmRSS:  2048 kB"
        // gives 2048 * 1024 = 2097152 bytes.
        if (line.rfind(field, 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(field.size()))) * 1024;
    }
    return 0;
}

// Sets the high-water mark back to the present resident size.
void ResetResidentHighWater() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
#endif

#ifdef QUILLORA_HEAP_HOOKS
std::atomic<bool> measuring{false};
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void OnAllocate(const volatile void*, std::size_t size) {
    if (!measuring.load(std::memory_order_relaxed)) return;
    long long now = live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long seen = peak.load();
    // A failed exchange loads the newer peak into seen, so the loop ends once this total is stored
    // or another thread has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void OnFree(const volatile void* pointer) {
    if (!measuring.load(std::memory_order_relaxed)) return;
    // Blocks allocated before the scope began are subtracted too, so live can fall below zero.
    live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}

// Initialised for its side effect: the hooks get registered, and measuring decides whether they
// count.
const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
#endif

} // namespace

HeapPeak::HeapPeak() {
#ifdef QUILLORA_HEAP_HOOKS
    live = 0;
    peak = 0;
    measuring = true;
#else
    ResetResidentHighWater();
    residentStart = StatusBytes("VmRSS:");
#endif
}

HeapPeak::~HeapPeak() {
#ifdef QUILLORA_HEAP_HOOKS
    measuring = false;
#endif
}

std::size_t HeapPeak::Bytes() const {
#ifdef QUILLORA_HEAP_HOOKS
    return static_cast<std::size_t>(std::max(peak.load(), 0ll));
#else
    std::size_t high = StatusBytes("VmHWM:");
    return high > residentStart ? high - residentStart : 0;
#endif
}

} // namespace Quillora::Testing
