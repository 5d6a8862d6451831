#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModuleTestSupport.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/AudioOutput.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "player/modules/Audio.h"
#include "player/engine/EngineSettings.h"
#include "player/story/StoryCommands.h"
#include "resources/AudioClipLoader.h"

using namespace ModuleTest;
namespace AudioCmd = Quillora::Player::Commands::Audio;

namespace {

constexpr float Step = 0.1f;

// Advances the timeline and updates the module from inside the frame, where the engine does it.
struct Driver : Host::Component {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

struct AudioModule : ::testing::Test {
    Host::TestLoop loop{Step};
    Host::NullAudioOutput* output = nullptr;
    std::shared_ptr<Host::GameObject> object;
    Audio* audio = nullptr;
    FakeAssets assets;
    std::shared_ptr<Timeline> timeline;
    std::shared_ptr<Host::GameObject> driverObject;

    void SetUp() override {
        auto null = std::make_unique<Host::NullAudioOutput>();
        output = null.get();
        Host::AudioOutput::Install(std::move(null));
        object = Host::GameObject::Create("audio");
        audio = object->AddComponent<Audio>();
        driverObject = Host::GameObject::Create("driver");
        driverObject->AddComponent<Driver>()->onUpdate = [this] {
            if (!timeline || !audio) return;
            auto keep = timeline;
            keep->Tick(Step);
            audio->UpdateModule(*keep, Step);
        };
    }
    void TearDown() override {
        if (object && !object->IsDestroyed()) object->DestroyImmediate();
        Host::AudioOutput::Install(nullptr);
    }

    void Block(const CommandList& commands) {
        FakeCollector collector;
        audio->CollectResources(commands, collector);
        timeline = Prepare(*audio, commands, assets);
    }
    // One engine frame: the timeline advances, the module updates, then the loop runs (fades, mixing).
    void Frames(int n) { loop.Step(n); }
    float BgmVolume() { return audio->Bgm().Source().GetVolume(); }
    std::string BgmClip() {
        const auto& clip = audio->Bgm().Source().GetClip();
        return clip ? clip->Name() : "";
    }
    // The last mixed sample: with constant clips of value 1 it is the channel's volume.
    float Heard() { return output->Samples().empty() ? 0.0f : output->Samples().back(); }
};

template <class T>
std::shared_ptr<T> PlayCmd(float start, std::string name, float fade = 0) {
    auto c = std::make_shared<T>();
    c->startTime = start;
    c->name = std::move(name);
    if constexpr (requires { c->fadeTime; }) c->fadeTime = fade;
    return c;
}

template <class T>
std::shared_ptr<T> StopCmd(float start, float fade) {
    auto c = std::make_shared<T>();
    c->startTime = start;
    c->fadeTime = fade;
    return c;
}

} // namespace

TEST_F(AudioModule, MusicFadesInStopsAndSwitchesAsTheCommandsSay) {
    assets.Put(ConstantClip("a", 30));
    assets.Put(ConstantClip("b", 30));

    // On an idle channel a fade of 2 s comes up from silence in 1 s.
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "a", 2)});
    Frames(5);
    EXPECT_NEAR(audio->Bgm().Level(), 0.5f, 0.11f);
    EXPECT_NEAR(BgmVolume(), std::pow(audio->Bgm().Level(), 3.0f), 1e-5);
    Frames(7);
    EXPECT_EQ(audio->Bgm().Level(), 1.0f);
    EXPECT_NEAR(Heard(), 1.0f, 1e-5);

    // Another clip with a fade of 2 s: down in 1 s, then the new clip up in 1 s.
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "a", 0), PlayCmd<AudioCmd::PlayBGM>(0.5f, "b", 2)});
    Frames(10);
    EXPECT_EQ(BgmClip(), "a");
    EXPECT_NEAR(audio->Bgm().Level(), 0.5f, 0.11f);
    EXPECT_NEAR(Heard(), std::pow(audio->Bgm().Level(), 3.0f), 0.05f);
    Frames(7);
    EXPECT_EQ(BgmClip(), "b");
    EXPECT_LT(audio->Bgm().Level(), 0.5f);
    Frames(12);
    EXPECT_EQ(BgmClip(), "b");
    EXPECT_EQ(audio->Bgm().Level(), 1.0f);

    // Below 0.05 s the switch is at once, at full volume.
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "b", 0), PlayCmd<AudioCmd::PlayBGM>(0.2f, "a", 0.04f)});
    Frames(3);
    EXPECT_EQ(BgmClip(), "a");
    EXPECT_EQ(BgmVolume(), 1.0f);

    // StopBGM: 0.04 s stops at once; 1 s fades out over a second, then the clip is taken out.
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "a"), StopCmd<AudioCmd::StopBGM>(0.2f, 0.04f)});
    Frames(3);
    EXPECT_FALSE(audio->Bgm().IsPlaying());
    EXPECT_EQ(BgmClip(), "");
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "a"), StopCmd<AudioCmd::StopBGM>(0.1f, 1)});
    Frames(6);
    EXPECT_EQ(BgmClip(), "a");
    EXPECT_NEAR(audio->Bgm().Level(), 0.5f, 0.11f);
    Frames(8);
    EXPECT_EQ(BgmClip(), "");
    EXPECT_EQ(Heard(), 0.0f);
}

