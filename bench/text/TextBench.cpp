// The text work of the story modules: the typewriter per frame, CJK wrapping and saving the backlog.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "player/modules/BacklogRecorder.h"
#include "player/text/LineBreaker.h"
#include "player/text/RichText.h"
#include "host/core/Utf.h"
#include "player/text/RichTextUnicode.h"
#include "resources/LocalDataStore.h"
#include "support/AllocationCounter.h"

using namespace Quillora::Player;

namespace {

// A dialogue line of at least 200 visible characters with colour, bold and italic tags.
std::string TaggedLine() {
    std::string line;
    while (RichText(line).VisibleLength() < 200)
        line += "<b>Ann</b> says <color=#ff8800>hello</color> to <i>everyone</i> here. ";
    return line;
}

// One frame of a typing line: the typewriter text for the next count of visible characters.
void BM_TypewriterFrame(benchmark::State& state) {
    RichText rich(TaggedLine());
    const int visible = rich.VisibleLength();
    int n = 1;
    for (int i = 0; i < 3 * visible; ++i) benchmark::DoNotOptimize(rich.TypewriterText(i % visible + 1)); // warm up
    Bench::AllocationScope scope;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rich.TypewriterText(n).data());
        n = n % (visible - 1) + 1;
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    state.counters["visible"] = visible;
}
BENCHMARK(BM_TypewriterFrame);

void BM_ParseTaggedLine(benchmark::State& state) {
    const std::string line = TaggedLine();
    for (auto _ : state) {
        RichText rich(line);
        benchmark::DoNotOptimize(rich.VisibleLength());
    }
}
BENCHMARK(BM_ParseTaggedLine);

// One long line of unclosed tags ("<b>x" repeated, 4 bytes a tag): parsing must stay linear in
// the number of tags (twice the tags, at most 2.2 times the time). The baseline is the UTF-16
// decoding of the same bytes, which every parse starts with.
std::string LineOfTags(std::int64_t tags) {
    std::string line;
    for (std::int64_t i = 0; i < tags; ++i) line += "<b>x";
    return line;
}

void BM_ParseLineOfTags(benchmark::State& state) {
    const std::string line = LineOfTags(state.range(0));
    for (auto _ : state) {
        RichText rich(line);
        benchmark::DoNotOptimize(rich.VisibleLength());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseLineOfTags)->Arg(15000)->Arg(30000)->Arg(60000)->Complexity(benchmark::oN);

void BM_DecodeLineOfTags(benchmark::State& state) {
    const std::string line = LineOfTags(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Host::Utf::ToUtf16(line));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeLineOfTags)->Arg(15000)->Arg(30000)->Arg(60000)->Complexity(benchmark::oN);

// Wrapping CJK text grows linearly with its length.
void BM_WrapCjk(benchmark::State& state) {
    std::u16string text;
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::u16string pattern = u"漢字かなカナ。、日本語の文章です！";
    while (text.size() < length) text += pattern;
    text.resize(length);
    for (auto _ : state) benchmark::DoNotOptimize(LineBreaker::Wrap(text, 18));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapCjk)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// Saving 1 MB of backlog text into the local data store (compressed, with its backup).
void BM_BacklogSave1MB(benchmark::State& state) {
    // Scratch data folder: the benchmark must not write into the user's.
    char folder[] = "/tmp/quillora-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    setenv("QUILLORA_DATA_DIR", folder, 1);
    std::string text;
    const std::string line = "Ann: <b>A line of dialogue</b> that the player has read already.\n";
    while (text.size() < 1024 * 1024) text += line;
    LocalDataStore::WriteText("bench_backlog", text);
    BacklogRecorder recorder;
    recorder.SetStorageKey("bench_backlog"); // loads the megabyte as the committed lines
    if (recorder.GetText().size() != text.size()) state.SkipWithError("backlog not loaded");
    for (auto _ : state) benchmark::DoNotOptimize(recorder.Save());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BacklogSave1MB)->Unit(benchmark::kMillisecond);

} // namespace
