#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Host {

class AudioMixer;

// Where the main mixer's sound goes. Once installed, the output mixes at the end of every frame
// (after all updates) on the main thread and hands the frames on. Streamed clips are decoded ahead
// on the audio worker thread, so mixing never waits for a decoder.
class AudioOutput {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;

    virtual ~AudioOutput();

    // Makes this the output of the main mixer (replacing the previous one). Null uninstalls.
    static void Install(std::unique_ptr<AudioOutput> output);
    static AudioOutput* Current();
    // The best output available: SDL2 audio when a device opens, otherwise a null output.
    static std::unique_ptr<AudioOutput> OpenDefault();

    // Mixes what this frame needs and delivers it. The installed output runs this every frame.
    void Pump(float deltaTime);

protected:
    AudioOutput() = default;
    // Frames to mix now, given the time the frame advanced by.
    virtual int FramesWanted(float deltaTime) = 0;
    virtual void Deliver(const float* frames, int count) = 0;

private:
    std::vector<float> buffer;
    std::uint64_t hook = 0;
};

// An output that plays nothing and keeps what it was given, so tests read the mixed sound back.
// Mixes exactly the frame time's worth of frames (fractions carried to the next frame).
class NullAudioOutput : public AudioOutput {
public:
    // Stereo frames delivered since the last Take (interleaved left, right).
    const std::vector<float>& Samples() const { return samples; }
    std::vector<float> Take() { return std::exchange(samples, {}); }
    // Peak absolute sample of the frames delivered since the last Take.
    float Peak() const;
    // Keeps at most this many frames (oldest dropped); 0 keeps everything.
    void SetKeepFrames(std::size_t frames) { keepFrames = frames; }

protected:
    int FramesWanted(float deltaTime) override;
    void Deliver(const float* frames, int count) override;

private:
    std::vector<float> samples;
    double owed = 0;
    std::size_t keepFrames = 0;
};

// SDL2 audio output: the mixed frames are queued on the device, topped up each frame to about
// 100 ms ahead. Create gives null when SDL has no audio device.
class SdlAudioOutput : public AudioOutput {
public:
    static std::unique_ptr<SdlAudioOutput> Create();
    ~SdlAudioOutput() override;

protected:
    int FramesWanted(float deltaTime) override;
    void Deliver(const float* frames, int count) override;

private:
    explicit SdlAudioOutput(std::uint32_t device) : device(device) {}
    std::uint32_t device = 0;
};

} // namespace Host
