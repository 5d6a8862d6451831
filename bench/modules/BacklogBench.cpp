// Saving a backlog of 1 MB of dialogue lines (compress, CRC, keep the backup, replace the file),
// the save a story makes at every block it finishes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/storage/Storage.h"
#include "player/modules/BacklogRecorder.h"
#include "resources/LocalDataStore.h"

namespace {

using namespace Quillora::Player;

// Lines of a few speakers made of common words, as a long episode's backlog reads.
std::string BacklogText(std::size_t size) {
    static const char* const speakers[] = {"Mara", "The ferryman", "Ivo", "Narrator"};
    static const char* const words[] = {"the", "rain", "harbour", "kept", "falling", "on", "old", "boats",
                                        "she", "waited", "for", "an", "answer", "lights", "morning", "post",
                                        "island", "counting", "hours", "until", "came", "back", "with", "a"};
    std::string text;
    std::uint32_t x = 12345;
    auto next = [&x](std::uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % n;
    };
    while (text.size() < size) {
        text += speakers[next(4)];
        text += BacklogRecorder::SpeakerSeparator;
        for (std::uint32_t w = 0, count = 6 + next(14); w < count; ++w) {
            if (w) text += ' ';
            text += words[next(24)];
        }
        text += ".\n";
    }
    return text;
}

void BM_BacklogSave(benchmark::State& state) {
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "quillora-bench-backlog").string();
        setenv(Host::Storage::DataDirVariable, dir.c_str(), 1);
        Host::Storage::ResetPaths();
        return dir;
    }();
    const std::string text = BacklogText(static_cast<std::size_t>(state.range(0)) * 1024);
    LocalDataStore::WriteText("bench-backlog", text);
    BacklogRecorder backlog;
    backlog.SetStorageKey("bench-backlog");
    for (auto _ : state) benchmark::DoNotOptimize(backlog.Save());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BacklogSave)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
