#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"

namespace Host {

class AudioMixer;
class AudioStreamFeed;

// A sound player on the mixer: one main sound (clip, loop, play/pause/stop, position) and any
// number of one-shot sounds on top. Its volume is linear gain 0..1. Main thread only.
class AudioSource {
public:
    // Routes to the given mixer (the main mixer when null) and its group (the master when empty).
    explicit AudioSource(AudioMixer* mixer = nullptr, std::string group = {});
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Changing the clip stops the main sound (one-shots go on). A decoded clip is read on the
    // main thread as it plays; a streamed one is decoded ahead on the audio worker thread.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& GetClip() const { return clip; }
    void SetLoop(bool value);
    bool GetLoop() const { return loop; }
    void SetVolume(float value);
    float GetVolume() const { return volume; }
    const std::string& GetGroup() const { return group; }

    // Starts the main sound from its position (from the start after it ended or was stopped).
    void Play();
    // Stops the main sound and every one-shot; the position goes back to the start.
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Plays a clip once on top of whatever the source plays.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    int OneShotCount() const;

    // Position of the main sound in frames of its clip, and in seconds.
    std::int64_t GetTimeSamples() const;
    void SetTimeSamples(std::int64_t frame);
    double GetTime() const;

    // Blocks until every streamed voice has decoded ahead as far as it can (tests only; the
    // player never waits for the decoder). False on timeout.
    static bool WaitForStreams(double seconds = 5.0);

    struct Voice;

private:
    friend class AudioMixer;
    // Adds this source's sound into `out` (stereo frames at `rate`), ramping the gain from the
    // previous block's to `gain`.
    void MixInto(float* out, int frames, int rate, float gain);
    void Detach() { mixer = nullptr; }

    AudioMixer* mixer = nullptr;
    std::string group;
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.0f;
    bool paused = false;
    std::unique_ptr<Voice> main;
    std::vector<std::unique_ptr<Voice>> oneShots;
    std::int64_t pendingPosition = 0; // main position while no voice exists
};

} // namespace Host
