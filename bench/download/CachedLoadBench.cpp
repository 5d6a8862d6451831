// A buffered load of a cached file of 300 KB, 3 MB and 8 MB against a direct read() into a buffer
// made beforehand; up to 4 MiB the shared read array makes a load allocation-free once it has
// grown.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "download/RemoteDataProvider.h"
#include "host/storage/Storage.h"
#include "support/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;
using Quillora::Player::ByteArray;
using Quillora::Player::RemoteDataProvider;
using Quillora::Player::ResourceProvider;

// A file already in the cache, with the provider that finds it by name and the path that
// BM_DirectRead opens itself.
struct CachedFile {
    std::shared_ptr<RemoteDataProvider> provider;
    std::string path;
};

CachedFile Make(std::size_t size) {
    std::string folder = (fs::temp_directory_path() / "quillora-bench-cached").string();
    std::string body(size, 'x');
    // The product is taken first, then shifted, and the cast keeps the low eight bits: i = 1 gives
    // 187. The bytes depend only on the position, so a size has the same hash and cache path in
    // every run.
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 2654435761u >> 13);
    auto hash = RemoteDataProvider::Md5Hex(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    // The name must match the one BM_LoadDataBufferedFrom asks for, such as file300000.
    RemoteDataProvider::Entry entry{"file" + std::to_string(size), hash, "", "", false, 0};
    auto provider = std::make_shared<RemoteDataProvider>(std::vector{entry}, false, folder, std::nullopt);
    // Puts the body where the provider looks for this entry, so a load finds it without a
    // download.
    Host::Storage::ReplaceFile(*provider->CachePath(entry), body);
    return {provider, *provider->CachePath(entry)};
}

void BM_LoadDataBufferedFrom(benchmark::State& state) {
    CachedFile file = Make(static_cast<std::size_t>(state.range(0)));
    const std::string name = "file" + std::to_string(state.range(0));
    std::int64_t bytes = 0;
    // Counts the length passed in and not the size of the array, which is shared between loads and
    // can be longer than this file.
    ResourceProvider::BufferedCallback onLoaded = [&](ByteArray* data, std::int32_t length, std::function<void()>) {
        benchmark::DoNotOptimize(data);
        bytes += length;
    };
    ResourceProvider::LoadDataBufferedFrom(file.provider, name, onLoaded); // grows the shared array
    Bench::AllocationScope scope;
    for (auto _ : state) ResourceProvider::LoadDataBufferedFrom(file.provider, name, onLoaded);
    state.counters["allocs/load"] = scope.PerIteration(state.iterations());
    state.SetBytesProcessed(bytes);
}
// The first two sizes are below the 4 MiB limit of the shared array and the last is above it, so
// both cases are measured.
BENCHMARK(BM_LoadDataBufferedFrom)->Arg(300 * 1000)->Arg(3 * 1000 * 1000)->Arg(8 * 1000 * 1000)->Unit(benchmark::kMicrosecond);

void BM_DirectRead(benchmark::State& state) {
    CachedFile file = Make(static_cast<std::size_t>(state.range(0)));
    // Made outside the loop, so the baseline pays for opening, reading and closing only.
    ByteArray buffer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        // A read may return fewer bytes than asked for, so it is repeated from where the last one
        // stopped. Zero (the end of the file) or an error ends the loop.
        while (total < buffer.size()) {
            ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectRead)->Arg(300 * 1000)->Arg(3 * 1000 * 1000)->Arg(8 * 1000 * 1000)->Unit(benchmark::kMicrosecond);

} // namespace
