// The upload's compare and copy of the save against the local save store's write of the same
// save, and the frames of a running controller.
//   UploadSave compare + deep copy of a typical save (200 variables) <= 2x LocalSaveStore.Write
//   A frame with the controller's save-store tick and a waiting refill routine: 0 allocations
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/LocalSaveStore.h"
#include "app/controller/AppController.h"
#include "app/controller/UploadedSave.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/storage/Storage.h"
#include "player/engine/Engine.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora;
using namespace Quillora::Player::Tellcore;

void UseBenchFolder() {
    static const bool once = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "quillora-bench-controller").string();
        setenv(Host::Storage::DataDirVariable, dir.c_str(), 1);
        Host::Storage::ResetPaths();
        return true;
    }();
    (void)once;
}

SaveData::Variables TypicalVariables() {
    SaveData::Variables v;
    for (int i = 0; i < 200; ++i) v["var_" + std::to_string(i)] = i % 3 ? std::to_string(i * 37) : "choice_" + std::to_string(i);
    return v;
}

std::shared_ptr<SaveData> TypicalSave() {
    auto save = std::make_shared<SaveData>();
    save->nickName = "Ann";
    save->episodeId = "episode_0001";
    save->chapterId = "chapter_0007";
    save->commandId = "command_001234";
    save->variables = TypicalVariables();
    save->variablesInit = TypicalVariables();
    return save;
}

struct EngineHost {
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> root = Host::GameObject::Create("play");
    Player::Engine* engine = root->AddComponent<Player::Engine>();
    ~EngineHost() { root->DestroyImmediate(); }
};

// What an upload does before its request: compare with the last uploaded save (another place,
// so it goes on), then copy the save as sent and read the copy back as the last uploaded one.
void BM_UploadCompareAndCopy(benchmark::State& state) {
    auto save = TypicalSave();
    auto last = TypicalSave();
    last->commandId = "command_001233";
    for (auto _ : state) {
        benchmark::DoNotOptimize(save->Compare(last));
        auto snapshot = SnapshotForUpload(*save);
        auto copy = RestoreSnapshot(*snapshot);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_UploadCompareAndCopy)->Unit(benchmark::kMicrosecond);

// The baseline: the local save store's write of the same save.
void BM_LocalSaveStoreWriteOfTheSameSave(benchmark::State& state) {
    UseBenchFolder();
    EngineHost host;
    auto vars = TypicalVariables();
    Player::Engine::Variables() = Player::Engine::VariableMap(vars.begin(), vars.end());
    LocalSaveStore store;
    store.Load("user", "bench");
    store.SetSaveData(TypicalSave());
    for (auto _ : state) store.Write();
}
BENCHMARK(BM_LocalSaveStoreWriteOfTheSameSave)->Unit(benchmark::kMicrosecond);

// A controller whose server does not answer (a closed port on loopback): the start stops at its
// first message, the lifecycle hooks tick the save store every frame. Arg 1: the ticket refill
// routine waits for a refill a day away.
void BM_ControllerFrame(benchmark::State& state) {
    UseBenchFolder();
    Host::TestLoop loop;
    AppControllerServices services;
    services.packageName = "com.quillora.bench";
    services.session.apiUrl = "http://127.0.0.1:9/api";
    services.session.tokenUrl = "http://127.0.0.1:9/token";
    services.withAds = false;
    services.quit = [] {};
    AppController app(services);
    for (int i = 0; i < 300; ++i) loop.Step();  // the failed requests settle
    if (state.range(0)) {
        PlayerStatus status;
        status.freeTicketTime = app.UnixNow() + 86400;
        app.UpdateRefillTimers(status);
        if (!app.RefillWaiting()) state.SkipWithError("the refill routine is not waiting");
    }
    for (int i = 0; i < 10; ++i) loop.Step();
    Bench::AllocationScope scope;
    for (auto _ : state) {
        app.TickSaveStore();
        loop.Step();
    }
    state.counters["allocs/iter"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_ControllerFrame)->Arg(0)->Arg(1);

} // namespace
