// The upload's compare and copy of the save (its baseline: BM_LocalSaveStoreWrite of the same
// save in AppBench.cpp), and the frames of a running controller.
//   UploadSave compare + deep copy of a typical save (200 variables) <= 2x LocalSaveStore.Write
//   A frame with the controller's save-store tick and a waiting refill routine: 0 allocations
#include <benchmark/benchmark.h>

#include <string>

#include "app/AppRecords.h"
#include "app/controller/AppController.h"
#include "app/controller/UploadedSave.h"
#include "host/core/TestLoop.h"
#include "SaveBenchSupport.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Quillora;
using namespace Quillora::Player::Tellcore;

using Bench::TypicalSave;
using Bench::UseBenchFolder;

// What an upload does before its request: compare with the last uploaded save (another place,
// so it goes on), then copy the save as sent and read the copy back as the last uploaded one.
void BM_UploadCompareAndCopy(benchmark::State& state) {
    RegisterAppRecords();
    if (!SnapshotForUpload(*TypicalSave())) state.SkipWithError("the save cannot be copied");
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
