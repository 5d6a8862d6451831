/*
 * Builds a whole WAV file in memory: a 44-byte header whose sizes are worked out from the sample
 * count beforehand, then the samples.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/ByteOrder.h"

namespace Quillora::Testing {

enum class WavSamples { Pcm16, Float32 };

// The bytes of a mono WAV file of the samples (in [-1, 1]; 16-bit samples are truncated toward zero).
inline std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, std::uint32_t rate, WavSamples kind) {
    using namespace Host::ByteOrder;
    const std::uint16_t bytesPerSample = kind == WavSamples::Pcm16 ? 2 : 4;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    std::vector<std::uint8_t> b;
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 plus the data: three
    // 16-bit samples give 36 + 6 = 42 in a file of 50 bytes.
    AppendU32LE(b, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    AppendU32LE(b, 16);
    AppendU16LE(b, kind == WavSamples::Pcm16 ? 1 : 3); // PCM or IEEE float
    AppendU16LE(b, 1);
    AppendU32LE(b, rate);
    AppendU32LE(b, rate * bytesPerSample);
    AppendU16LE(b, bytesPerSample);
    AppendU16LE(b, static_cast<std::uint16_t>(bytesPerSample * 8));
    tag("data");
    AppendU32LE(b, dataBytes);
    for (float s : samples) {
        if (kind == WavSamples::Pcm16) {
            // 0.5 becomes 16383.5 and is stored as 16383; -1 becomes -32767, so samples in range
            // never produce -32768.
            AppendU16LE(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
        } else {
            std::uint32_t bits;
            std::memcpy(&bits, &s, 4);
            AppendU32LE(b, bits);
        }
    }
    return b;
}

} // namespace Quillora::Testing