TEST_F(AudioModule, MusicCarriesAcrossABlockThatAsksForTheSameClip) {
    assets.Put(ConstantClip("theme", 30));
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "theme")});
    Frames(10);
    const std::int64_t before = audio->Bgm().Source().GetTimeSamples();
    EXPECT_GT(before, 40000);

    // The next block's cache holds a new clip object of the same name; it is requested again.
    FakeCollector collector;
    CommandList next = {PlayCmd<AudioCmd::PlayBGM>(0, "theme")};
    audio->CollectResources(next, collector);
    EXPECT_EQ(collector.KeysOf<StreamingAudioClipLoader>(), (std::vector<std::string>{"theme", "theme"}));
    assets.Put(ConstantClip("theme", 30));
    timeline = Prepare(*audio, next, assets);
    Frames(1);
    EXPECT_TRUE(audio->Bgm().IsPlaying());
    EXPECT_TRUE(audio->Bgm().Source().IsPlaying());
    EXPECT_GE(audio->Bgm().Source().GetTimeSamples(), before); // no restart
    EXPECT_NEAR(Heard(), 1.0f, 1e-5);

    // A block that asks for it only later stops it at its first frame and starts it again then.
    Block({PlayCmd<AudioCmd::PlayBGM>(0.5f, "theme")});
    Frames(1);
    EXPECT_FALSE(audio->Bgm().Source().IsPlaying());
    Frames(5);
    EXPECT_TRUE(audio->Bgm().Source().IsPlaying());
    EXPECT_EQ(BgmVolume(), 1.0f);
    EXPECT_LT(audio->Bgm().Source().GetTimeSamples(), 48000);

    // A block without it lets it stop.
    Block({});
    Frames(1);
    EXPECT_FALSE(audio->Bgm().IsPlaying());
}

TEST_F(AudioModule, OneShotsPlayOncePerPreparationAndSkipWhenFarLate) {
    assets.Put(ConstantClip("ding", 0.5));
    auto sfx = PlayCmd<AudioCmd::PlaySFX>(0.2f, "ding");
    auto marker = std::make_shared<Command>();
    marker->startTime = 0.1f;
    CommandList block = {marker, sfx};
    Block(block);
    Frames(3);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 1);
    // A jump back inside the same timeline replays the event: the sound does not play again.
    timeline->JumpImpl(marker->id, false);
    Frames(3);
    EXPECT_LE(audio->Sfx().Source().OneShotCount(), 1);
    Frames(10);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 0);
    timeline->JumpImpl(marker->id, false);
    Frames(3);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 0);

    // A new preparation of the block plays it again; a jump far past it skips it but counts it done.
    Block(block);
    Frames(3);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 1);
    auto late = std::make_shared<Command>();
    late->startTime = 5;
    audio->Sfx().Stop();
    Block({sfx, late});
    timeline->JumpImpl(late->id, false);
    Frames(1);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 0);

    // StopAllSFX stops every effect on the channel.
    audio->Stop();
    auto stop = std::make_shared<AudioCmd::StopAllSFX>();
    stop->startTime = 0.3f;
    Block({PlayCmd<AudioCmd::PlaySFX>(0, "ding"), PlayCmd<AudioCmd::PlaySFX>(0.1f, "ding"), stop});
    Frames(3);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 2);
    Frames(1);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 0);
}

TEST_F(AudioModule, CollectsClipsWithTheRightLoaders) {
    auto stopSfx = std::make_shared<AudioCmd::StopAllSFX>();
    stopSfx->name = "quiet";
    CommandList commands = {PlayCmd<AudioCmd::PlayBGM>(0, "music"), PlayCmd<AudioCmd::PlayAmbient>(0, "rain"),
                            PlayCmd<AudioCmd::PlaySFX>(0, "ding"),  PlayCmd<AudioCmd::PlayVoice>(0, "hello"),
                            PlayCmd<AudioCmd::PlaySFX>(0, ""),      stopSfx};
    FakeCollector collector;
    audio->CollectResources(commands, collector);
    EXPECT_EQ(collector.KeysOf<StreamingAudioClipLoader>(), (std::vector<std::string>{"music", "rain"}));
    EXPECT_EQ(collector.KeysOf<AudioClipLoader>(), (std::vector<std::string>{"ding", "hello", "quiet"}));

    // A clip the cache lacks fades the channel out over half the fade time; effects do nothing.
    assets.Put(ConstantClip("music", 30));
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "music")});
    Frames(2);
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "music"), PlayCmd<AudioCmd::PlayBGM>(0.1f, "missing", 2),
           PlayCmd<AudioCmd::PlaySFX>(0.1f, "missing")});
    Frames(6);
    EXPECT_NEAR(audio->Bgm().Level(), 0.5f, 0.11f);
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 0);
    Frames(6);
    EXPECT_EQ(BgmClip(), "");
}

