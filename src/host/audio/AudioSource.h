#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Host {

class AudioMixer;
class AudioStreamFeed;

// Reads a streamed sound's interleaved float frames from where it stands. Used only by the audio
// stream worker thread, one reader per playing voice.
class AudioPcmStream {
public:
    virtual ~AudioPcmStream() = default;
    // Reads up to `frames` frames into `out` (frames × channels floats); 0 at the end.
    virtual std::int64_t Read(float* out, std::int64_t frames) = 0;
    // Moves to a frame; false when the stream cannot seek there.
    virtual bool Seek(std::int64_t frame) = 0;
};

// The samples a source plays: decoded interleaved float frames in memory, or a way to open a stream
// that the worker decodes while the sound plays. Immutable once handed to a source.
struct AudioPcm {
    std::string name;
    int channels = 1;
    int frequency = 48000;
    std::int64_t frames = 0;                                     // length in frames
    std::vector<float> samples;                                  // decoded sound (frames × channels)
    std::function<std::unique_ptr<AudioPcmStream>()> openStream; // streamed sound

    bool IsStreamed() const { return static_cast<bool>(openStream); }
    double Length() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0; }
};

// A sound player on the mixer: one main sound (clip, loop, play/pause/stop, position) and any
// number of one-shot sounds on top. Its volume is linear gain 0..1. Main thread only.
class AudioSource {
public:
    // Routes to the given mixer (the main mixer when null) and its group (the master when empty).
    explicit AudioSource(AudioMixer* mixer = nullptr, std::string group = {});
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Changing the clip stops the main sound (one-shots go on).
    void SetClip(std::shared_ptr<const AudioPcm> clip);
    const std::shared_ptr<const AudioPcm>& GetClip() const { return clip; }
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
    void PlayOneShot(std::shared_ptr<const AudioPcm> clip, float volumeScale = 1.0f);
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
    std::shared_ptr<const AudioPcm> clip;
    bool loop = false;
    float volume = 1.0f;
    bool paused = false;
    std::unique_ptr<Voice> main;
    std::vector<std::unique_ptr<Voice>> oneShots;
    std::int64_t pendingPosition = 0; // main position while no voice exists
};

} // namespace Host
