#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/audio/AudioClip.h"
#include "player/engine/EngineModule.h"

namespace Host {
class AudioSource;
class AudioMixer;
} // namespace Host

namespace Quillora::Player {

using AudioClipPtr = Host::AudioClipPtr;
class Audio;

// One looping channel (music or ambience) with fades and cross-fades; the source's volume is the
// cube of the fade level.
class LoopChannel {
public:
    LoopChannel(Audio& owner, std::shared_ptr<Host::AudioSource> source);

    void Play(const AudioClipPtr& clip, float fadeTime);
    void Stop(float fadeTime);
    void Tick();
    void OnTimelineStart();
    // While the module is off: a running fade ends where it was going, the source pauses.
    void Suspend();
    void Resume();

    bool IsPlaying() const { return playing; }
    float Level() const { return level; }
    Host::AudioSource& Source() const { return *source; }

private:
    Host::Routine FadeIn(float duration);
    Host::Routine FadeOut(float duration);
    Host::Routine CrossFade(AudioClipPtr clip, float duration);
    enum class FadeKind { In, Out, Cross };
    void StartFade(Host::Routine routine, FadeKind kind, AudioClipPtr next = nullptr);
    void StopFade();
    // Ends a running fade at once in the state it was heading for.
    void CompleteFade();
    void SetLevel(float value);
    void StopAndEject();

    Audio* owner;
    std::shared_ptr<Host::AudioSource> source;
    Host::RoutineHandle fade;
    bool fadeSet = false; // a fade was started (kept after it ended by itself)
    FadeKind fadeKind = FadeKind::In;
    AudioClipPtr fadeClip; // what a cross-fade switches to
    bool playing = false;
    bool stopRequested = false;
    bool fadingOut = false;
    float level = 1.0f;
};

// One source for one-shot sounds (effects or voice) that play on top of each other.
class OneShotChannel {
public:
    explicit OneShotChannel(std::shared_ptr<Host::AudioSource> source) : source(std::move(source)) {}
    void PlayOneShot(const AudioClipPtr& clip);
    void Stop();
    void Suspend();
    void Resume();
    Host::AudioSource& Source() const { return *source; }

private:
    std::shared_ptr<Host::AudioSource> source;
};

// The story's sound: ambience and music on looping channels with fades, carried from one block to
// the next when the next asks for the same clip; effects and voice as one-shots; the master volume
// from the player's settings.
class Audio : public Host::Component, public EngineModule, public SettingsListener, public StoppableModule {
public:
    // The sources and the mixer the scene sets up for the module.
    struct Setup {
        std::shared_ptr<Host::AudioSource> ambient, bgm, sfx, voice;
        Host::AudioMixer* mixer = nullptr;
        std::string mixerMaster;
    };
    // The default set-up: four sources on the main mixer, the master level exposed as "MasterVolume".
    static constexpr const char* DefaultMasterParameter = "MasterVolume";
    static Setup DefaultSetup();

    Audio();
    explicit Audio(Setup setup);
    ~Audio() override;

    // Off (the app turns the engine off while an advertisement plays): every sound of the module
    // pauses and running fades end where they were going; on again, the sounds go on.
    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float dt) override;
    void ApplySettings(const EngineSettings& settings) override;
    void Stop() override;

    // The master level in decibels that a settings volume gives: 20 log10 of the volume clamped to
    // [smallest positive float, 1]; a volume that is not finite reads as 1.
    static float MasterDecibels(float mainVolume);
    // Where the video player's global volume goes (set by the platform layer; empty: nowhere).
    static inline std::function<void(float)> videoVolumeSink;

    const Setup& GetSetup() const { return setup; }
    LoopChannel& Bgm() { return bgm; }
    LoopChannel& Ambient() { return ambient; }
    OneShotChannel& Sfx() { return sfx; }
    OneShotChannel& Voice() { return voice; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Runs the action once per command object until the next preparation.
    void Once(const Command* command, const std::function<void()>& action);

    Setup setup;
    LoopChannel bgm;
    LoopChannel ambient;
    OneShotChannel sfx;
    OneShotChannel voice;
    std::unordered_set<const Command*> executed;
};

} // namespace Quillora::Player
