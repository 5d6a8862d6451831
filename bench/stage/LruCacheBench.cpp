// LruCache at capacity 32, full, at its worst hit: the keys are asked for in turn, so each one is
// the least recent entry when it is asked for, found at the end of a full scan and moved to the
// front. The baseline is a bare linear scan over 32 key/value pairs to the last pair. A hit should
// allocate nothing and cost at most 1.5 times the bare scan.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/stage/LruCache.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int Capacity = 32;

std::string KeyOf(int i) { return "atlas/characters/heroine_" + std::to_string(i) + ".json"; }

void BM_LruCacheGetHit(benchmark::State& state) {
    Quillora::Player::Scene2DNodes::LruCache<std::shared_ptr<int>> cache(Capacity);
    std::vector<std::string> keys;
    for (int i = 0; i < Capacity; ++i) {
        keys.push_back(KeyOf(i));
        cache.Add(keys.back(), std::make_shared<int>(i));
    }
    Bench::AllocationScope allocations;
    int k = 0;
    for (auto _ : state) {
        auto value = cache.Get(keys[k]);
        benchmark::DoNotOptimize(value);
        k = (k + 1) % Capacity;
    }
    state.counters["allocs/get"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_LruCacheGetHit);

void BM_BareScan32Pairs(benchmark::State& state) {
    std::vector<std::pair<std::string, std::shared_ptr<int>>> pairs;
    std::vector<std::string> keys;
    for (int i = 0; i < Capacity; ++i) {
        keys.push_back(KeyOf(i));
        pairs.emplace_back(keys.back(), std::make_shared<int>(i));
    }
    const std::string& last = keys.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pairs.data());
        std::shared_ptr<int> value;
        for (const auto& p : pairs)
            if (p.first == last) {
                value = p.second;
                break;
            }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_BareScan32Pairs);

} // namespace
