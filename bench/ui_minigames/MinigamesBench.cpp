// The slot machine's frame and the banner cache's hits.
//   SpinFrame: one frame with three reels spinning, the glows turning and the win animation
//     running; "allocs/frame" over a whole 15.3 s animation must be 0.
//   ReelLayout vs BareLayout: one reel's layout against a plain loop doing the same arithmetic on
//     the same run-time symbol count; ReelLayout must stay within 1.5x.
//   BannerHit vs DirectRead: a cached banner load against reading the file directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/storage/Storage.h"
#include "support/AllocationCounter.h"
#include "ui/menu/controller/BannerCache.h"
#include "ui/minigames/Jackpot.h"
#include "ui/minigames/MinigameRegistry.h"

using namespace Quillora::Player::UI;

namespace {

constexpr float Frame = 1.0f / 60;

std::unique_ptr<Jackpot> SpinningMachine(Host::Random& random) {
    Jackpot::Setup setup;
    setup.slotNames = {"a", "b", "c", "d", "e", "f", "g", "h"};
    setup.slotImageWidths.assign(8, 128);
    setup.slotRectWidths = {200, 200, 200};
    auto game = std::make_unique<Jackpot>(setup, random);
    game->StartGame([](auto) {}, [] {}, [] {});
    for (int i = 0; i < 60; ++i) game->Update(Frame, 0, false);
    game->WinFX();
    for (auto& reel : game->reels) reel->Spin(1);
    return game;
}

void SpinFrame(benchmark::State& state) {
    Host::Random random(1);
    auto game = SpinningMachine(random);
    game->prizePoints = 50;
    float t = 0;
    for (auto _ : state) {
        game->Update(Frame, t += Frame, false);
        if (game->timeline->Remaining() <= 0) {
            state.PauseTiming();
            game->WinFX();
            state.ResumeTiming();
        }
    }
    // A whole animation after its set-up, counted apart from the timing loop.
    game->WinFX();
    Bench::AllocationScope scope;
    int frames = 0;
    for (; game->timeline->Remaining() > 0; ++frames) game->Update(Frame, t += Frame, false);
    state.counters["allocs/frame"] = frames > 0 ? static_cast<double>(scope.Allocations()) / frames : 0;
    MinigameRegistry::ResetForTests();
}
BENCHMARK(SpinFrame);

// One reel of `n` symbols (8, given at run time as the reel gets it) spinning freely.
void ReelLayout(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    JackpotReel reel(200, std::vector<float>(n, 128));
    reel.Spin(1);
    for (auto _ : state) {
        reel.Tick(Frame);
        benchmark::DoNotOptimize(reel.images.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ReelLayout)->Arg(8);

// The same layout arithmetic on plain arrays: the free spin's step, then each symbol's place and
// scale. The symbol count, reel width, speed and centre scale are run-time values, as the reel's are.
void BareLayout(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> width(static_cast<std::size_t>(n), 128), y(width.size()), scale(width.size());
    float position = 0, speed = 1, rect = 200, centre = 1;
    benchmark::DoNotOptimize(speed);
    benchmark::DoNotOptimize(rect);
    benchmark::DoNotOptimize(centre);
    for (auto _ : state) {
        float p = position + speed * Frame;
        position = std::clamp(p - std::floor(p), 0.0f, 1.0f);
        const float length = 0.8f * rect * static_cast<float>(n), inverseN = 1.0f / static_cast<float>(n);
        const float window = 0.3f * length * inverseN;
        for (int i = 0; i < n; ++i) {
            float f = static_cast<float>(i) * inverseN - position + 0.5f;
            float e = std::clamp(f - std::floor(f), 0.0f, 1.0f) - 0.5f;
            float at = length * e;
            float g = 0.7f * rect / width[static_cast<std::size_t>(i)];
            if (std::fabs(at) < window) g *= centre;
            y[static_cast<std::size_t>(i)] = at;
            scale[static_cast<std::size_t>(i)] = g;
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(scale.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareLayout)->Arg(8);

struct CachedBanner {
    std::string folder = (std::filesystem::temp_directory_path() / "quillora-banner-bench").string();
    std::string name = "https://ads.example/banner.png";
    BannerCache cache{folder};
    CachedBanner() {
        std::vector<std::uint8_t> bytes(200 * 1024, 7);
        Host::Storage::ReplaceFile(cache.CachePath(name), bytes);
    }
    ~CachedBanner() { std::filesystem::remove_all(folder); }
};

void BannerHit(benchmark::State& state) {
    CachedBanner banner;
    for (auto _ : state)
        banner.cache.LoadDataImplementation(banner.name, [](std::optional<Quillora::Player::ByteArray> bytes) {
            benchmark::DoNotOptimize(bytes);
        });
}
BENCHMARK(BannerHit);

void DirectRead(benchmark::State& state) {
    CachedBanner banner;
    const std::string path = banner.cache.CachePath(banner.name);
    for (auto _ : state) {
        auto bytes = Host::Storage::ReadFile(path);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(DirectRead);

} // namespace
