#include "player/modules/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/audio/AudioMixer.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "player/engine/Engine.h"
#include "player/engine/EngineSettings.h"
#include "player/story/StoryCommands.h"
#include "player/engine/Timeline.h"
#include "resources/AssetCache.h"
#include "resources/AudioClipLoader.h"

namespace Quillora::Player {

namespace {

// Fades shorter than this switch at once.
constexpr float ShortestFade = 0.05f;

// A fade time the story gives: not a number or negative counts as none.
float FadeTime(float t) { return std::isfinite(t) && t > 0 ? t : 0.0f; }

const std::string& ClipName(const AudioClipPtr& clip) {
    static const std::string none;
    return clip ? clip->Name() : none;
}

AudioClipPtr GetClip(AssetSource& assets, const std::string& name) {
    if (name.empty()) return nullptr;
    return assets.Get<AudioClipPtr>(name, {});
}

} // namespace

// ---- LoopChannel ----

LoopChannel::LoopChannel(Audio& o, std::shared_ptr<Host::AudioSource> s) : owner(&o), source(std::move(s)) {
    source->SetLoop(true);
}

void LoopChannel::SetLevel(float value) {
    // The level is clamped before it is cubed, so a step past either end never overshoots.
    level = std::clamp(value, 0.0f, 1.0f);
    source->SetVolume(level * level * level);
}

void LoopChannel::StopAndEject() {
    source->Stop();
    source->SetClip(nullptr);
    playing = false;
}

void LoopChannel::StartFade(Host::Routine routine, FadeKind kind, AudioClipPtr next) {
    fadeKind = kind;
    fadeClip = std::move(next);
    fade = owner->StartRoutine(std::move(routine));
    fadeSet = true;
}

void LoopChannel::CompleteFade() {
    if (!fadeSet || !Host::Routines::IsRunning(fade)) return;
    // As if the fade had run to its end: the channel keeps its fade mark for the next block.
    owner->StopRoutine(fade);
    switch (fadeKind) {
    case FadeKind::In: SetLevel(1); break;
    case FadeKind::Out:
        SetLevel(0);
        StopAndEject();
        break;
    case FadeKind::Cross:
        if (source->GetClip() != fadeClip) { // still fading the old clip out
            source->SetClip(fadeClip);
            source->Play();
        }
        SetLevel(1);
        playing = true;
        break;
    }
    fadeClip = nullptr;
}

void LoopChannel::Suspend() {
    CompleteFade();
    source->Pause();
}

void LoopChannel::Resume() { source->UnPause(); }

void LoopChannel::StopFade() {
    if (fadeSet) owner->StopRoutine(fade);
    fade = {};
    fadeSet = false;
}

void LoopChannel::Play(const AudioClipPtr& clip, float fadeTime) {
    fadeTime = FadeTime(fadeTime);
    stopRequested = false;
    fadingOut = false;
    StopFade();
    if (!clip) {
        Stop(fadeTime * 0.5f);
        return;
    }
    const AudioClipPtr current = source->GetClip();
    if (clip->Name() == ClipName(current)) {
        if (current != clip) {
            // The next block's cache loaded the clip anew: carry on from the same place.
            std::int64_t position = source->GetTimeSamples();
            source->Stop();
            playing = false;
            source->SetClip(clip);
            source->SetTimeSamples(position);
        }
        if (!playing) {
            source->Play();
            playing = true;
        }
        if (level >= 1) return;
        if (fadeTime < ShortestFade) {
            SetLevel(1);
            return;
        }
        StartFade(FadeIn(fadeTime), FadeKind::In);
        return;
    }
    if (fadeTime < ShortestFade) {
        source->Stop();
        source->SetClip(clip);
        source->Play();
        SetLevel(1);
        playing = true;
    } else if (playing) {
        StartFade(CrossFade(clip, fadeTime), FadeKind::Cross, clip);
    } else {
        source->SetClip(clip);
        SetLevel(0);
        source->Play();
        playing = true;
        StartFade(FadeIn(fadeTime * 0.5f), FadeKind::In);
    }
}

void LoopChannel::Stop(float fadeTime) {
    fadeTime = FadeTime(fadeTime);
    stopRequested = false;
    fadingOut = false;
    StopFade();
    if (fadeTime < ShortestFade) {
        StopAndEject();
        return;
    }
    fadingOut = true;
    StartFade(FadeOut(fadeTime), FadeKind::Out);
}

void LoopChannel::Tick() {
    if (!stopRequested) return;
    source->Stop(); // the clip stays in
    playing = false;
    stopRequested = false;
}

void LoopChannel::OnTimelineStart() {
    if (fadingOut && fadeSet) return; // the fade-out goes on
    if (fadeSet) {
        StopFade(); // the volume stays where the fade left it
        return;
    }
    if (playing) stopRequested = true;
}

Host::Routine LoopChannel::FadeIn(float duration) {
    for (;;) {
        if (level >= 1) {
            SetLevel(1);
            co_return;
        }
        SetLevel(level + Host::Time::DeltaTime() / duration);
        co_await Host::NextFrame();
    }
}

Host::Routine LoopChannel::FadeOut(float duration) {
    for (;;) {
        if (level > 0) {
            SetLevel(level - Host::Time::DeltaTime() / duration);
            co_await Host::NextFrame();
            continue;
        }
        SetLevel(0);
        StopAndEject();
        co_return;
    }
}

Host::Routine LoopChannel::CrossFade(AudioClipPtr clip, float duration) {
    co_await FadeOut(duration * 0.5f);
    source->SetClip(clip);
    source->Play();
    SetLevel(0);
    playing = true;
    co_await FadeIn(duration * 0.5f);
}

// ---- OneShotChannel ----

void OneShotChannel::PlayOneShot(const AudioClipPtr& clip) {
    if (clip) source->PlayOneShot(clip);
}

void OneShotChannel::Stop() { source->Stop(); }
void OneShotChannel::Suspend() { source->Pause(); }
void OneShotChannel::Resume() { source->UnPause(); }

// ---- Audio ----

Audio::Setup Audio::DefaultSetup() {
    Setup s;
    s.mixer = &Host::AudioMixer::Main();
    s.mixerMaster = DefaultMasterParameter;
    s.mixer->ExposeParameter(s.mixerMaster, std::string(Host::AudioMixer::MasterGroup));
    s.ambient = std::make_shared<Host::AudioSource>(s.mixer);
    s.bgm = std::make_shared<Host::AudioSource>(s.mixer);
    s.sfx = std::make_shared<Host::AudioSource>(s.mixer);
    s.voice = std::make_shared<Host::AudioSource>(s.mixer);
    return s;
}

Audio::Audio() : Audio(DefaultSetup()) {}

Audio::Audio(Setup s)
    : setup(std::move(s)), bgm(*this, setup.bgm), ambient(*this, setup.ambient), sfx(setup.sfx), voice(setup.voice) {}

Audio::~Audio() {
    // Fades are routines of this component; none may outlive the channels they drive.
    StopAllRoutines();
}

void Audio::OnEnable() { Engine::RegisterModule(Weak<Audio>().lock(), false, 0); }
void Audio::OnDisable() { Engine::UnregisterModule(this); }

void Audio::SetActive(bool active) {
    // The sources play on the mixer whatever becomes of the object, and deactivating the object
    // stops its routines: the fades are ended and the sources paused first.
    if (!active) {
        ambient.Suspend();
        bgm.Suspend();
        sfx.Suspend();
        voice.Suspend();
    }
    if (auto* object = GetGameObject()) object->SetActive(active);
    if (active) {
        ambient.Resume();
        bgm.Resume();
        sfx.Resume();
        voice.Resume();
    }
}

void Audio::CollectResources(const CommandList& commands, ResourceCollector& collector) {
    executed.clear();
    using namespace Commands::Audio;
    for (const auto& command : commands) {
        auto play = std::dynamic_pointer_cast<PlayCommand>(command);
        if (!play || play->name.empty()) continue;
        if (std::dynamic_pointer_cast<PlayBGM>(command) || std::dynamic_pointer_cast<PlayAmbient>(command))
            collector.Add<StreamingAudioClipLoader>(play->name, {});
        else
            collector.Add<AudioClipLoader>(play->name, {});
    }
    // The clips now playing belong to the next block's cache as well.
    if (const auto& clip = ambient.Source().GetClip(); clip && !clip->Name().empty())
        collector.Add<StreamingAudioClipLoader>(clip->Name(), {});
    if (const auto& clip = bgm.Source().GetClip(); clip && !clip->Name().empty())
        collector.Add<StreamingAudioClipLoader>(clip->Name(), {});
}

bool Audio::Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) {
    using namespace Commands::Audio;
    auto self = Weak<Audio>();
    // Clips are looked up now, in the cache of the timeline being built (already loaded, and the
    // same cache the events fire with), and held by the callbacks.
    AssetSource* source = &assets;
    auto add = [&](std::function<void(Audio&, float)> action) {
        timeline.AddEvent(command->id, command->startTime, [self, action = std::move(action)](float overshoot) {
            if (auto module = self.lock()) action(*module, overshoot);
        });
        return true;
    };
    if (auto c = std::dynamic_pointer_cast<PlayAmbient>(command)) {
        AudioClipPtr clip = GetClip(*source, c->name);
        return add([c, clip](Audio& a, float) { a.ambient.Play(clip, c->fadeTime); });
    }
    if (auto c = std::dynamic_pointer_cast<StopAmbient>(command))
        return add([c](Audio& a, float) { a.ambient.Stop(c->fadeTime); });
    if (auto c = std::dynamic_pointer_cast<PlayBGM>(command)) {
        AudioClipPtr clip = GetClip(*source, c->name);
        return add([c, clip](Audio& a, float) { a.bgm.Play(clip, c->fadeTime); });
    }
    if (auto c = std::dynamic_pointer_cast<StopBGM>(command))
        return add([c](Audio& a, float) { a.bgm.Stop(c->fadeTime); });
    auto oneShot = [&](OneShotChannel Audio::*channel, const std::shared_ptr<PlayCommand>& c) {
        AudioClipPtr clip = GetClip(*source, c->name);
        const Command* key = c.get();
        return add([channel, clip, key](Audio& a, float overshoot) {
            a.Once(key, [&] {
                // A sound whose event fires later than its own length (a jump far past it) is
                // skipped, and so is one a resume replays: it was heard before the story was saved.
                if (Engine::IsResuming() && Engine::IsReplaying()) return;
                if (clip && overshoot < clip->Length()) (a.*channel).PlayOneShot(clip);
            });
        });
    };
    if (auto c = std::dynamic_pointer_cast<PlaySFX>(command)) return oneShot(&Audio::sfx, c);
    if (auto c = std::dynamic_pointer_cast<PlayVoice>(command)) return oneShot(&Audio::voice, c);
    if (auto c = std::dynamic_pointer_cast<StopAllSFX>(command)) {
        const Command* key = c.get();
        return add([key](Audio& a, float) { a.Once(key, [&] { a.sfx.Stop(); }); });
    }
    if (auto c = std::dynamic_pointer_cast<StopAllVoices>(command)) {
        const Command* key = c.get();
        return add([key](Audio& a, float) { a.Once(key, [&] { a.voice.Stop(); }); });
    }
    return false;
}

void Audio::Once(const Command* command, const std::function<void()>& action) {
    if (!executed.insert(command).second) return;
    action();
}

void Audio::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) {
    ambient.OnTimelineStart();
    bgm.OnTimelineStart();
}

void Audio::UpdateModule(Timeline&, float) {
    ambient.Tick();
    bgm.Tick();
}

float Audio::MasterDecibels(float mainVolume) {
    float v = std::isfinite(mainVolume) ? mainVolume : 1.0f;
    v = std::clamp(v, std::numeric_limits<float>::denorm_min(), 1.0f);
    return 20.0f * std::log10(v);
}

void Audio::ApplySettings(const EngineSettings& settings) {
    if (setup.mixer) setup.mixer->SetFloat(setup.mixerMaster, MasterDecibels(settings.mainVolume));
    float video = std::isfinite(settings.mainVolume) ? settings.mainVolume : 1.0f;
    if (videoVolumeSink) videoVolumeSink(video);
}

void Audio::Stop() {
    executed.clear();
    ambient.Stop(0);
    bgm.Stop(0);
    sfx.Stop();
    voice.Stop();
}

} // namespace Quillora::Player
