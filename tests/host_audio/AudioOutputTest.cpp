/*
 * Drives a mixer by hand, block by block, and checks what its sources add to the stereo output and
 * how their positions move. Clips that hold a constant or a ramp make every expected sample easy
 * to work out. Most tests share a fixture in which only the requested frames are mixed, so a test
 * decides exactly how far playback gets. Streamed clips are decoded on another thread, so that
 * test waits for it before each block it checks. The last test lets the main loop drive the mixing
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/audio/AudioMixer.h"
#include "host/audio/AudioOutput.h"
#include "host/audio/AudioSource.h"
#include "host/core/TestLoop.h"
#include "support/WavWriter.h"

namespace {

// The frame counts below rely on 48000: 0.01 s is taken as 480 frames and a loop step of 0.1 s as
// 4800.
constexpr int Rate = Host::AudioOutput::SampleRate;

// Takes interleaved samples, so the frame count is their number divided by the channels. There
// must be at least one whole frame: a clip of zero frames is created as null, and SetData is
// called on the result unchecked.
Host::AudioClipPtr Clip(const std::vector<float>& samples, int channels, int rate) {
    auto clip = Host::AudioClip::Create("clip", static_cast<std::int64_t>(samples.size()) / channels, channels, rate);
    clip->SetData(samples, 0);
    return clip;
}

// The cast to a whole number of frames comes before the multiplication by the channels, so the
// last frame is never cut in half.
Host::AudioClipPtr Constant(float value, double seconds, int channels = 1, int rate = Rate) {
    return Clip(std::vector<float>(static_cast<std::size_t>(seconds * rate) * channels, value), channels, rate);
}

// A mono 32-bit float WAV file of `frames` frames whose value rises from 0 (frame index / frames).
std::vector<std::uint8_t> RampWav(std::uint32_t frames) {
    std::vector<float> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i) / static_cast<float>(frames);
    return Quillora::Testing::WavBytes(samples, Rate, Quillora::Testing::WavSamples::Float32);
}

// Decoded with streaming on, so the samples are not unpacked up front as in the other helpers.
Host::AudioClipPtr Ramp(std::uint32_t frames) {
    auto stream = std::make_shared<Host::MemoryAudioStream>(RampWav(frames));
    return Host::AudioClip::Decode(stream, Host::AudioFormat::WAV, "ramp", true);
}

struct MixerTest : ::testing::Test {
    Host::AudioMixer mixer;
    std::vector<float> out;
    // Clears the buffer before mixing, so a block without sound reads as zeros instead of the
    // previous block. Frame f lies at out[2 * f] and out[2 * f + 1].
    std::vector<float>& Mix(int frames) {
        out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        mixer.Mix(out.data(), frames, Rate);
        return out;
    }
};

} // namespace

TEST_F(MixerTest, SourcesAddUpWithVolumeAndGroupGain) {
    Host::AudioSource a(&mixer), b(&mixer, "Music");
    mixer.ExposeParameter("MasterVolume", "Master");
    mixer.ExposeParameter("MusicVolume", "Music");
    a.SetClip(Constant(0.25f, 1));
    b.SetClip(Constant(0.5f, 1, 2));
    a.Play();
    b.Play();
    b.SetVolume(0.5f);
    Mix(256);
    // 0.25 from the mono clip plus 0.5 * 0.5 from the stereo one. The indexes are both channels of
    // the last frame, 255.
    EXPECT_FLOAT_EQ(out[510], 0.5f);
    EXPECT_FLOAT_EQ(out[511], 0.5f);

    struct Case {
        const char* parameter;
        float db;
        float expected; // right after the ramp
    };
    // The cases build on each other, as the mixer keeps earlier gains. -6.0206 dB is a factor of
    // one half: music gives 0.25 + 0.25 * 0.5 = 0.375, then master halves that to 0.1875. Master
    // back at 0 dB gives 0.375 again because music is still halved.
    for (const Case& c : std::vector<Case>{{"MusicVolume", -6.0206f, 0.375f},
                                           {"MasterVolume", -6.0206f, 0.1875f},
                                           {"MasterVolume", -897.0f, 0.0f},
                                           {"MasterVolume", 0.0f, 0.375f}}) {
        ASSERT_TRUE(mixer.SetFloat(c.parameter, c.db)) << c.parameter;
        Mix(256); // the gain ramps across this block
        Mix(256);
        EXPECT_NEAR(out[100], c.expected, 1e-4) << c.parameter << " " << c.db;
    }
    float db = 1;
    // A refused value must leave the parameter alone: the 0 dB of the last case is still read
    // back.
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", std::nanf("")));
    EXPECT_FALSE(mixer.SetFloat("Unknown", 0));
    EXPECT_TRUE(mixer.GetFloat("MasterVolume", db));
    EXPECT_EQ(db, 0.0f);
}

TEST_F(MixerTest, PlaysToTheEndOrLoopsAndReportsItsPosition) {
    Host::AudioSource source(&mixer);
    source.SetClip(Constant(1.0f, 0.01)); // 480 frames
    source.Play();
    Mix(400);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(static_cast<double>(source.GetTimeSamples()), 400, 2);
    Mix(400);
    EXPECT_FALSE(source.IsPlaying());
    // Only 80 of the 480 frames were left for this block, so frame 300 lies well past the end. A
    // source that runs out also goes back to position 0.
    EXPECT_EQ(out[2 * 300], 0.0f);
    EXPECT_EQ(source.GetTimeSamples(), 0);

    source.SetLoop(true);
    source.Play();
    Mix(1000);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(out[2 * 999], 1.0f);
    // 1000 frames are two full passes of 480 and 40 frames of a third.
    EXPECT_NEAR(static_cast<double>(source.GetTimeSamples()), 1000 - 960, 2);

    source.SetTimeSamples(100);
    EXPECT_NEAR(static_cast<double>(source.GetTimeSamples()), 100, 2);
    source.Pause();
    Mix(10);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FALSE(source.IsPlaying());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_EQ(source.GetTimeSamples(), 0);
    source.SetTimeSamples(200); // set while stopped: the next Play starts there
    source.Play();
    Mix(10);
    EXPECT_NEAR(static_cast<double>(source.GetTimeSamples()), 210, 2);
}

TEST_F(MixerTest, OneShotsPlayOnTopAndStopWithTheSource) {
    Host::AudioSource source(&mixer);
    source.PlayOneShot(Constant(0.25f, 0.01));
    source.PlayOneShot(Constant(0.25f, 0.02));
    EXPECT_EQ(source.OneShotCount(), 2);
    Mix(100);
    EXPECT_FLOAT_EQ(out[50], 0.5f);
    // 600 frames have now been mixed in all, more than the 480 of the first sound and fewer than
    // the 960 of the second.
    Mix(500);
    EXPECT_EQ(source.OneShotCount(), 1); // the short one ended
    source.Stop();
    EXPECT_EQ(source.OneShotCount(), 0);
    Mix(10);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(MixerTest, ResamplesAndSpreadsMonoToBothChannels) {
    Host::AudioSource source(&mixer);
    std::vector<float> alternating(24000);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = static_cast<float>(i % 2); // 0,1,0,1
    source.SetClip(Clip(alternating, 1, 24000));
    source.Play();
    Mix(8);
    // At half the output rate every clip frame lasts two output frames, interpolated in between.
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Output frame 1 falls on clip position 0.5, halfway between the values 0 and 1. Output frame
    // 2 falls on clip frame 1, and its right channel, out[5], repeats the left.
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
    EXPECT_FLOAT_EQ(out[5], 1.0f);
    // The 24000 clip frames last 48000 output frames, so with the 8 already mixed this block runs
    // past the end.
    Mix(48000);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerTest, StreamedClipsDecodeOnTheWorker) {
    Host::AudioSource source(&mixer);
    const std::int64_t frames = 96000; // longer than the stream buffer
    auto ramp = Ramp(static_cast<std::uint32_t>(frames));
    ASSERT_NE(ramp, nullptr);
    ASSERT_EQ(ramp->GetLoadType(), Host::AudioClip::LoadType::Streaming);
    source.SetClip(ramp);
    source.Play();
    // Without this wait the first block could be mixed before anything was decoded and come out
    // silent.
    ASSERT_TRUE(Host::AudioSource::WaitForStreams());
    int mixed = 0;
    // Drain most of the clip in frame-sized blocks; every frame's value follows the ramp.
    while (mixed < frames - 4000) {
        Mix(1600);
        // Checks the last frame of the block, clip frame mixed + 1599. One dropped or repeated
        // block would shift the ramp by 1600 / 96000, far beyond the tolerance.
        ASSERT_NEAR(out[2 * 1599], static_cast<float>(mixed + 1599) / frames, 1e-4) << mixed;
        mixed += 1600;
        ASSERT_TRUE(Host::AudioSource::WaitForStreams());
    }
    // A seek jumps the stream; the mixer is silent until the worker has caught up, never blocked.
    source.SetTimeSamples(48000);
    ASSERT_TRUE(Host::AudioSource::WaitForStreams());
    Mix(2); // drops what was decoded before the seek
    ASSERT_TRUE(Host::AudioSource::WaitForStreams());
    Mix(100);
    EXPECT_NEAR(out[0], 48000.0f / frames, 1e-5);
    source.Stop();
}

TEST(NullAudioOutput, MixesTheFrameTimeAndKeepsTheSamples) {
    Host::TestLoop loop(0.1f);
    // Install takes over ownership, so the raw pointer is kept to read the samples and is used
    // only while the output is installed.
    auto output = std::make_unique<Host::NullAudioOutput>();
    auto* null = output.get();
    Host::AudioOutput::Install(std::move(output));
    Host::AudioSource source; // on the main mixer
    source.SetClip(Constant(0.5f, 10));
    source.Play();
    loop.Step(3);
    EXPECT_EQ(null->Samples().size(), static_cast<std::size_t>(3 * 4800 * 2));
    EXPECT_FLOAT_EQ(null->Peak(), 0.5f);
    // Taking the samples empties the store, so the peak checked below covers just the step after
    // the stop.
    auto taken = null->Take();
    EXPECT_TRUE(null->Samples().empty());
    source.Stop();
    loop.Step();
    EXPECT_EQ(null->Peak(), 0.0f);
    Host::AudioOutput::Install(nullptr);
}
