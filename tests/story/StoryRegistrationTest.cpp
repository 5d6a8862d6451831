/*
 * Writes a chapter holding many kinds of command to a temporary file, has a separate program read
 * it, and compares that program's printed type names with the expected list. A second process is
 * needed because the record registry of this one is already filled by the time the chapter is
 * written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/Storage.h"
#include "player/story/Chapter.h"
#include "player/story/StageCommands.h"
#include "player/story/StoryCommands.h"
#include "player/story/StoryRecords.h"
#include "resources/BinarySerializer.h"
#include "support/TempDir.h"

using namespace Quillora::Player;

namespace {

// Appends one default-made command per type and its type name. Both folds run from left to right,
// so the two lists stay in the same order, which the comparison of the output depends on.
template <class... T>
void AddEach(CommandList& commands, std::vector<std::string>& names) {
    (commands.push_back(std::make_shared<T>()), ...);
    (names.push_back(T::TypeName), ...);
}

// Runs a shell command and returns what it wrote to standard output. Lines longer than the buffer
// come in pieces and are joined again. If the command cannot be started the result is empty, which
// then fails the caller's comparison.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // The reader exits with 1 when the chapter cannot be loaded and with 2 for a wrong argument
    // count, so a non-zero status is reported along with the command.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// A chapter with one command of every family is read by a program that links only the story
// library: it must know each command's record (registration by the loader, not by whichever
// headers a program includes), and must not know them before the loader ran.
TEST(StoryRegistration, ThePlayersLoaderKnowsEveryCommandOfAChapter) {
    using namespace Commands;
    CommandList commands;
    std::vector<std::string> names;
    AddEach<Jump, Expression, Condition, Commands::Content>(commands, names);
    AddEach<UI::Text, UI::HideText, UI::WaitInput, UI::Choice, UI::PremiumChoice, UI::Popup, UI::PopupYesNo,
            UI::ChapterEnd, UI::JumpToChapter, UI::EpisodeEnd>(commands, names);
    AddEach<QTE::Count, QTE::Rythm, Experimental::TextBoxLeftMargin>(commands, names);
    AddEach<Audio::PlayAmbient, Audio::StopAmbient, Audio::PlayBGM, Audio::StopBGM, Audio::PlaySFX,
            Audio::StopAllSFX, Audio::PlayVoice, Audio::StopAllVoices>(commands, names);
    AddEach<SceneTransition::Fade, SceneTransition::Blend, SceneTransition::Mask, SceneTransition::PageCurl,
            SceneTransition::WaterDrop, SceneTransition::Zoom, SceneTransition::Shader>(commands, names);
    AddEach<Scene2D::AddObject, Scene2D::RemoveObject, Scene2D::MoveObject, Scene2D::MoveObjectXY,
            Scene2D::MoveObjectID, Scene2D::FollowObject, Scene2D::AnimateObject, Scene2D::SetObjectVars,
            Scene2D::SetObjectColor, Scene2D::FlipObject, Scene2D::PushObjectFront, Scene2D::ObjectTransition,
            Scene2D::SetObjectClickable, Scene2D::MoveCamera, Scene2D::MoveCameraXY, Scene2D::MoveCameraID,
            Scene2D::MoveCameraIDS, Scene2D::CameraFollow, Scene2D::ShakeCamera, Scene2D::CameraColor,
            Scene2D::Particles, Scene2D::Video>(commands, names);
    Chapter chapter;
    chapter.states.push_back(std::make_shared<Chapter::CommandState>());
    // All commands go into a single state, so the reader's walk over states and commands prints
    // them in the order of the names list.
    chapter.states[0]->commands = commands;

    // Serializing needs the records registered, but this fills only the registry of this process.
    // The reader starts with its own, which its first output line reports on.
    RegisterStoryRecords();
    auto image = BinarySerializer::Serialize(chapter);
    ASSERT_TRUE(image);
    Quillora::Testing::TempDir dir;
    ASSERT_TRUE(Host::Storage::ReplaceFile(dir / "chapter.bin", std::span<const std::uint8_t>(*image)));

    // The reader reports on the registry before it loads anything, then prints one name per
    // command. A missing record would print as unregistered and a lost command as null, and either
    // breaks the match.
    std::string expected = "known before reading: no\n";
    for (const auto& name : names) expected += name + "\n";
    // The file path is put in single quotes so that the shell passes it as one argument even if it
    // contains spaces.
    EXPECT_EQ(Output(std::string(QUILLORA_READ_CHAPTER) + " '" + (dir / "chapter.bin") + "'"), expected);
}

} // namespace
