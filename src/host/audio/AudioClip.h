#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "host/audio/AudioStream.h"

namespace Host {

// The containers the decoder reads. A clip is decoded only when its data are of the format asked
// for.
enum class AudioFormat { WAV, MP3, AIFF, OGGVORBIS };

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A sound: interleaved float samples, either decoded in full when it is made or decoded from a
// stream while it plays. Shared handles; Destroy releases the samples and the stream at once, and
// a destroyed clip still held somewhere reads as silence. GetData may be called from the audio
// thread.
class AudioClip {
public:
    enum class LoadType { DecompressOnLoad, Streaming };

    // A decoded clip of silence to fill with SetData; null for sizes that make no sound.
    static AudioClipPtr Create(std::string name, std::int64_t lengthSamples, int channels, int frequency);
    // Decodes a clip from a stream (WAV, AIFF, Ogg Vorbis, MP3). A streaming clip keeps the stream
    // and is its only owner; a decoded one closes it when done. Null when the data are not of that
    // format or cannot be decoded; the stream is closed at once then.
    static AudioClipPtr Decode(std::shared_ptr<AudioStream> stream, AudioFormat format, std::string name,
                               bool streaming);
    // Destroys the clip (null is ignored).
    static void Destroy(const AudioClipPtr& clip);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Channels() const { return channels; }
    int Frequency() const { return frequency; }
    // Length in sample frames (one sample per channel).
    std::int64_t Samples() const { return samples; }
    double Length() const { return frequency > 0 ? static_cast<double>(samples) / frequency : 0.0; }
    LoadType GetLoadType() const { return loadType; }
    bool IsDestroyed() const;

    // Reads interleaved samples starting at frame offsetSamples into out (its size a multiple of
    // the channel count); what lies past the end is silence. The number of frames read.
    std::int64_t GetData(std::span<float> out, std::int64_t offsetSamples);
    // Writes interleaved samples of a decoded clip at frame offsetSamples; false for a streamed or
    // destroyed clip or data past the end.
    bool SetData(std::span<const float> data, std::int64_t offsetSamples);

private:
    struct Decoder;
    AudioClip() = default;
    void Release();

    std::string name;
    int channels = 0;
    int frequency = 0;
    std::int64_t samples = 0;
    LoadType loadType = LoadType::DecompressOnLoad;
    mutable std::mutex mutex;
    bool destroyed = false;
    std::vector<float> pcm;
    std::unique_ptr<Decoder> decoder;
};

} // namespace Host
