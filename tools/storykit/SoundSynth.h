#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small synthesizer for the sample story's sounds, so that no recorded audio has to be shipped.
namespace Quillora::StoryKit {

// 16-bit PCM WAV bytes of mono samples in [-1, 1].
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);

// A named sound: "theme" (a slow looping arpeggio), "waves" (soft surf noise), "bell" (a struck
// bell) or "chime" (two rising notes). Empty for an unknown name.
std::vector<float> Synthesize(const std::string& name, int sampleRate);

} // namespace Quillora::StoryKit
