/*
 * Sums registered sources and pushed voices into one stereo buffer. Sources and voices add and
 * remove themselves through the private Register and Unregister methods, and the mixer keeps plain
 * pointers it does not own. Parameters refer to groups by name, so SetFloat and GetFloat look up
 * the parameter first and then its group.
 */
#include "host/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioPcmVoice.h"
#include "host/audio/AudioSource.h"

namespace Host {

namespace {
constexpr float MaxDb = 24.0f;
}

// Master must stay the first group: Mix reads the master volume from groups.front() and relies on
// the list not being empty.
AudioMixer::AudioMixer() { groups.push_back({std::string(MasterGroup), 0.0f}); }

AudioMixer::~AudioMixer() {
    // Both loops walk the live lists, so Detach must not unregister its object here, which would
    // erase from the vector being walked.
    for (AudioSource* source : sources) source->Detach();
    for (AudioPcmVoice* voice : voices) voice->Detach();
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::AddGroup(std::string name) {
    // A group that already exists keeps its volume.
    if (!FindGroup(name)) groups.push_back({std::move(name), 0.0f});
}

void AudioMixer::ExposeParameter(std::string parameter, std::string group) {
    // Passes a copy, since group is still needed below. Exposing a known parameter again points it
    // at the new group.
    AddGroup(group);
    for (auto& p : parameters)
        if (p.name == parameter) {
            p.group = std::move(group);
            return;
        }
    parameters.push_back({std::move(parameter), std::move(group)});
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    // std::min would hand a NaN through, and it would be stored as the volume.
    if (std::isnan(decibels)) return false;
    for (auto& p : parameters)
        if (p.name == parameter) {
            if (Group* g = FindGroup(p.group)) g->decibels = std::min(decibels, MaxDb);
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    for (const auto& p : parameters)
        if (p.name == parameter) {
            const Group* g = FindGroup(p.group);
            decibels = g ? g->decibels : 0.0f;
            return true;
        }
    return false;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > SilenceDb)) return 0.0f; // also -infinity
    // 0 dB gives 1, 20 dB gives 10, and the cap of 24 dB about 15.8.
    return std::pow(10.0f, std::min(decibels, MaxDb) / 20.0f);
}

void AudioMixer::Mix(float* out, int frames, int rate) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    const float master = DecibelsToGain(groups.front().decibels);
    // Mixing never adds or removes sources, only ends their one-shots.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource* source = sources[i];
        float gain = master;
        // Gains multiply: master and group both at -20 dB give 0.1 × 0.1 = 0.01. Sources in Master
        // are left out, or its volume would apply twice.
        if (!source->GetGroup().empty() && source->GetGroup() != MasterGroup)
            if (const Group* g = FindGroup(source->GetGroup())) gain *= DecibelsToGain(g->decibels);
        source->MixInto(out, frames, rate, gain);
    }
    for (AudioPcmVoice* voice : voices) voice->MixInto(out, frames);
}

void AudioMixer::Register(AudioSource* source) { sources.push_back(source); }

void AudioMixer::Unregister(AudioSource* source) {
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void AudioMixer::RegisterVoice(AudioPcmVoice* voice) { voices.push_back(voice); }

void AudioMixer::UnregisterVoice(AudioPcmVoice* voice) {
    voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

// The result points into the groups vector, so it must not be kept across AddGroup, which may
// reallocate it.
const AudioMixer::Group* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

AudioMixer::Group* AudioMixer::FindGroup(std::string_view name) {
    for (auto& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

} // namespace Host
