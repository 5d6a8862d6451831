#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

class AudioPcmVoice;
class AudioSource;

// Mixes every source routed to it, and every pushed-PCM voice, into stereo float frames. Sources go through a group (the
// "Master" group when they name none or an unknown one); each group has a volume in decibels, and
// the master group's volume applies to everything. Volumes are changed through named exposed
// parameters. Main thread only: the output calls Mix once per frame.
class AudioMixer {
public:
    static constexpr std::string_view MasterGroup = "Master";
    // Below this level a group is silent (the smallest level settings can give is about -897 dB).
    static constexpr float SilenceDb = -200.0f;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The mixer the output plays; sources created without a mixer route here.
    static AudioMixer& Main();

    void AddGroup(std::string name);
    // Makes a group's volume settable under a parameter name.
    void ExposeParameter(std::string parameter, std::string group);
    // Sets an exposed parameter in decibels; false for an unknown name or a NaN value.
    // +infinity is clamped to +24 dB, anything below SilenceDb is silence.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // Adds the sound of every source into `out` (frames × 2 floats, cleared first) at `rate` Hz.
    void Mix(float* out, int frames, int rate);

    static float DecibelsToGain(float decibels);

private:
    friend class AudioSource;
    friend class AudioPcmVoice;
    struct Group {
        std::string name;
        float decibels = 0.0f;
    };
    struct Parameter {
        std::string name;
        std::string group;
    };
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    // Pushed voices play outside the groups: the master group's volume does not apply to them.
    void RegisterVoice(AudioPcmVoice* voice);
    void UnregisterVoice(AudioPcmVoice* voice);
    const Group* FindGroup(std::string_view name) const;
    Group* FindGroup(std::string_view name);

    std::vector<Group> groups;
    std::vector<Parameter> parameters;
    std::vector<AudioSource*> sources;
    std::vector<AudioPcmVoice*> voices;
};

} // namespace Host
