/*
 * Plays generated clips through EngineVideoBackend and judges it by the pictures and sound that
 * come out. Each clip has its frame number drawn into the picture, so FrameNumberOf can tell
 * whether playback moved, held or restarted. The usual path is load, step the loop until IsReady,
 * then play, pause, stop or seek; StepUntil also sleeps for each step, because decoding needs real
 * time. Mixer and backend factory are static, so a test that changes them restores them at its
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VideoTestSupport.h"
#include "host/audio/AudioMixer.h"
#include "host/core/GameObject.h"
#include "host/storage/Storage.h"
#include "host/video/VideoPlayer.h"
#include "platform/video/EngineVideoBackend.h"
#include "platform/video/NativeVideoPlayer.h"

using namespace Quillora::Player::Tellcore;
using Quillora::Testing::FrameNumberOf;
using Quillora::Testing::StepUntil;
using Quillora::Testing::VideoFile;
namespace VG = Quillora::Testing::VideoGen;

namespace {

class EngineVideoBackendTest : public ::testing::Test {
protected:
    Host::TestLoop loop{1.0f / 50.0f};
    EngineVideoBackend backend;

    int Frame() { return FrameNumberOf(backend.Texture().get()); }
    // The loop parameter hides the fixture's member of that name, so the wait below has to say
    // this->loop. False means either a refused load or five seconds without readiness, the default
    // timeout of StepUntil.
    bool Prepare(const char* name, bool loop = false) {
        if (!backend.LoadLocal(VideoFile(name), loop)) return false;
        return StepUntil(this->loop, [&] { return backend.IsReady(); });
    }
};

TEST_F(EngineVideoBackendTest, PreparesOnTheFirstPictureAndStaysThereUntilPlay) {
    ASSERT_TRUE(Prepare(VG::Clip));
    auto texture = backend.Texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), VG::Width);
    EXPECT_EQ(texture->Height(), VG::Height);
    // Colour bars along the bottom, in order.
    for (int bar = 0; bar < 4; ++bar) {
        // (2 * bar + 1) / 8 of the width is the middle of each quarter: 1/8, 3/8, 5/8 and 7/8,
        // away from the edges between bars.
        Host::Color32 c = texture->GetPixel((2 * bar + 1) * VG::Width / 8, VG::Height / 8);
        EXPECT_NEAR(c.r, VG::ColourBars[bar][0], 24) << bar;
        EXPECT_NEAR(c.g, VG::ColourBars[bar][1], 24) << bar;
        EXPECT_NEAR(c.b, VG::ColourBars[bar][2], 24) << bar;
    }
    const int first = Frame();
    EXPECT_LT(first, 10);
    StepUntil(loop, [] { return false; }, 0.4);
    EXPECT_EQ(Frame(), first); // not playing yet
    EXPECT_EQ(backend.GetHost()->GetName(), "VideoPlayer");
}

TEST_F(EngineVideoBackendTest, PlayPauseAndStopThenPlayFromTheFirstFrame) {
    ASSERT_TRUE(Prepare(VG::Clip));
    backend.Play();
    // Frame 15 lies beyond the limit of 12 checked at the end, so a restart cannot be mistaken for
    // playback that simply went on.
    ASSERT_TRUE(StepUntil(loop, [&] { return Frame() >= 15; }));
    backend.Pause();
    // A picture already under way may still arrive after Pause, so the number is read only after a
    // short settling time.
    StepUntil(loop, [] { return false; }, 0.2);
    const int paused = Frame();
    StepUntil(loop, [] { return false; }, 0.4);
    EXPECT_EQ(Frame(), paused); // the frame stops changing
    backend.Stop();
    backend.Play();
    // Playback resumed from the pause point would only count upwards, so a lower number shows that
    // Stop rewound.
    ASSERT_TRUE(StepUntil(loop, [&] { return Frame() < paused; }));
    EXPECT_LT(Frame(), 12);
}

TEST_F(EngineVideoBackendTest, EndWithoutLoopHoldsTheLastFrameAndLoopPlaysPastTheLength) {
    for (bool looping : {false, true}) {
        EngineVideoBackend b;
        ASSERT_TRUE(b.LoadLocal(VideoFile(VG::Clip), looping));
        ASSERT_TRUE(StepUntil(loop, [&] { return b.IsReady(); }));
        bool ended = false;
        b.GetPlayer()->AddLoopPointReachedHandler([&](Host::VideoPlayer&) { ended = true; });
        b.Play();
        b.GetPlayer()->SetTime(VG::Seconds - 0.6); // near the end, to keep the test short
        // A predicate that stays false makes this a plain wait. From 0.6 s before the end, 1.4 s
        // of stepping runs about 0.8 s past the length, enough for either outcome to show.
        StepUntil(loop, [] { return false; }, 1.4);
        const int frame = FrameNumberOf(b.Texture().get());
        if (!looping) {
            EXPECT_TRUE(ended);
            EXPECT_GE(frame, VG::FrameCount - 3);
            StepUntil(loop, [] { return false; }, 0.2);
            EXPECT_EQ(FrameNumberOf(b.Texture().get()), frame);
        } else {
            EXPECT_FALSE(ended);
            EXPECT_TRUE(b.GetPlayer()->IsPlaying());
            // Past the length the pictures keep coming from the start again.
            EXPECT_TRUE(StepUntil(loop, [&] { return FrameNumberOf(b.Texture().get()) != frame; }, 1.0));
        }
    }
}

TEST_F(EngineVideoBackendTest, VolumeReachesTheMixerThroughTheDirectOutput) {
    ASSERT_TRUE(Prepare(VG::Clip, true));
    Host::AudioMixer& mixer = Host::AudioMixer::Main();
    // The master group does not touch a video's sound.
    mixer.ExposeParameter("MasterVolume", std::string(Host::AudioMixer::MasterGroup));
    mixer.SetFloat("MasterVolume", -80.0f);
    // 480 frames of two channels, which is 10 ms at 48000 Hz.
    std::vector<float> block(480 * 2);
    auto peak = [&] {
        float p = 0;
        // Let the decoder fill the voice, then read a few blocks back from the mixer.
        for (int i = 0; i < 20; ++i) {
            // One step of this loop. StepUntil truncates seconds / StepSize, so a shorter time
            // would give no step at all and no time for decoding.
            StepUntil(loop, [] { return false; }, 0.02);
            mixer.Mix(block.data(), 480, 48000);
            for (float s : block) p = std::max(p, std::abs(s));
        }
        return p;
    };
    backend.Play();
    peak();
    std::vector<float> levels;
    for (float v : {1.0f, 0.5f, 0.0f}) {
        backend.SetVolume(v);
        peak(); // the gain ramps over one block
        levels.push_back(peak());
    }
    // Main() is shared with other tests, so the group is restored before the checks. The levels
    // were taken with the master group at -80 dB and still have to match the full tone.
    mixer.SetFloat("MasterVolume", 0.0f);
    EXPECT_NEAR(levels[0], VG::ToneAmplitude, 0.12);
    EXPECT_NEAR(levels[1], VG::ToneAmplitude / 2, 0.07);
    EXPECT_EQ(levels[2], 0.0f);
}

TEST_F(EngineVideoBackendTest, ABrokenFileIsLoggedAndBecomesReadyWithoutATexture) {
    for (const char* name : {VG::Truncated, VG::Random}) {
        Host::LogCapture log;
        NativeVideoPlayer::SetBackendFactory([] { return std::make_unique<EngineVideoBackend>(); });
        NativeVideoPlayer player;
        int loaded = 0;
        // The load itself is accepted: the damage shows only while the file is being prepared, so
        // failure arrives as a callback with no texture and not as false.
        ASSERT_TRUE(player.LoadPath(VideoFile(name), false, [&] { ++loaded; })) << name;
        player.Play();
        ASSERT_TRUE(StepUntil(loop, [&] { return loaded > 0; })) << name;
        EXPECT_EQ(player.Texture(), nullptr) << name;
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "WaitForPrepare ")) << name;
        StepUntil(loop, [] { return false; }, 0.2);
        EXPECT_EQ(loaded, 1) << name;
        player.Close();
        NativeVideoPlayer::ResetBackendChoice();
    }
}

TEST_F(EngineVideoBackendTest, ExtensionRulesAndCopies) {
    struct Case {
        const char* path;
        bool mp4;
    };
    // The match is case-sensitive and looks at the very end of the string, so a query after .mp4
    // or a folder named a.mp4 does not count.
    for (const Case& c : std::vector<Case>{{"a/b.mp4", true},
                                           {"a/b.MP4", false},
                                           {"a.mp4/b", false},
                                           {"https://127.0.0.1/v.mp4?x=1", false},
                                           {"https://127.0.0.1/v.mp4", true},
                                           {"b.mov", false}})
        EXPECT_EQ(EngineVideoBackend::HasMp4Extension(c.path), c.mp4) << c.path;

    EngineVideoBackend url;
    EXPECT_FALSE(url.LoadUrl("https://127.0.0.1/v.mp4?x=1", false));
    EXPECT_FALSE(url.LoadData(std::vector<std::uint8_t>{1, 2}, false));
    EngineVideoBackend missing;
    EXPECT_FALSE(missing.LoadLocal(VideoFile("missing.mov"), false));

    // A capitalised extension goes through an MD5-named ".mp4" copy, made once.
    auto bytes = *Host::Storage::ReadFile(VideoFile(VG::ClipUpper));
    const std::string copy = Host::Storage::TemporaryCachePath() + "/" + NativeVideoPlayer::HashName(bytes) + ".mp4";
    // A copy left by an earlier run would hide whether this load writes one.
    Host::Storage::DeleteFile(copy);
    ASSERT_TRUE(backend.LoadLocal(VideoFile(VG::ClipUpper), false));
    EXPECT_EQ(backend.GetPlayer()->GetUrl(), copy);
    EXPECT_EQ(*Host::Storage::ReadFile(copy), bytes);
    ASSERT_TRUE(StepUntil(loop, [&] { return backend.IsReady(); }));
    EXPECT_NE(backend.Texture(), nullptr);
    EngineVideoBackend mov;
    ASSERT_TRUE(mov.LoadLocal(VideoFile(VG::ClipMov), false));
    ASSERT_TRUE(StepUntil(loop, [&] { return mov.IsReady(); }));
    EXPECT_NE(mov.Texture(), nullptr);
    // Close takes effect at once here: texture and player are gone without another loop step.
    mov.Close();
    EXPECT_EQ(mov.Texture(), nullptr);
    EXPECT_EQ(mov.GetPlayer(), nullptr);
}

} // namespace
