#pragma once

#include <string_view>
#include <vector>

#include "host/audio/AudioClip.h"

// The slot machine's sounds, synthesized when the machine is built: short tones, sweeps and
// pings for the effects and a looping tune for the music.
namespace Quillora::Player::UI::JackpotSounds {

inline constexpr int SampleRate = 22050;
inline constexpr const char* MusicName = "jackpot_bgm";

// The mono samples of a clip by name (the machine's effect names and MusicName); empty for others.
std::vector<float> Synthesize(std::string_view name);
// The same as a decoded clip of that name; null for an unknown name.
Host::AudioClipPtr Clip(std::string_view name);

} // namespace Quillora::Player::UI::JackpotSounds
