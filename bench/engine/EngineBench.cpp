// Costs of the story engine's hot paths: scheduling, ticking, replaying, preparing, evaluating.
// The frame benchmarks sit beside a flat walk of the same entry times firing the same kind of
// callbacks, their floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

void AddEvents(Timeline& t, int n) {
    // In command order, with every tenth entry a little earlier, as modules schedule them.
    for (int i = 0; i < n; ++i) t.AddEvent({}, static_cast<float>(i % 10 == 9 ? i - 20 : i) * 0.01f, nullptr);
}

// Scheduling n events, the timeline's teardown included (Arg 1) or freed outside the timed part.
void BM_AddEvent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool teardown = state.range(1) != 0;
    for (auto _ : state) {
        auto t = std::make_shared<Timeline>();
        AddEvents(*t, n);
        benchmark::DoNotOptimize(t);
        if (!teardown) {
            state.PauseTiming();
            t.reset();
            state.ResumeTiming();
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddEvent)->ArgsProduct({{1000, 5000}, {0, 1}});

// A flat floor for a frame: entries in a plain array, walked whole each frame with the pair of
// comparisons inline, calling only what fires. Events fire once their time is passed; lerps run
// with their eased progress while the frame is inside them.
struct FlatEntry {
    float startTime = 0, endTime = 0;
    bool lerp = false;
    Easing easing = Easing::Linear;
    std::function<void(float)> callback;
};

void FlatFrame(const std::vector<FlatEntry>& entries, float previous, float now) {
    for (const FlatEntry& e : entries) {
        if (!e.lerp) {
            if (e.startTime > previous && e.startTime <= now) e.callback(now - e.startTime);
        } else if (now >= e.startTime && previous <= e.endTime) {
            float p = e.endTime > e.startTime ? (now - e.startTime) / (e.endTime - e.startTime) : 1.0f;
            e.callback(Easings::Apply(e.easing, p < 0 ? 0 : p > 1 ? 1 : p));
        }
    }
}

// One frame of a timeline with 2000 events and 200 lerps (some ordered), times Arg/2000, looping
// over a span so the steady state keeps firing entries.
void BM_Tick(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0)), lerps = events / 10;
    const float span = 10.0f * static_cast<float>(events) / 2000.0f;
    auto t = std::make_shared<Timeline>();
    float sink = 0;
    for (int i = 0; i < events; ++i) t->AddEvent("e", static_cast<float>(i) * 0.005f, [&sink](float o) { sink += o; });
    for (int i = 0; i < lerps; ++i)
        t->AddLerp("l", static_cast<float>(i) * 0.05f, 0.5f, Easing::OutQuad, [&sink](float p) { sink += p; }, i % 3);
    t->SetSpan(0.0f, span, true);
    for (int i = 0; i < 10; ++i) t->Tick(1.0f / 60.0f); // warm up the second-pass queue
    Bench::AllocationScope scope;
    for (auto _ : state) t->Tick(1.0f / 60.0f);
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Tick)->Arg(2000)->Arg(4000);

// The floor of BM_Tick: the same entries and callbacks, walked flat over the same looping span.
void BM_TickFlatWalk(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0)), lerps = events / 10;
    const float span = 10.0f * static_cast<float>(events) / 2000.0f;
    float sink = 0;
    std::vector<FlatEntry> entries;
    for (int i = 0; i < events; ++i) {
        float at = static_cast<float>(i) * 0.005f;
        entries.push_back({at, at, false, Easing::Linear, [&sink](float o) { sink += o; }});
    }
    for (int i = 0; i < lerps; ++i) {
        float at = static_cast<float>(i) * 0.05f;
        entries.push_back({at, at + 0.5f, true, Easing::OutQuad, [&sink](float p) { sink += p; }});
    }
    float now = 0;
    Bench::AllocationScope scope;
    for (auto _ : state) {
        float previous = now;
        now += 1.0f / 60.0f;
        if (now > span) previous = now = 0;
        FlatFrame(entries, previous, now);
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TickFlatWalk)->Arg(2000)->Arg(4000);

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

// Frames of the engine on an installed chapter of Arg commands, a tenth of a second apart, so the
// same few entries fire per frame whatever the chapter's length. A fixed number of frames, so
// every run walks the same stretch of the story.
constexpr int MeasuredFrames = 3000;

void BM_EngineFrame(benchmark::State& state) {
    Host::TestLoop loop(1.0f / 60.0f);
    auto root = Host::GameObject::Create("play");
    root->AddComponent<Engine>();
    Engine::SetChapter(BigBlock(static_cast<int>(state.range(0))).Build());
    Engine::Load("A");
    loop.Step(5);
    Bench::AllocationScope scope;
    for (auto _ : state) Host::Loop::RunFrame(1.0f / 60.0f);
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
}
BENCHMARK(BM_EngineFrame)->Arg(5000)->Arg(10000)->Iterations(MeasuredFrames);

// The floor of BM_EngineFrame: the frame loop with a flat walk of the same command times, each
// firing a callback, in place of the engine.
void BM_EngineFrameFlatWalk(benchmark::State& state) {
    Host::TestLoop loop(1.0f / 60.0f);
    const int n = static_cast<int>(state.range(0));
    int fired = 0;
    std::vector<FlatEntry> entries;
    for (int i = 0; i < n; ++i) {
        float at = static_cast<float>(i) * 0.1f;
        entries.push_back({at, at, false, Easing::Linear, [&fired](float) { ++fired; }});
    }
    float now = 0;
    auto hook = Host::Loop::AddHook(Host::Loop::Phase::FrameStart, [&] {
        float previous = now;
        now += 1.0f / 60.0f;
        FlatFrame(entries, previous, now);
    });
    loop.Step(5);
    Bench::AllocationScope scope;
    for (auto _ : state) Host::Loop::RunFrame(1.0f / 60.0f);
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    Host::Loop::RemoveHook(hook);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_EngineFrameFlatWalk)->Arg(5000)->Arg(10000)->Iterations(MeasuredFrames);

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
