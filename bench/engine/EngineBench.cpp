// Costs of the story engine's hot paths: scheduling, ticking, replaying, preparing, evaluating.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "player/engine/CommandPreprocessor.h"
#include "player/engine/Engine.h"
#include "player/engine/ScriptVariables.h"
#include "player/engine/Timeline.h"
#include "support/AllocationCounter.h"
#include "support/StoryBuilder.h"

using namespace Quillora::Player;

namespace {

std::string Name(char prefix, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%d", prefix, i);
    return buf;
}

void BM_AddEvent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto t = std::make_shared<Timeline>();
        // In command order, with every tenth entry a little earlier, as modules schedule them.
        for (int i = 0; i < n; ++i) t->AddEvent({}, static_cast<float>(i % 10 == 9 ? i - 20 : i) * 0.01f, nullptr);
        benchmark::DoNotOptimize(t);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddEvent)->Arg(1000)->Arg(5000)->Complexity();

// One frame of a timeline with 2000 events and 200 lerps (some ordered), looping over a span so
// the steady state keeps firing entries.
void BM_Tick(benchmark::State& state) {
    auto t = std::make_shared<Timeline>();
    float sink = 0;
    for (int i = 0; i < 2000; ++i) t->AddEvent("e", static_cast<float>(i) * 0.005f, [&sink](float o) { sink += o; });
    for (int i = 0; i < 200; ++i)
        t->AddLerp("l", static_cast<float>(i) * 0.05f, 0.5f, Easing::OutQuad, [&sink](float p) { sink += p; }, i % 3);
    t->SetSpan(0.0f, 10.0f, true);
    for (int i = 0; i < 10; ++i) t->Tick(1.0f / 60.0f); // warm up the second-pass queue
    Bench::AllocationScope scope;
    for (auto _ : state) t->Tick(1.0f / 60.0f);
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Tick);

void BM_ReplayToLast(benchmark::State& state) {
    auto t = std::make_shared<Timeline>();
    int fired = 0;
    for (int i = 0; i < 5000; ++i) {
        t->AddEvent(Name('c', i), static_cast<float>(i) * 0.01f, [&fired](float) { ++fired; });
        if (i % 50 == 49) t->AddSegment();
    }
    for (auto _ : state) t->JumpImpl("c4999", false);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_ReplayToLast);

Quillora::Testing::Story BigBlock(int n) {
    Quillora::Testing::Story story("c");
    story.Block("A");
    for (int i = 0; i < n; ++i) {
        if (i % 4 == 0) story.Content(Name('l', i), i * 0.1f, "S", "line");
        else story.Marker(Name('m', i), i * 0.1f);
    }
    return story;
}

void BM_Preprocess(benchmark::State& state) {
    auto chapter = BigBlock(static_cast<int>(state.range(0))).Build();
    for (auto _ : state) benchmark::DoNotOptimize(CommandPreprocessor::Preprocess(chapter->states[0]->commands, "B"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Preprocess)->Arg(500)->Arg(2000)->Complexity();

// PrepareCommands through the engine: preprocess, collect, load (nothing), schedule, install.
void BM_PrepareCommands(benchmark::State& state) {
    Host::TestLoop loop;
    auto root = Host::GameObject::Create("play");
    root->AddComponent<Engine>();
    auto chapter = BigBlock(static_cast<int>(state.range(0))).Build();
    Engine::SetChapter(chapter);
    for (auto _ : state) Engine::Load("A");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrepareCommands)->Arg(500)->Arg(2000)->Complexity();

// One engine frame on an installed chapter of 5000 commands.
void BM_EngineFrame(benchmark::State& state) {
    Host::TestLoop loop(1.0f / 60.0f);
    auto root = Host::GameObject::Create("play");
    root->AddComponent<Engine>();
    Engine::SetChapter(BigBlock(5000).Build());
    Engine::Load("A");
    loop.Step(5);
    for (auto _ : state) Host::Loop::RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_EngineFrame);

void BM_Compare(benchmark::State& state) {
    ScriptVariables vars;
    vars.variables = {{"a", "5"}, {"b", "2"}, {"name", "Ann"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars.Compare("a > 3 && name == \"Ann\" || b != 2"));
        benchmark::DoNotOptimize(vars.Compare("(a > 1) && (b == 2)"));
    }
}
BENCHMARK(BM_Compare);

void BM_EvalInt(benchmark::State& state) {
    ScriptVariables vars;
    vars.variables = {{"a", "5"}, {"b", "2"}};
    for (auto _ : state) benchmark::DoNotOptimize(vars.EvalInt("(a + b) * 3 - a / b % 4"));
}
BENCHMARK(BM_EvalInt);

} // namespace
