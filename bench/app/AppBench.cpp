// The local save store against the bare local data store, the manifest reader against the XML
// library's own parse of the same text, and the per-frame tick of the save store.
//   LocalSaveStore.Write of a typical save (200 variables) <= 2x LocalDataStore.Write of its image
//   ParseManifest of 5 000 assets <= 1.5x the library's parse
//   Tick with nothing due: 0 allocations
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "app/AppRecords.h"
#include "app/ContentManifest.h"
#include "app/LocalSaveStore.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/storage/Storage.h"
#include "player/engine/Engine.h"
#include "resources/LocalDataStore.h"
#include "SaveBenchSupport.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora::Player;
using namespace Quillora::Player::Tellcore;

using Bench::EngineHost;
using Bench::TypicalSave;
using Bench::TypicalVariables;
using Bench::UseBenchFolder;

// Measures a whole write by the store. The engine host is built first and the engine's variable
// map is filled from the same 200 variables as the save, all before the loop, so none of that
// setup is timed. The host is also declared before the store and so outlives it.
void BM_LocalSaveStoreWrite(benchmark::State& state) {
    UseBenchFolder();
    EngineHost host;
    auto vars = TypicalVariables();
    Engine::Variables() = Engine::VariableMap(vars.begin(), vars.end());
    LocalSaveStore store;
    store.Load("user", "bench");
    // Set after Load, so the loop writes the typical save and not something an earlier run left in
    // the folder, which UseBenchFolder does not empty.
    store.SetSaveData(TypicalSave());
    for (auto _ : state) store.Write();
}
BENCHMARK(BM_LocalSaveStoreWrite)->Unit(benchmark::kMicrosecond);

void BM_LocalDataStoreWriteOfTheSameImage(benchmark::State& state) {
    UseBenchFolder();
    Data::LocalSaveData record;
    record.userId = "user";
    record.data = TypicalSave();
    // The record is turned into bytes once, outside the loop, so only the data store's write is
    // timed.
    ByteArray image = *WriteRecordImage(record);
    for (auto _ : state) benchmark::DoNotOptimize(LocalDataStore::Write("bench/base.data", image));
    state.counters["image bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_LocalDataStoreWriteOfTheSameImage)->Unit(benchmark::kMicrosecond);

// Builds a manifest with exactly the given number of assets. A full episode takes 50 of its own
// and 10 chapters of 40, so 450 in all. For 5000, eleven episodes take 4950 and the twelfth takes
// the last 50 and gets no chapters.
std::string ManifestOf(int assets) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<manifest data=\"drama.dat\"><episodes>";
    int n = 0;
    // The episode number has no limit of its own. The loop ends because an episode is begun only
    // while assets are left, and then takes at least one.
    for (int e = 0; n < assets; ++e) {
        text += "<episode><assets>";
        for (int i = 0; i < 50 && n < assets; ++i, ++n) {
            // The product needs 64 bits, as it passes the 32-bit range from n = 5 on. It differs
            // for each n, and the suffix differs from the one used in chapters, so no two assets
            // share a hash.
            text += "<asset hash=\"" + std::to_string(1000000007ull * n) + "abcdef0123456789\" path=\"episode" +
                    std::to_string(e) + "/media/file_" + std::to_string(n) + ".png\"/>";
        }
        text += "</assets><chapters>";
        for (int c = 0; c < 10 && n < assets; ++c) {
            text += "<chapter path=\"ep" + std::to_string(e) + "/c" + std::to_string(c) + ".dat\" canvas=\"ep" +
                    std::to_string(e) + "/c" + std::to_string(c) + ".canvas\"><assets>";
            for (int i = 0; i < 40 && n < assets; ++i, ++n) {
                // The chapter number starts again at 0 in each episode, but n runs on through the
                // whole manifest and keeps the paths unique.
                text += "<asset hash=\"" + std::to_string(998244353ull * n) + "0123456789abcdef\" path=\"chapter" +
                        std::to_string(c) + "/img_" + std::to_string(n) + ".webp\"/>";
            }
            text += "</assets><metrics><m k=\"choice_1\" v=\"12\"/><m k=\"choice_2\" v=\"30\"/></metrics></chapter>";
        }
        text += "</chapters></episode>";
    }
    return text + "</episodes></manifest>";
}

void BM_ParseManifest(benchmark::State& state) {
    const std::string text = ManifestOf(5000);
    // Opened after the text is built, so the many allocations of ManifestOf are not counted.
    Bench::AllocationScope scope;
    for (auto _ : state) {
        auto manifest = ContentManifest::ParseManifest(text);
        benchmark::DoNotOptimize(manifest);
    }
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseManifest)->Unit(benchmark::kMicrosecond);

void BM_ParseManifestAndAllAssets(benchmark::State& state) {
    const std::string text = ManifestOf(5000);
    for (auto _ : state) {
        // The time above that of BM_ParseManifest is what collecting the assets costs.
        auto assets = ContentManifest::ParseManifest(text)->AllAssets();
        benchmark::DoNotOptimize(assets);
    }
}
BENCHMARK(BM_ParseManifestAndAllAssets)->Unit(benchmark::kMicrosecond);

// The baseline: the library's own parse of the same text with the same options.
void BM_PugixmlParseOfTheSameText(benchmark::State& state) {
    const std::string text = ManifestOf(5000);
    for (auto _ : state) {
        // A new document for each pass, so that allocating and freeing its tree is timed, as it is
        // for the manifest above.
        pugi::xml_document doc;
        // load_buffer parses a private copy, so the same text can be parsed again in the next
        // pass.
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PugixmlParseOfTheSameText)->Unit(benchmark::kMicrosecond);

void BM_TickWithNothingDue(benchmark::State& state) {
    UseBenchFolder();
    LocalSaveStore store;
    store.Load("user", "bench");
    store.SetSaveData(TypicalSave());
    if (state.range(0)) store.WriteDeferred([] {});  // armed, but frames of no time never bring it due
    Bench::AllocationScope scope;
    for (auto _ : state) store.Tick(0.0f);
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
}
// Arg 0 ticks a store with no write waiting, Arg 1 one with a deferred write pending.
BENCHMARK(BM_TickWithNothingDue)->Arg(0)->Arg(1);

} // namespace
