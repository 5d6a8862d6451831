#pragma once

#include <cstdint>

// Counts heap allocations made through operator new in this process (linked into every benchmark).
// Use it to show that a steady-state frame allocates nothing:
//   Bench::AllocationScope scope;
//   for (auto _ : state) RunFrame();
//   state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
namespace Bench {

std::uint64_t AllocationCount();
std::uint64_t AllocatedBytes();

class AllocationScope {
public:
    AllocationScope() : count(AllocationCount()), bytes(AllocatedBytes()) {}
    std::uint64_t Allocations() const { return AllocationCount() - count; }
    std::uint64_t Bytes() const { return AllocatedBytes() - bytes; }
    double PerIteration(std::int64_t iterations) const {
        return iterations > 0 ? static_cast<double>(Allocations()) / static_cast<double>(iterations) : 0.0;
    }

private:
    std::uint64_t count;
    std::uint64_t bytes;
};

} // namespace Bench
