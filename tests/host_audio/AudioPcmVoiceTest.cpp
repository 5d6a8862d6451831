/*
 * Pushes frames into a voice and mixes them out again, to check the ring between the two: how much
 * a push accepts, what is heard, and what ends a push that waits for room. Push returns the number
 * of frames it took, which can be fewer than offered once its wait runs out. Two tests push from a
 * second thread, as a waiting push blocks its caller.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/audio/AudioMixer.h"
#include "host/audio/AudioPcmVoice.h"

namespace {

std::vector<float> Frames(std::size_t count, float value) { return std::vector<float>(count * 2, value); }

TEST(AudioPcmVoice, PushedFramesAreMixedOnceOutsideTheGroupsAtTheirVolume) {
    Host::AudioMixer mixer;
    mixer.ExposeParameter("Master", std::string(Host::AudioMixer::MasterGroup));
    mixer.SetFloat("Master", Host::AudioMixer::SilenceDb - 1); // the master group does not apply
    Host::AudioPcmVoice voice(&mixer, 48000, 0.01); // 480 frames of room
    auto in = Frames(100, 0.5f);
    EXPECT_EQ(voice.Push(in.data(), 100), 100u);
    std::vector<float> out(200 * 2);
    mixer.Mix(out.data(), 200, 48000);
    // 100 stereo frames fill floats 0 to 199, so index 200 is the first one after them.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[199], 0.5f);
    EXPECT_FLOAT_EQ(out[200], 0.0f); // nothing queued beyond what was pushed
    EXPECT_EQ(voice.QueuedFrames(), 0u);

    voice.SetVolume(0.5f);
    voice.Push(in.data(), 100);
    mixer.Mix(out.data(), 100, 48000); // ramps from 1 to 0.5 over the block
    EXPECT_NEAR(out[198], 0.25f, 0.01f);
    voice.Push(in.data(), 100);
    voice.SetPaused(true);
    mixer.Mix(out.data(), 100, 48000);
    EXPECT_EQ(out[0], 0.0f);
    // Pausing keeps the queued frames; they are neither heard nor used up.
    EXPECT_EQ(voice.QueuedFrames(), 100u);
}

TEST(AudioPcmVoice, AFullRingDropsAfterItsWaitAndFlushOrCloseReleaseAWaitingProducer) {
    Host::AudioMixer mixer;
    Host::AudioPcmVoice voice(&mixer, 48000, 0.002); // 96 frames
    auto in = Frames(200, 1.0f);
    EXPECT_EQ(voice.Push(in.data(), 200, 0), voice.CapacityFrames());
    EXPECT_EQ(voice.Push(in.data(), 10, 0.01), 0u); // nobody mixes: given up after the wait

    for (bool close : {false, true}) {
        // Starts at a value the push must overwrite, so the 0 below is its real result.
        std::size_t taken = 1;
        std::thread producer([&] { taken = voice.Push(in.data(), 50, 30.0); });
        // Gives the producer time to get into its wait on the full ring before it is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (close)
            voice.Close();
        else
            voice.Flush();
        producer.join(); // would hang for 30 s if nothing woke it
        EXPECT_EQ(taken, 0u) << close;
        if (!close) {
            EXPECT_EQ(voice.QueuedFrames(), 0u);
            // The flush emptied the ring. It is filled again so that the producer of the closing
            // round has to wait too.
            voice.Push(in.data(), voice.CapacityFrames(), 0);
        }
    }
    EXPECT_EQ(voice.Push(in.data(), 1, 0), 0u); // closed
}

TEST(AudioPcmVoice, MixingMakesRoomForAWaitingProducer) {
    Host::AudioMixer mixer;
    Host::AudioPcmVoice voice(&mixer, 48000, 0.002);
    auto in = Frames(300, 0.25f);
    std::size_t taken = 0;
    std::thread producer([&] { taken = voice.Push(in.data(), 300, 30.0); });
    std::vector<float> out(96 * 2);
    float sum = 0;
    // Sums the left channel until all 300 frames, 75 in total, have come through a ring of 96. The
    // cap of 200 rounds ends the loop with a failed check if frames go missing.
    for (int i = 0; i < 200 && sum < 300 * 0.25f - 0.01f; ++i) {
        mixer.Mix(out.data(), 96, 48000);
        for (std::size_t f = 0; f < 96; ++f) sum += out[f * 2];
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    producer.join();
    EXPECT_EQ(taken, 300u);
    EXPECT_NEAR(sum, 300 * 0.25f, 0.01f); // every frame once, in order, none lost
}

} // namespace
