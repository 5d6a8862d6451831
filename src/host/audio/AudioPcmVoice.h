#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Host {

class AudioMixer;

// A voice whose sound is pushed in as it is decoded elsewhere (a video's audio track): a bounded
// ring of stereo float frames that the mixer reads at its own rate. It plays outside the mixer's
// volume groups, so only its own volume applies.
//
// Threads: Push runs on the producer's thread and may wait for room (never the main thread);
// Flush, Close, SetVolume and SetPaused are safe from any thread; the mixer reads on the main
// thread and takes the ring's lock only to copy out one block, never waiting for a producer.
class AudioPcmVoice {
public:
    static constexpr double DefaultBufferSeconds = 0.25;

    // Joins the given mixer (the main mixer when null) with room for bufferSeconds at rate.
    explicit AudioPcmVoice(AudioMixer* mixer = nullptr, int rate = 48000, double bufferSeconds = DefaultBufferSeconds);
    ~AudioPcmVoice();
    AudioPcmVoice(const AudioPcmVoice&) = delete;
    AudioPcmVoice& operator=(const AudioPcmVoice&) = delete;

    // Appends interleaved stereo frames, waiting up to waitSeconds for room (until the voice is
    // flushed or closed); frames that still do not fit are dropped, so a producer is never held up
    // for long by a mixer that does not run. Returns the frames taken.
    std::size_t Push(const float* frames, std::size_t count, double waitSeconds = 0.2);
    // Drops every queued frame and wakes a waiting Push (which then drops the rest of its frames).
    void Flush();
    // Ends the voice for its producer: pushes are refused from now on and a waiting one returns.
    void Close();

    void SetVolume(float value) { volume.store(value); }
    float GetVolume() const { return volume.load(); }
    // A paused voice keeps its frames and adds nothing to the mix.
    void SetPaused(bool value) { paused.store(value); }
    bool IsPaused() const { return paused.load(); }

    std::size_t QueuedFrames() const;
    std::size_t CapacityFrames() const { return capacity; }
    int Rate() const { return rate; }

private:
    friend class AudioMixer;
    // Adds up to `frames` queued frames into out (stereo), scaled by the volume.
    void MixInto(float* out, int frames);
    void Detach() { mixer = nullptr; }

    AudioMixer* mixer = nullptr;
    const int rate;
    const std::size_t capacity; // frames
    std::vector<float> ring;    // capacity x 2 floats
    std::size_t head = 0;       // next frame to read
    std::size_t count = 0;      // frames queued
    std::uint64_t flushes = 0;  // bumped by Flush, so a waiting Push knows to give up
    bool closed = false;
    mutable std::mutex lock;
    std::condition_variable room;
    std::atomic<float> volume{1.0f};
    std::atomic<bool> paused{false};
    float lastGain = 1.0f; // mixer thread: gain of the previous block, ramped to the new one
};

} // namespace Host
