/*
 * Computes each sound as mono float samples. Synthesize picks a recipe by name, makes a silent
 * buffer of the full duration and lets Tone and Noise add into it, so layers may overlap; a last
 * pass limits the sum. Clip wraps the result in an audio clip. Nothing is cached, so asking twice
 * for a name does the work twice.
 */
#include "ui/minigames/JackpotSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ui/minigames/Jackpot.h"

namespace Quillora::Player::UI::JackpotSounds {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = SampleRate;

std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * Rate), 0.0f); }

// A tone gliding from f0 to f1 with a short attack and an exponential decay, added at start.
void Tone(std::vector<float>& out, double start, double length, double f0, double f1, double gain, double decay = 3,
          double overtone = 0.3) {
    auto first = static_cast<std::size_t>(start * Rate);
    auto count = static_cast<std::size_t>(length * Rate);
    double phase = 0;
    // The size check cuts a sound off at the end of the buffer, so a late start can't write out of
    // bounds.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double f = f0 + (f1 - f0) * t / length;
        // Phase is summed per sample because f moves; sin(2 * Pi * f * t) would overshoot, ending
        // a 900 to 1400 glide near 1900 Hz.
        phase += 2 * Pi * f / Rate;
        // The 4 ms rise from zero avoids a click. A decay of 3 leaves e^-3, about 5 %, at the end;
        // 0.5 leaves about 61 %.
        double envelope = std::min(1.0, t / 0.004) * std::exp(-decay * t / length);
        out[first + i] += static_cast<float>(gain * envelope * (std::sin(phase) + overtone * std::sin(2 * phase)));
    }
}

// Filtered noise from a fixed sequence (the sounds are the same on every build).
void Noise(std::vector<float>& out, double start, double length, double gain, double smoothing) {
    auto first = static_cast<std::size_t>(start * Rate);
    auto count = static_cast<std::size_t>(length * Rate);
    std::uint32_t state = 0x9E3779B9u;
    double low = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits map to [-1, 1): 0 gives -1 and 2^23 gives 0.
        double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        // One-pole low-pass: smoothing near 1 passes almost all the noise, a small value dulls it.
        low += (white - low) * smoothing;
        double t = static_cast<double>(i) / Rate;
        out[first + i] += static_cast<float>(gain * low * std::exp(-5 * t / length));
    }
}

// Twelve semitones double the pitch: 12 gives 880 Hz, -12 gives 220 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::vector<float> Music() {
    // Eight bars of a light tune over a walking bass, 2 s a bar of four beats; loops seamlessly.
    constexpr double Beat = 0.5;
    std::vector<float> out = Silence(16);
    const int bass[] = {-21, -17, -14, -17, -19, -15, -12, -15, -16, -12, -9, -12, -14, -10, -7, -10};
    const int tune[] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 12, 10, 7,
                        8, 12, 15, 12, 10, 14, 17, 14, 12, 10, 8, 7, 5, 7, 3, -2};
    // Sixteen two-beat bass notes and 32 one-beat tune notes both span 16 s. The last ones end at
    // 15.95 s, so the loop point falls in silence.
    for (int i = 0; i < 16; ++i) Tone(out, i * 2 * Beat, 2 * Beat * 0.95, Note(bass[i]), Note(bass[i]), 0.16, 2, 0.5);
    for (int i = 0; i < 32; ++i) Tone(out, i * Beat, Beat * 0.9, Note(tune[i]), Note(tune[i]), 0.1, 4, 0.2);
    for (int i = 0; i < 32; ++i) Noise(out, i * Beat + Beat / 2, 0.05, 0.05, 0.9);
    return out;
}

} // namespace

std::vector<float> Synthesize(std::string_view name) {
    std::vector<float> out;
    if (name == Jackpot::StartSound) {
        out = Silence(0.12);
        Tone(out, 0, 0.06, 900, 1400, 0.4);
        // Starts 10 ms before the first tone ends, at the pitch that one reaches, so the two join
        // into one rise.
        Tone(out, 0.05, 0.07, 1400, 1800, 0.3);
    } else if (name == Jackpot::StopSound) {
        out = Silence(0.08);
        Noise(out, 0, 0.03, 0.5, 0.6);
        Tone(out, 0, 0.07, 600, 500, 0.4, 6);
    } else if (name == Jackpot::RestSound) {
        out = Silence(0.1);
        Tone(out, 0, 0.1, 300, 220, 0.5, 6, 0.6);
    } else if (name == Jackpot::ChargeSound) {
        out = Silence(1.6);
        Tone(out, 0, 1.6, 200, 1200, 0.3, 0.5, 0.4);
        Noise(out, 0, 1.6, 0.08, 0.2);
    } else if (name == Jackpot::WinSound) {
        out = Silence(1.0);
        const int arpeggio[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) Tone(out, i * 0.12, 0.6, Note(arpeggio[i]), Note(arpeggio[i]), 0.25, 3);
    } else if (name == Jackpot::CoinsSound) {
        out = Silence(1.2);
        for (int i = 0; i < 14; ++i) {
            // The sine scatters the pitches between 1700 and 3100 Hz, the same way each time.
            double pitch = 2400 + 700 * std::sin(i * 2.3);
            Tone(out, i * 0.075, 0.18, pitch, pitch * 1.01, 0.15, 5, 0.8);
        }
    } else if (name == Jackpot::ChestSound) {
        out = Silence(0.6);
        Tone(out, 0, 0.35, 120, 70, 0.6, 4, 0.5);
        Noise(out, 0, 0.25, 0.3, 0.1);
        Tone(out, 0.2, 0.4, 1800, 2600, 0.12, 3);
    } else if (name == Jackpot::StarsSound) {
        out = Silence(1.4);
        const int sparkle[] = {15, 19, 22, 27, 22, 27, 31};
        for (int i = 0; i < 7; ++i) Tone(out, i * 0.09, 0.7, Note(sparkle[i]), Note(sparkle[i]), 0.14, 4, 0.1);
    } else if (name == MusicName) {
        out = Music();
    }
    // Overlapping layers can exceed full scale: four win notes are bounded only by 4 * 0.25 * 1.3
    // = 1.3.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

Host::AudioClipPtr Clip(std::string_view name) {
    std::vector<float> samples = Synthesize(name);
    if (samples.empty()) return nullptr;
    auto clip = Host::AudioClip::Create(std::string(name), static_cast<std::int64_t>(samples.size()), 1, SampleRate);
    if (clip) clip->SetData(samples, 0);
    return clip;
}

} // namespace Quillora::Player::UI::JackpotSounds