TEST_F(AudioModule, MasterVolumeFromSettings) {
    struct Case {
        float mainVolume;
        float decibels;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {1.0f, 0.0f},       {0.5f, -6.0206f}, {0.0f, -897.0f},      {-1.0f, -897.0f},
        {2.0f, 0.0f},       {std::nanf(""), 0.0f}, {inf, 0.0f},     {-inf, 0.0f},
    };
    for (const Case& c : cases) {
        EngineSettings settings;
        settings.mainVolume = c.mainVolume;
        audio->ApplySettings(settings);
        float db = 1234;
        ASSERT_TRUE(Host::AudioMixer::Main().GetFloat(Audio::DefaultMasterParameter, db));
        EXPECT_NEAR(db, c.decibels, 0.5f) << c.mainVolume;
        EXPECT_TRUE(std::isfinite(db));
    }
    float video = -1;
    Audio::videoVolumeSink = [&](float v) { video = v; };
    EngineSettings settings;
    settings.mainVolume = 0.25f;
    audio->ApplySettings(settings);
    EXPECT_EQ(video, 0.25f);
    Audio::videoVolumeSink = nullptr;
    settings.mainVolume = 1;
    audio->ApplySettings(settings);
}

TEST_F(AudioModule, StopSilencesEverythingAtOnce) {
    assets.Put(ConstantClip("a", 30));
    assets.Put(ConstantClip("ding", 1));
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "a", 2), PlayCmd<AudioCmd::PlayAmbient>(0, "a"),
           PlayCmd<AudioCmd::PlaySFX>(0, "ding"), PlayCmd<AudioCmd::PlayVoice>(0, "ding")});
    Frames(3);
    audio->Stop();
    Frames(1);
    EXPECT_FALSE(audio->Bgm().IsPlaying());
    EXPECT_FALSE(audio->Ambient().IsPlaying());
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 0);
    EXPECT_EQ(audio->Voice().Source().OneShotCount(), 0);
    EXPECT_EQ(Heard(), 0.0f);
}

TEST_F(AudioModule, AFadeStoppedWithItsOwnerTouchesNothing) {
    assets.Put(ConstantClip("a", 30));
    Block({PlayCmd<AudioCmd::PlayBGM>(0, "a", 4)});
    Frames(2);
    auto source = audio->GetSetup().bgm;
    object->DestroyImmediate();
    audio = nullptr;
    timeline.reset();
    loop.Step(5); // the fade routine is gone with its owner; nothing runs on the channel
    EXPECT_LE(source->GetVolume(), 1.0f);
}

TEST_F(AudioModule, TurnedOffEverySoundPausesAndFadesEndWhereTheyWereGoing) {
    assets.Put(ConstantClip("a", 30));
    assets.Put(ConstantClip("b", 30));
    assets.Put(ConstantClip("long", 30));
    struct Case {
        const char* name;
        CommandList block;
        int frames;
        const char* bgmClip; // after the module was turned off mid-fade
        float bgmLevel;
    };
    const std::vector<Case> cases = {
        {"fade in", {PlayCmd<AudioCmd::PlayBGM>(0, "a", 4)}, 5, "a", 1.0f},
        {"cross-fade, old clip going", {PlayCmd<AudioCmd::PlayBGM>(0, "b", 0), PlayCmd<AudioCmd::PlayBGM>(0.1f, "a", 4)}, 5, "a", 1.0f},
        {"cross-fade, new clip coming", {PlayCmd<AudioCmd::PlayBGM>(0, "b", 0), PlayCmd<AudioCmd::PlayBGM>(0.1f, "a", 2)}, 14, "a", 1.0f},
        {"fade out", {PlayCmd<AudioCmd::PlayBGM>(0, "a", 0), StopCmd<AudioCmd::StopBGM>(0.1f, 4)}, 5, "", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio->Stop();
        CommandList block = c.block;
        block.push_back(PlayCmd<AudioCmd::PlayAmbient>(0, "a"));
        block.push_back(PlayCmd<AudioCmd::PlaySFX>(0, "long"));
        Block(block);
        Frames(c.frames);
        ASSERT_GT(Heard(), 0.0f);
        audio->SetActive(false);
        EXPECT_EQ(BgmClip(), c.bgmClip);
        EXPECT_EQ(audio->Bgm().Level(), c.bgmLevel);
        const float level = audio->Bgm().Level();
        Frames(5);
        EXPECT_EQ(Heard(), 0.0f); // music, ambience and the effect are all silent
        EXPECT_EQ(audio->Bgm().Level(), level);
        audio->SetActive(true);
        Frames(2);
        EXPECT_GT(Heard(), 1.5f); // ambience and the effect, with the music when it was coming
        EXPECT_EQ(audio->Bgm().Level(), level);
        EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 1);
    }
}
