// Cold start of the player process against the development server on loopback, to the first frame
// of chapter 1, from a warm cache (the drama, language and chapter files downloaded by a first run
// into the same data folder), unpaced by anything but the player itself. The baseline is decoding
// that chapter's assets in this process: the chapter and scene data, every picture and every sound
// of the sample story. Counters: the server round trips of a start (api_calls), the time to the
// engine's ready (ready_ms: the player logs "Loaded" when the chapter is set up and about to resume,
// after its "Orientation:" line) and the time the process takes to open its window and fonts
// (boot_ms: its "Quillora player:" line), before any server call.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioStream.h"
#include "host/render/Image.h"
#include "player/story/StoryDataLoader.h"
#include "tools/devserver/DevServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Story() {
    const char* env = std::getenv("QUILLORA_BENCH_STORY");
    return env && *env ? env : QUILLORA_BENCH_SAMPLE;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}
bool FileHas(const fs::path& path, const std::string& text) { return ReadText(path).find(text) != std::string::npos; }

void BM_DecodeChapterAssets(benchmark::State& state) {
    const fs::path story = Story();
    auto chapter = ReadAll(story / "ch1.chapter");
    auto scene = ReadAll(story / "ch1.scene");
    std::vector<fs::path> pictures, sounds;
    for (const auto& e : fs::directory_iterator(story / "art")) pictures.push_back(e.path());
    for (const auto& e : fs::directory_iterator(story / "audio")) sounds.push_back(e.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quillora::Player::StoryDataLoader::LoadChapter(chapter));
        benchmark::DoNotOptimize(Quillora::Player::StoryDataLoader::LoadScene2DData(scene));
        for (const auto& p : pictures) benchmark::DoNotOptimize(Host::Image::ReadFile(p.string()));
        for (const auto& s : sounds)
            benchmark::DoNotOptimize(
                Host::AudioClip::Decode(Host::FileAudioStream::Open(s.string()), Host::AudioFormat::WAV, "", false));
    }
}
BENCHMARK(BM_DecodeChapterAssets)->Unit(benchmark::kMillisecond);

void BM_ColdStartToChapter(benchmark::State& state) {
    const fs::path work = fs::temp_directory_path() / ("quillora-bench-start-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    ::setenv("QUILLORA_CLIENT_SECRET", "bench-secret", 1);
    Quillora::DevServer::DevServer::Settings settings;
    settings.contentFolder = Story();
    settings.clientId = "2";
    settings.clientSecret = "bench-secret";
    Quillora::DevServer::DevServer server(settings);
    const std::string base = server.BaseUrl();
    const fs::path trace = work / "trace", log = work / "player.log";

    // One start to the first frame of chapter 1: the seconds to it, to the engine's ready and to
    // the end of the process's own start.
    auto start = [&](double& ready, double& boot) {
        fs::remove(trace);
        std::vector<std::string> args = {QUILLORA_BENCH_PLAYER, "--server", base, "--data", (work / "data").string(),
                                         "--headless", "--auto", "--trace", trace.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        pid_t pid = 0;
        auto begin = Clock::now();
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) return -1.0;
        posix_spawn_file_actions_destroy(&files);
        double seconds = -1;
        ready = boot = -1;
        while (std::chrono::duration<double>(Clock::now() - begin).count() < 60) {
            double now = std::chrono::duration<double>(Clock::now() - begin).count();
            if (boot < 0 || ready < 0) {
                std::string text = ReadText(log);
                if (boot < 0 && text.find("Quillora player:") != std::string::npos) boot = now;
                auto orientation = text.find("Orientation:");
                if (ready < 0 && orientation != std::string::npos && text.find("Loaded", orientation) != std::string::npos)
                    ready = now;
            }
            if (FileHas(trace, "command arrival.1\n")) {
                seconds = now;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return seconds;
    };
    double ready = 0, boot = 0;
    if (start(ready, boot) < 0) { // the warm-up run fills the cache
        state.SkipWithError("the player did not reach chapter 1");
        return;
    }
    double readyTotal = 0, bootTotal = 0, calls = 0;
    for (auto _ : state) {
        auto before = server.ApiCalls();
        double seconds = start(ready, boot);
        if (seconds < 0) {
            state.SkipWithError("the player did not reach chapter 1");
            break;
        }
        state.SetIterationTime(seconds);
        readyTotal += ready;
        bootTotal += boot;
        calls += static_cast<double>(server.ApiCalls() - before);
    }
    state.counters["ready_ms"] = benchmark::Counter(readyTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["boot_ms"] = benchmark::Counter(bootTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["api_calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
    fs::remove_all(work);
}
BENCHMARK(BM_ColdStartToChapter)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
