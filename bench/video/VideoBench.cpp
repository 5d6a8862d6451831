// Decode-to-texture of a 720p stream: the engine backend (libvlc decoding into the host player's
// buffers, the newest picture copied into its texture each frame) against a bare libvlc player
// with the same options writing every picture into one plain buffer. Both play the looped 720p
// test clip in real time for the same span; the counters give process CPU time per decoded
// picture, pictures missed at 1x, and the main thread's heap allocations per picture.

#include <benchmark/benchmark.h>
#include <vlc/vlc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "host/audio/AudioOutput.h"
#include "host/core/TestLoop.h"
#include "host/video/VideoPlayer.h"
#include "platform/video/EngineVideoBackend.h"
#include "support/AllocationCounter.h"
#include "videogen/VideoGen.h"

namespace {

namespace VG = Quillora::Testing::VideoGen;
// Each benchmark takes its clock, CPU and picture readings after a warm-up, lets playback run for
// this many seconds, and passes the differences to Report, so start-up cost stays out of the
// counters. The engine run steps the loop on the main thread, while the bare run sleeps and leaves
// the work to libvlc's threads.
constexpr double PlaySeconds = 4.0;

std::string Clip() { return std::string(QUILLORA_TEST_VIDEOS) + "/" + VG::Clip720p; }

// The process clock sums CPU time over all threads, so decoding on libvlc's own threads is
// counted. Only the difference of two readings is meaningful here.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// With 0.6 s of CPU over 120 pictures, the cost is 5 ms each. At a rate of 30, a 4 s span expects
// 120 pictures, so 117 counted gives 2 dropped: one is forgiven for the span's edges, and the
// result never goes below zero.
void Report(benchmark::State& state, double cpu, double frames, double seconds) {
    state.counters["cpu_ms/frame"] = frames > 0 ? cpu * 1000 / frames : 0;
    state.counters["frames"] = frames;
    state.counters["dropped"] = std::max(0.0, seconds * VG::FrameRate - frames - 1);
}

void BM_EngineBackendToTexture(benchmark::State& state) {
    for (auto _ : state) {
        Host::TestLoop loop(1.0f / 60.0f);
        // The player always has an output that mixes each frame (here one that plays nothing).
        Host::AudioOutput::Install(std::make_unique<Host::NullAudioOutput>());
        static_cast<Host::NullAudioOutput*>(Host::AudioOutput::Current())->SetKeepFrames(4800);
        Quillora::Player::Tellcore::EngineVideoBackend backend;
        backend.LoadLocal(Clip(), true);
        while (!backend.IsReady()) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        backend.Play();
        Host::VideoPlayer* player = backend.GetPlayer();
        // Settle, then measure.
        for (int i = 0; i < 30; ++i) {
            // At least 480 ms of stepped playback passes before the baselines are read.
            loop.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        const auto frames0 = player->GetFrameCount();
        // Decoded and shown pictures are counted apart, because a picture replaced by a newer one
        // before a step is decoded but never copied.
        const auto decoded0 = player->GetDecodedFrameCount();
        std::uint64_t mainAllocations = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(PlaySeconds)) {
            Bench::AllocationScope scope;
            loop.Step(); // the main thread's whole frame: the copy into the texture happens here
            // Read before the sleep, so the sum covers the loop step alone.
            mainAllocations += scope.Allocations();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        // The loop tests the clock only between frames and can overrun, so the real span is
        // measured for the dropped count.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double frames = static_cast<double>(player->GetFrameCount() - frames0);
        const double decoded = static_cast<double>(player->GetDecodedFrameCount() - decoded0);
        // CPU time is divided by decoded pictures, but allocations below by shown ones.
        Report(state, CpuSeconds() - cpu0, decoded, seconds);
        state.counters["shown"] = frames;
        state.counters["main_allocs/frame"] = frames > 0 ? static_cast<double>(mainAllocations) / frames : 0;
        backend.Close();
        Host::AudioOutput::Install(nullptr);
    }
}

// Shared with libvlc's threads through the opaque pointer, hence the atomic counter. It must
// outlive the player.
struct Bare {
    std::vector<unsigned char> buffer;
    std::atomic<std::uint64_t> frames{0};
};

void BM_BareLibvlcToMemory(benchmark::State& state) {
    for (auto _ : state) {
        Bare bare;
        const char* options[] = {"--no-xlib", "--no-video-title-show", "--video-filter=transform{type=vflip}",
                                 "--no-osd", "--no-stats", "--no-sub-autodetect-file", "--no-snapshot-preview",
                                 "--quiet"};
        // The count must match the number of entries in the array.
        libvlc_instance_t* instance = libvlc_new(8, options);
        libvlc_media_t* media = libvlc_media_new_path(instance, Clip().c_str());
        // Repeats the clip so that it does not end within the measured span.
        libvlc_media_add_option(media, ":input-repeat=65535");
        libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
        // The player holds its own reference to the media.
        libvlc_media_release(media);
        libvlc_video_set_format_callbacks(
            player,
            [](void** opaque, char* chroma, unsigned* w, unsigned* h, unsigned* pitches, unsigned* lines) -> unsigned {
                // On entry this is the opaque pointer given to libvlc_video_set_callbacks below.
                auto* b = static_cast<Bare*>(*opaque);
                std::memcpy(chroma, "RGBA", 4);
                // Four bytes per pixel: 1280 by 720 needs 3,686,400 bytes with a pitch of 5120.
                // Widening the first factor keeps the product from overflowing unsigned.
                b->buffer.resize(std::size_t{*w} * *h * 4);
                pitches[0] = *w * 4;
                lines[0] = *h;
                // One picture buffer; zero would tell libvlc that the setup failed.
                return 1;
            },
            nullptr);
        libvlc_video_set_callbacks(
            player,
            [](void* opaque, void** planes) -> void* {
                // Every picture overwrites the same memory, so no picture identifier is needed.
                planes[0] = static_cast<Bare*>(opaque)->buffer.data();
                return nullptr;
            },
            nullptr, [](void* opaque, void*) { ++static_cast<Bare*>(opaque)->frames; }, &bare);
        // Sound is still decoded but then discarded, so no audio device is involved.
        libvlc_audio_set_callbacks(player, [](void*, const void*, unsigned, std::int64_t) {}, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
        libvlc_audio_set_format(player, "S16N", 48000, 2);
        libvlc_media_player_play(player);
        // Playback starts asynchronously, so this wait keeps opening and first decoding out of the
        // figures.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        const auto frames0 = bare.frames.load();
        std::this_thread::sleep_for(std::chrono::duration<double>(PlaySeconds));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Report(state, CpuSeconds() - cpu0, static_cast<double>(bare.frames.load() - frames0), seconds);
        // Stopping first ends the callbacks before the player, and later the buffer they write to,
        // goes away.
        libvlc_media_player_stop(player);
        libvlc_media_player_release(player);
        libvlc_release(instance);
    }
}

// One iteration already plays for seconds. Real time is used because the main thread mostly
// sleeps.
BENCHMARK(BM_BareLibvlcToMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineBackendToTexture)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
