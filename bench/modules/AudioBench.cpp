// The mixer at the output rate: four channels playing (music and ambience decoded ahead by the
// worker, two one-shot channels from decoded clips), mixed one 30 fps frame at a time.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/AudioOutput.h"
#include "host/audio/AudioSource.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int Rate = Host::AudioOutput::SampleRate;
constexpr int FrameSamples = Rate / 30;

Host::AudioClipPtr Tone(int channels, int rate, double seconds) {
    const auto frames = static_cast<std::int64_t>(seconds * rate);
    auto clip = Host::AudioClip::Create("tone", frames, channels, rate);
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>((i * 7919) % 2000) / 2000.0f - 0.5f;
    clip->SetData(data, 0);
    return clip;
}

void BM_MixFourChannels(benchmark::State& state) {
    Host::AudioMixer mixer;
    Host::AudioSource bgm(&mixer), ambient(&mixer), sfx(&mixer), voice(&mixer);
    bgm.SetClip(Tone(2, 44100, 30)); // resampled
    ambient.SetClip(Tone(1, Rate, 30));
    bgm.SetLoop(true);
    ambient.SetLoop(true);
    bgm.Play();
    ambient.Play();
    bgm.SetVolume(0.7f);
    auto shot = Tone(1, 22050, 60);
    sfx.PlayOneShot(shot);
    voice.PlayOneShot(shot);
    std::vector<float> out(static_cast<std::size_t>(FrameSamples) * 2);
    for (int i = 0; i < 10; ++i) mixer.Mix(out.data(), FrameSamples, Rate);
    Bench::AllocationScope scope;
    for (auto _ : state) {
        mixer.Mix(out.data(), FrameSamples, Rate);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/frame"] = scope.PerIteration(state.iterations());
    // Fraction of one core the mixing takes: CPU time per second of sound (1e-2 would be 1 %).
    state.counters["core_fraction"] = benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixFourChannels);

} // namespace
