// A reader who saves at a command and comes back days later must find the story exactly as it
// was: the same line, nothing asked again, nothing counted or heard twice, taps accepted.
#include <gtest/gtest.h>

#include <fstream>

#include "StoryFixture.h"
#include "host/audio/AudioSource.h"
#include "player/modules/Audio.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

using namespace ModuleTest;
using Quillora::Testing::Make;
namespace UI = Quillora::Player::Commands::UI;
namespace AudioCmd = Quillora::Player::Commands::Audio;

namespace {

// A second of silence as a 16-bit mono WAV file.
void WriteWav(const std::string& path) {
    auto bytes = Quillora::Testing::WavBytes(std::vector<float>(22050, 0.0f), 22050, Quillora::Testing::WavSamples::Pcm16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Resume : StoryFixture {
    Quillora::Testing::TempDir folder{"resume"};
    Audio* audio = nullptr;

    void SetUp() override {
        StoryFixture::SetUp();
        WriteWav(folder / "ding.wav");
        ResourceProvider::SetProvider(std::make_shared<LocalDirResourceProvider>(folder.Path().string()));
        audio = Host::GameObject::Create("audio", root.get())->AddComponent<Audio>();
    }
    void TearDown() override {
        StoryFixture::TearDown();
        ResourceProvider::SetProvider(nullptr);
    }

    // What the reader sees and what the story knows.
    struct State {
        Engine::VariableMap variables;
        std::string text;
        std::size_t questions = 0, modals = 0;
        bool blocking = false, game = false;
        bool operator==(const State&) const = default;
    };
    State Now() {
        return {Engine::Variables(), view->text, view->questions.size(), view->modalClose.size() + view->yesNo.size(),
                content->IsBlockingInput(), qte->Game() != nullptr};
    }
    int Sounds() { return audio->Sfx().Source().OneShotCount(); }
    bool AtCheckpoint() { return view->text == "at the checkpoint" && InBlockWith("X"); }
    // Taps through the line at the checkpoint: the next line must come.
    std::string TapOn() {
        Tap();
        Tap();
        loop.Step(3);
        return view->text;
    }
};

} // namespace

TEST_F(Resume, PlayingToACommandAndResumingThereLeaveTheSameState) {
    auto game = Make<Commands::QTE::Count>("g", 0, [](auto& c) {
        c.count = 1;
        c.time = 0.3f;
        c.nextID = "X";
        c.failID = "X";
    });
    auto popup = Make<UI::Popup>("p", 0, [](auto& c) {
        c.title = "Note";
        c.text = "A message";
    });
    auto sound = Make<AudioCmd::PlaySFX>("s", 0, [](auto& c) { c.name = "ding.wav"; });
    // Each block ends at the checkpoint X (a line) and the line after it.
    auto tail = [](Story story, float at) {
        return story.Content("X", at, "", "at the checkpoint").Content("N", at + 0.5f, "", "the next line").Build();
    };
    struct Case {
        const char* name;
        std::shared_ptr<Chapter> chapter;
        const char* n = ""; // what the statements made of n
        int sounds = 0;     // sounds heard on the way
        std::size_t calls = 0; // the listener's calls on the way (inputs and answers)
    };
    const std::vector<Case> cases = {
        {"statements in the checkpoint's own step",
         tail((Story("c").Block("A").Expression("inc", 0, "n = n + 1").Expression("once", 0, "seen++")), 0), "1"},
        {"statements in the step before",
         tail((Story("c").Block("A").Expression("inc", 0, "n = n + 1").Content("before", 0, "", "a line")), 0.2f), "1", 0, 1},
        {"a question answered",
         tail((Story("c").Block("A").Text("q", 0, "", "Which way?").Choice("left", 0, "Left", "X")
                   .Choice("right", 0, "Right", "B").Wait("w", 0, "")),
              0.5f),
         "", 0, 1},
        {"a message", tail((Story("c").Block("A").Add(popup)), 0.2f)},
        {"a quick-time game", tail((Story("c").Block("A").Add(game)), 0.4f)},
        {"a one-shot sound", tail((Story("c").Block("A").Add(sound)), 0.2f), "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Played: answer, close and tap whatever comes, up to the checkpoint.
        Take(listener->calls);
        Engine::SetChapter(c.chapter);
        Engine::Load("");
        bool reached = loop.RunUntil([&] {
            if (!view->questions.empty()) view->questions[0].onSelected();
            if (!view->modalClose.empty()) {
                auto close = view->modalClose.front();
                view->modalClose.clear();
                close();
            }
            if (qte->Game()) loop.PressKey(Host::Key::Space);
            else if (!AtCheckpoint() && content->PendingNextId()) loop.Tap({400, 300});
            return AtCheckpoint();
        }, 200);
        ASSERT_TRUE(reached);
        loop.Step(3);
        const State played = Now();
        const int playedSounds = Sounds();
        const Calls playedCalls = Take(listener->calls);
        const std::string playedNext = TapOn();

        // Resumed there with the variables saved there.
        Engine::SetChapter(c.chapter);
        Engine::Variables() = played.variables;
        Take(listener->calls);
        Engine::Load("X");
        ASSERT_TRUE(loop.RunUntil([&] { return AtCheckpoint(); }, 50));
        loop.Step(3);
        EXPECT_EQ(Now(), played);
        EXPECT_EQ(Sounds(), 0); // heard before the story was saved
        EXPECT_EQ(Take(listener->calls), Calls{}) << "nothing reported a second time";
        EXPECT_EQ(TapOn(), playedNext);
        EXPECT_EQ(playedNext, "the next line");
        // The plays themselves did what each block is about.
        EXPECT_EQ(playedSounds, c.sounds);
        EXPECT_EQ(playedCalls.size(), c.calls);
        EXPECT_EQ(played.variables.count("n") ? played.variables.at("n") : "", c.n);
    }
}

TEST_F(Resume, AStatementRunsOnceAfterTheCommandListChanges) {
    // Remembered executions go with the command list they came from: a command made later (maybe
    // where a freed one lay) runs its statement.
    auto statement = Make<Commands::Expression>("e", 0, [](auto& c) { c.expression = "n++"; });
    Engine::ExecuteOnce(*statement, statement->expression);
    Engine::ExecuteOnce(*statement, statement->expression);
    EXPECT_EQ(Engine::Variables()["n"], "1");
    Engine::SetCommands({});
    Engine::ExecuteOnce(*statement, statement->expression);
    EXPECT_EQ(Engine::Variables()["n"], "2");
    Engine::Reset();
    Engine::Variables()["n"] = "5";
    Engine::ExecuteOnce(*statement, statement->expression);
    EXPECT_EQ(Engine::Variables()["n"], "6");
}
