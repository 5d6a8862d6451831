#include "support/PeakMemory.h"

#include <atomic>
#include <cstdio>
#include <cstring>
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

// The resident high-water mark of this process in bytes, from /proc/self/status.
std::size_t ResidentHighWater() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
    }
    return 0;
}

std::size_t ResidentNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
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

#ifdef QUILLORA_HEAP_HOOKS
std::atomic<bool> measuring{false};
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void OnAllocate(const volatile void*, std::size_t size) {
    if (!measuring.load(std::memory_order_relaxed)) return;
    long long now = live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void OnFree(const volatile void* pointer) {
    if (!measuring.load(std::memory_order_relaxed)) return;
    live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}

const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
#endif

ResidentPeak* residentFallback = nullptr;

} // namespace

ResidentPeak::ResidentPeak() {
    ResetResidentHighWater();
    start = ResidentNow();
}

std::size_t ResidentPeak::Bytes() const {
    std::size_t high = ResidentHighWater();
    return high > start ? high - start : 0;
}

HeapPeak::HeapPeak() {
#ifdef QUILLORA_HEAP_HOOKS
    if (installed) {
        live = 0;
        peak = 0;
        measuring = true;
        return;
    }
#endif
    residentFallback = new ResidentPeak();
}

HeapPeak::~HeapPeak() {
#ifdef QUILLORA_HEAP_HOOKS
    measuring = false;
#endif
    delete residentFallback;
    residentFallback = nullptr;
}

std::size_t HeapPeak::Bytes() const {
    if (residentFallback) return residentFallback->Bytes();
#ifdef QUILLORA_HEAP_HOOKS
    return static_cast<std::size_t>(peak.load());
#else
    return 0;
#endif
}

} // namespace Quillora::Testing
