// The slot machine's frame and the banner cache's hits.
//   SpinFrame: one frame with three reels spinning, the glows turning and the win animation
//     running; "allocs/frame" over a whole 15.3 s animation must be 0.
//   ReelLayout vs BareLayout: one reel's layout against a plain loop doing the same arithmetic.
//   BannerHit vs DirectRead: a cached banner load against reading the file directly.
#include <benchmark/benchmark.h>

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

void ReelLayout(benchmark::State& state) {
    JackpotReel reel(200, std::vector<float>(8, 128));
    reel.Spin(1);
    for (auto _ : state) {
        reel.Tick(Frame);
        benchmark::DoNotOptimize(reel.images.data());
    }
}
BENCHMARK(ReelLayout);

// The same layout arithmetic on plain arrays, with the free spin's step.
void BareLayout(benchmark::State& state) {
    float y[8], scale[8], width[8];
    for (float& w : width) w = 128;
    float position = 0;
    const float rect = 200, centre = 1;
    for (auto _ : state) {
        float p = position + Frame;
        position = std::clamp(p - std::floor(p), 0.0f, 1.0f);
        const float n = 8, length = 0.8f * rect * n, window = 0.3f * length / n;
        for (int i = 0; i < 8; ++i) {
            float f = static_cast<float>(i) / n - position + 0.5f;
            float e = std::clamp(f - std::floor(f), 0.0f, 1.0f) - 0.5f;
            y[i] = length * e;
            float g = 0.7f * rect / width[i];
            if (std::fabs(y[i]) < window) g *= centre;
            scale[i] = g;
        }
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(scale);
    }
}
BENCHMARK(BareLayout);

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
