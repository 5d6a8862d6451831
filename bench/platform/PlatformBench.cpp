// The analytics queue and the crash metadata against plain baselines on the same bytes.
//   Add with its journal append <= 1.5x a bare write plus fdatasync of the same entry bytes
//   Get over a full queue: linear, <= 1.5x joining the same pre-rendered record texts
//   CrashMetadata.Set: no allocation
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/TestLoop.h"
#include "host/services/CrashReporter.h"
#include "host/storage/Storage.h"
#include "platform/AnalyticsJournal.h"
#include "platform/AnalyticsTracker.h"
#include "platform/CrashMetadata.h"
#include "resources/LocalDataStore.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora::Player;
using namespace Quillora::Player::Tellcore;

// The data folder of the runs: QUILLORA_BENCH_DIR, else the temporary folder (a real disk is
// what the flushes are measured on).
std::string BenchFolder() {
    static const std::string folder = [] {
        const char* dir = std::getenv("QUILLORA_BENCH_DIR");
        std::string path = dir ? dir : (std::filesystem::temp_directory_path() / "quillora-bench-platform").string();
        setenv(Host::Storage::DataDirVariable, path.c_str(), 1);
        Host::Storage::ResetPaths();
        std::filesystem::remove_all(LocalDataStore::GetDataFolder());
        return path;
    }();
    return folder;
}

std::shared_ptr<Data::MetricsAnalyticsData> TypicalMetric(int n) {
    auto m = std::make_shared<Data::MetricsAnalyticsData>();
    m->episode_id = 1;
    m->chapter_id = 7;
    m->key = "choice";
    m->value = "command_" + std::to_string(100000 + n % 1000);
    return m;
}

AnalyticsTracker::Settings NoServices() {
    AnalyticsTracker::Settings s;
    s.packageId = "com.quillora.bench";
    return s;
}

void AddWithJournal(benchmark::State& state) {
    BenchFolder();
    Host::TestLoop loop;
    AnalyticsTracker tracker(NoServices());
    std::vector<std::shared_ptr<Data::MetricsAnalyticsData>> records;
    for (int i = 0; i < 4096; ++i) records.push_back(TypicalMetric(i));
    std::size_t i = 0;
    for (auto _ : state) {
        tracker.Add(records[i++ % records.size()]);
        if (tracker.QueueSize() >= 1000) {  // below the file limit: no record is dropped
            state.PauseTiming();
            std::set<std::string> all;
            for (const auto& r : tracker.Queue()) all.insert(r->id);
            tracker.Remove(all);
            loop.StepSeconds(1.1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(AddWithJournal)->UseRealTime();

// The same entry bytes, written and flushed by hand.
void BareWriteAndFlush(benchmark::State& state) {
    BenchFolder();
    std::vector<std::uint8_t> entry;
    AnalyticsJournal::EncodeAdd(*TypicalMetric(1), entry);
    std::string path = LocalDataStore::GetPath("bare.journal");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::size_t written = 0;
    for (auto _ : state) {
        if (::write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size())) state.SkipWithError("write");
        if (::fdatasync(fd) != 0) state.SkipWithError("fdatasync");
        if ((written += entry.size()) > (1u << 20)) {
            state.PauseTiming();
            if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) state.SkipWithError("truncate");
            written = 0;
            state.ResumeTiming();
        }
    }
    ::close(fd);
}
BENCHMARK(BareWriteAndFlush)->UseRealTime();

// A queue of n records, all within one upload.
void QueueGet(benchmark::State& state) {
    BenchFolder();
    Host::TestLoop loop;
    std::filesystem::remove_all(LocalDataStore::GetDataFolder());
    AnalyticsTracker tracker(NoServices());
    for (int i = 0; i < state.range(0); ++i) tracker.Add(TypicalMetric(i));
    for (auto _ : state) benchmark::DoNotOptimize(tracker.Get());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(QueueGet)->RangeMultiplier(2)->Range(8, 96)->Complexity(benchmark::oN);

void JoinPrerendered(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < state.range(0); ++i) texts.push_back(TypicalMetric(i)->ToJson());
    for (auto _ : state) {
        std::string out = "{\"list\":[";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i) out.push_back(',');
            out += texts[i];
        }
        out += "]}";
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(JoinPrerendered)->RangeMultiplier(2)->Range(8, 96)->Complexity(benchmark::oN);

void CrashMetadataSet(benchmark::State& state) {
    Host::CrashReporter::SetPlatform(std::make_shared<Host::LocalCrashReporter>());
    const std::string screens[] = {"menu", "shop", "chapter_end", std::string(1500, 'x')};
    CrashMetadata::SetUi("warm");  // the key's slot exists
    std::size_t i = 0;
    Bench::AllocationScope scope;
    for (auto _ : state) CrashMetadata::SetUi(screens[i++ & 3]);
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
    Host::CrashReporter::SetPlatform(nullptr);
}
BENCHMARK(CrashMetadataSet);

} // namespace
