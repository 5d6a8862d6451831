#pragma once

// Writes small sound files with libsndfile for the audio tests: a 440 Hz sine at half volume.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Quillora::Testing {

enum class SoundKind { Wav, Aiff, Ogg, Mp3 };

inline int SndfileFormat(SoundKind kind) {
    switch (kind) {
    case SoundKind::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundKind::Aiff: return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    case SoundKind::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundKind::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

inline const char* Extension(SoundKind kind) {
    switch (kind) {
    case SoundKind::Wav: return ".wav";
    case SoundKind::Aiff: return ".aiff";
    case SoundKind::Ogg: return ".ogg";
    case SoundKind::Mp3: return ".mp3";
    }
    return "";
}

inline float SineAt(long frame, int rate) { return 0.5f * std::sin(2.0 * M_PI * 440.0 * frame / rate); }

// False when the file could not be written.
inline bool WriteSound(const std::string& path, SoundKind kind, long frames, int channels = 2, int rate = 44100) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SndfileFormat(kind);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Written in blocks: the Vorbis encoder takes stack space in proportion to a single write, so
    // minutes of sound in one call overflow the stack.
    constexpr long BlockFrames = 4096;
    std::vector<float> buffer(static_cast<std::size_t>(BlockFrames * channels));
    bool ok = true;
    for (long start = 0; start < frames && ok; start += BlockFrames) {
        const long count = std::min(BlockFrames, frames - start);
        for (long f = 0; f < count; ++f)
            for (int c = 0; c < channels; ++c)
                buffer[static_cast<std::size_t>(f * channels + c)] = SineAt(start + f, rate);
        ok = sf_writef_float(file, buffer.data(), count) == count;
    }
    return sf_close(file) == 0 && ok;
}

} // namespace Quillora::Testing
