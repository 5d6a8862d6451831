/*
 * Builds sounds out of sine notes and filtered noise, and packs sample lists into WAV bytes.
 * Synthesize sizes a silent buffer for the requested name and then fills it; that order matters,
 * because Note stops at the end of the buffer and would add nothing to an empty one. EncodeWav
 * works on its own and has to be given the rate the samples were made with, or they play at the
 * wrong pitch and speed.
 */
#include "tools/storykit/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "host/core/ByteOrder.h"

namespace Quillora::StoryKit {
namespace {

constexpr double Pi = 3.14159265358979323846;

using Host::ByteOrder::AppendU16LE;
using Host::ByteOrder::AppendU32LE;
void Tag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A note with a soft attack and an exponential decay, added into out at start.
void Note(std::vector<float>& out, int rate, double start, double length, double frequency, double gain) {
    // Positions are cut down to whole samples: a start of 0.45 s at rate 22050 is 9922.5 and
    // becomes sample 9922.
    auto first = static_cast<std::size_t>(start * rate);
    auto count = static_cast<std::size_t>(length * rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The level climbs from 0 to full in the first 20 ms, which avoids a click. The decay is
        // tied to the note's length, so at its end exp(-3) leaves about 5 percent.
        double envelope = std::min(1.0, t / 0.02) * std::exp(-3.0 * t / length);
        double tone = std::sin(2 * Pi * frequency * t) + 0.3 * std::sin(4 * Pi * frequency * t);
        out[first + i] += static_cast<float>(gain * envelope * tone);
    }
}

} // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    std::vector<std::uint8_t> out;
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Tag(out, "RIFF");
    // The RIFF size leaves out the 8 bytes of its own tag and size field: two samples give 4 data
    // bytes, a size of 40 and a file of 48 bytes.
    AppendU32LE(out, 36 + dataBytes);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    AppendU32LE(out, 16);
    AppendU16LE(out, 1); // PCM
    AppendU16LE(out, 1); // mono
    AppendU32LE(out, static_cast<std::uint32_t>(sampleRate));
    AppendU32LE(out, static_cast<std::uint32_t>(sampleRate * 2));
    AppendU16LE(out, 2);
    AppendU16LE(out, 16);
    Tag(out, "data");
    AppendU32LE(out, dataBytes);
    for (float s : samples) {
        // Clamping comes first, since a mix louder than 1 would not fit 16 bits. 0.5 scales to
        // 16383.5 and is rounded to 16384.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        AppendU16LE(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

std::vector<float> Synthesize(const std::string& name, int rate) {
    std::vector<float> out;
    if (name == "theme") {
        // A-minor arpeggio over eight seconds; loops cleanly because every note has died away.
        const double notes[] = {220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 246.94, 293.66};
        out.assign(static_cast<std::size_t>(8.0 * rate), 0.0f);
        for (int i = 0; i < 8; ++i) Note(out, rate, i * 0.9, 1.6, notes[i], 0.18);
    } else if (name == "waves") {
        // Low-passed noise swelling like surf, four seconds.
        out.assign(static_cast<std::size_t>(4.0 * rate), 0.0f);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        float low = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            // A one-pole low-pass: the level moves 2 percent of the way to each new noise value,
            // which leaves little but the slow movement.
            low += 0.02f * (noise(random) - low);
            double swell = 0.5 - 0.5 * std::cos(2 * Pi * static_cast<double>(i) / static_cast<double>(out.size()));
            out[i] = static_cast<float>(low * 2.5 * (0.3 + 0.7 * swell));
        }
    } else if (name == "bell") {
        out.assign(static_cast<std::size_t>(2.0 * rate), 0.0f);
        Note(out, rate, 0, 2.0, 880.0, 0.25);
        Note(out, rate, 0, 1.2, 1318.5, 0.1);
    } else if (name == "mara") {
        // A hummed three-syllable phrase in a low voice, standing in for a spoken line.
        out.assign(static_cast<std::size_t>(1.5 * rate), 0.0f);
        Note(out, rate, 0, 0.5, 196.0, 0.2);
        Note(out, rate, 0.45, 0.5, 220.0, 0.2);
        Note(out, rate, 0.9, 0.6, 174.61, 0.2);
    } else if (name == "chime") {
        out.assign(static_cast<std::size_t>(1.2 * rate), 0.0f);
        Note(out, rate, 0, 0.6, 659.25, 0.25);
        Note(out, rate, 0.25, 0.9, 987.77, 0.25);
    }
    return out;
}

} // namespace Quillora::StoryKit
