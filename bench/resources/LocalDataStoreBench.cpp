// Writing a local data file of 10 to 200 KB (compress, CRC, rotate the backup, replace the file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "host/storage/Storage.h"
#include "resources/LocalDataStore.h"
#include "support/AllocationCounter.h"

namespace {

using Quillora::Player::LocalDataStore;

// A fixed seed gives the same bytes on each run. The index comes from the high bits because the
// low bits of such a generator repeat quickly: the first x is 3554416254, x >> 16 is 54236, modulo
// 20 is 16, so the first byte is 'q'.
std::vector<std::uint8_t> SaveLikeData(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Text-like bytes: compressible but not trivially.
        data[i] = static_cast<std::uint8_t>('a' + (x >> 16) % 20);
    }
    return data;
}

void BM_LocalDataStoreWrite(benchmark::State& state) {
    // Benchmark may enter this function several times; the static initialiser sets the folder only
    // on the first.
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "quillora-bench-store").string();
        setenv(Host::Storage::DataDirVariable, dir.c_str(), 1);
        Host::Storage::ResetPaths();
        return dir;
    }();
    // The argument is in KB: 200 gives 204800 bytes.
    auto data = SaveLikeData(static_cast<std::size_t>(state.range(0)) * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(LocalDataStore::Write("bench/save.data", data));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_LocalDataStoreWrite)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
