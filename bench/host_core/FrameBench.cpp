// The cost of an empty-ish frame: 200 components updating and 50 routines waiting a frame each.
#include <benchmark/benchmark.h>

#include "host/core/GameObject.h"
#include "host/core/Loop.h"
#include "host/core/TestLoop.h"
#include "support/AllocationCounter.h"

namespace {

struct Spinner : Host::Component {
    float angle = 0;
    void Update() override { angle += 0.1f; }
};

Host::Routine Ticker(int& ticks) {
    for (;;) {
        ++ticks;
        co_await Host::NextFrame();
    }
}

void BM_Frame(benchmark::State& state) {
    Host::TestLoop loop;
    int ticks = 0;
    auto root = Host::GameObject::Create("root");
    for (int i = 0; i < 200; ++i) Host::GameObject::Create("c", root.get())->AddComponent<Spinner>();
    auto* owner = root->AddComponent<Spinner>();
    for (int i = 0; i < 50; ++i) owner->StartRoutine(Ticker(ticks));
    loop.Step(3); // warm up: starts run, lists settle
    Bench::AllocationScope scope;
    for (auto _ : state) Host::Loop::RunFrame(1.0f / 30.0f);
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_Frame);

} // namespace
