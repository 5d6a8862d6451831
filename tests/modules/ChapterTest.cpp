// A whole chapter on the headless loop: dialogue, a choice, a quick-time event and music, with
// the sounds read from files through the resource provider and mixed into the null output.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "StoryFixture.h"
#include "host/audio/AudioOutput.h"
#include "host/audio/AudioSource.h"
#include "player/modules/Audio.h"
#include "player/modules/BacklogRecorder.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

using namespace ModuleTest;
using Quillora::Testing::Make;
namespace AudioCmd = Quillora::Player::Commands::Audio;

namespace {

// A mono 16-bit WAV file of a constant level.
void WriteWav(const std::string& path, double seconds, float level) {
    const std::uint32_t rate = 48000, frames = static_cast<std::uint32_t>(seconds * rate);
    auto b = Quillora::Testing::WavBytes(std::vector<float>(frames, level), rate, Quillora::Testing::WavSamples::Pcm16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

template <class T>
std::shared_ptr<T> Sound(std::string id, float t, std::string name, float fade = 0) {
    return Make<T>(std::move(id), t, [&](auto& c) {
        if constexpr (requires { c.name; }) c.name = name;
        if constexpr (requires { c.fadeTime; }) c.fadeTime = fade;
    });
}

struct WholeChapter : StoryFixture {
    Quillora::Testing::TempDir dir{"chapter"};
    Audio* audio = nullptr;
    Host::NullAudioOutput* output = nullptr;
    std::shared_ptr<BacklogRecorder> backlog = std::make_shared<BacklogRecorder>();

    void SetUp() override {
        StoryFixture::SetUp();
        WriteWav(dir / "theme.wav", 20, 0.5f);
        WriteWav(dir / "hit.wav", 0.5, 0.25f);
        ResourceProvider::SetProvider(std::make_shared<LocalDirResourceProvider>(dir.Path().string()));
        auto null = std::make_unique<Host::NullAudioOutput>();
        output = null.get();
        Host::AudioOutput::Install(std::move(null));
        audio = Host::GameObject::Create("audio", root.get())->AddComponent<Audio>();
        Engine::RegisterModule(backlog, true, 0);
        view->typing = false;
    }
    void TearDown() override {
        StoryFixture::TearDown();
        Host::AudioOutput::Install(nullptr);
        ResourceProvider::SetProvider(nullptr);
    }
};

} // namespace

TEST_F(WholeChapter, PlaysToItsEndWithDialogueChoiceQuickTimeEventAndMusic) {
    auto fight = Make<Commands::QTE::Count>("qte", 0.5f, [](auto& c) {
        c.count = 2;
        c.time = 1.0f;
        c.nextID = "Won";
        c.failID = "Lost";
    });
    Play(Story("ch1")
             .Block("Intro")
             .Add(Sound<AudioCmd::PlayBGM>("music", 0, "theme.wav", 1))
             .Content("hello", 0, "Ann", "Shall we?")
             .Choice("fight", 0, "Fight", "Fight")
             .Choice("flee", 0, "Flee", "Lost")
             .Block("Fight")
             .Add(Sound<AudioCmd::PlayBGM>("music2", 0, "theme.wav", 1))
             .Add(Sound<AudioCmd::PlaySFX>("hit", 0.2f, "hit.wav"))
             .Add(fight)
             .Block("Won")
             .Add(Sound<AudioCmd::PlayBGM>("music3", 0, "theme.wav", 1))
             .Content("won", 0, "", "You won")
             .Expression("score", 0, "score = 10")
             .Add<Commands::UI::ChapterEnd>("end", 0)
             .Block("Lost")
             .Add(Sound<AudioCmd::StopBGM>("quiet", 0, "", 1))
             .Content("lost", 0, "", "You lost")
             .Add<Commands::UI::ChapterEnd>("end2", 0));
    ASSERT_TRUE(loop.RunUntil([&] { return !Engine::IsBusy() && view->Only("text").size() == 1; }, 30));
    loop.Step(10);
    EXPECT_EQ(view->text, "Shall we?");
    EXPECT_TRUE(audio->Bgm().IsPlaying());
    // The test loop runs faster than real time: let the worker decode ahead, then listen.
    ASSERT_TRUE(Host::AudioSource::WaitForStreams());
    output->Take();
    loop.Step(2);
    EXPECT_NEAR(output->Peak(), 0.5f, 0.01f); // the music is heard at full level

    Tap(); // past the line: the choices come up
    ASSERT_TRUE(loop.RunUntil([&] { return view->questions.size() == 2; }, 10));
    view->questions[0].onSelected();
    ASSERT_TRUE(loop.RunUntil([&] { return InBlockWith("qte"); }, 10));
    const std::int64_t carried = audio->Bgm().Source().GetTimeSamples();
    EXPECT_GT(carried, 0);
    ASSERT_TRUE(Host::AudioSource::WaitForStreams());

    // Two presses within the game's second win it; the music runs on through the block change.
    ASSERT_TRUE(loop.RunUntil([&] { return qte->Game() != nullptr; }, 20));
    EXPECT_EQ(audio->Sfx().Source().OneShotCount(), 1);
    loop.PressKey(Host::Key::Space);
    loop.Step();
    loop.PressKey(Host::Key::Space);
    ASSERT_TRUE(loop.RunUntil([&] { return InBlockWith("won"); }, 60));
    EXPECT_TRUE(audio->Bgm().Source().IsPlaying());
    EXPECT_GT(audio->Bgm().Source().GetTimeSamples(), carried);
    loop.Step(3);
    EXPECT_EQ(view->text, "You won");

    Tap(); // past the last line: the statement runs and the chapter ends
    loop.Step(3);
    EXPECT_EQ(Engine::Variables()["score"], "10");
    EXPECT_EQ(listener->calls, (Calls{"input:fight", "choice:fight>Fight#choice_ch1_0_0", "input:score", "chapterEnd:end"}));
    EXPECT_EQ(backlog->GetText(), "Ann: Shall we?\nYou won\n");
    EXPECT_EQ(audio->Bgm().Level(), 1.0f);
}
