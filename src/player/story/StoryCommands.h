/*
 * Holds the dialogue, flow, quick-time and audio commands as plain data without methods. Flow runs
 * through id strings: fields such as nextID, elseID and failID name where the story goes on, and
 * the code that reads a command picks one. Commands that wait for the player derive from
 * InteractiveCommand, yet their registration lines name Command as base, because
 * InteractiveCommand has no record of its own. Renaming a struct, a TypeName or a field breaks the
 * match with stored stories.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "player/story/Command.h"
#include "resources/Record.h"

// The command records of dialogue, flow control, quick-time events, audio and experiments. Class,
// namespace and member names are the names stored in story data files.

namespace Quillora::Player::Commands {

struct Jump : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Jump";
    // Compared by exact string equality, so case and hyphens matter; an empty string is the "none"
    // id.
    std::string nextID;
};
QUILLORA_DERIVED_RECORD(Jump, Command, Jump::TypeName, nextID)

struct Expression : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Expression";
    std::string expression; // a statement run once per block installation
};
QUILLORA_DERIVED_RECORD(Expression, Command, Expression::TypeName, expression)

struct Condition : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Condition";
    // Stored as text. The record only carries it along with both targets; evaluating it and
    // choosing between them is left to the reader of the command.
    std::string condition;
    std::string nextID; // target when the condition holds
    std::string elseID; // target otherwise
};
QUILLORA_DERIVED_RECORD(Condition, Command, Condition::TypeName, condition, nextID, elseID)

// One line of dialogue that also waits for the player; rewritten into a Text and a WaitInput.
struct Content : MetaCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Content";
    // speaker and text match the fields of UI::Text. Text's disableTyping and WaitInput's nextID
    // have no counterpart here.
    std::string speaker;
    std::string text;
};
// The base is MetaCommand, which is registered itself, unlike InteractiveCommand.
QUILLORA_DERIVED_RECORD(Content, MetaCommand, Content::TypeName, speaker, text)

} // namespace Quillora::Player::Commands

namespace Quillora::Player::Commands::UI {

struct Text : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.Text";
    std::string speaker;
    std::string text;
    // Phrased as a negative so that the default, false, leaves typing on.
    bool disableTyping = false;
};
QUILLORA_DERIVED_RECORD(Text, Command, Text::TypeName, speaker, text, disableTyping)

struct HideText : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.HideText";
};
QUILLORA_DERIVED_RECORD(HideText, Command, HideText::TypeName)

struct WaitInput : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.WaitInput";
    std::string nextID; // where the story continues after the tap
};
// Names Command, the nearest base that has a record. In C++ the object is still an
// InteractiveCommand, so a cast to that type finds it.
QUILLORA_DERIVED_RECORD(WaitInput, Command, WaitInput::TypeName, nextID)

struct Choice : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.Choice";
    std::string condition; // offered only when it holds
    // Each option is a command of its own with its own target; a menu of three options is three
    // Choice commands.
    std::string nextID;
    std::string text;       // the label
    std::string purchaseID; // the choice key; filled by the engine when empty
};
QUILLORA_DERIVED_RECORD(Choice, Command, Choice::TypeName, condition, nextID, text, purchaseID)

struct PremiumChoice : Choice {
    // Adds no data; the type is the whole difference. A cast to Choice matches it too, so code
    // that treats the two differently must test for PremiumChoice first.
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.PremiumChoice";
};
QUILLORA_DERIVED_RECORD(PremiumChoice, Choice, PremiumChoice::TypeName)

struct Popup : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.Popup";
    // Has text but no target id, unlike PopupYesNo, which holds one for each answer.
    std::string title;
    std::string text;
};
QUILLORA_DERIVED_RECORD(Popup, Command, Popup::TypeName, title, text)

struct PopupYesNo : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.PopupYesNo";
    std::string title;
    std::string text;
    std::string nextYesID;
    std::string nextNoID;
};
QUILLORA_DERIVED_RECORD(PopupYesNo, Command, PopupYesNo::TypeName, title, text, nextYesID, nextNoID)

struct ChapterEnd : InteractiveCommand {
    // Carries nothing beyond the inherited id and startTime, so the type itself is the message.
    // EpisodeEnd works the same way.
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.ChapterEnd";
};
QUILLORA_DERIVED_RECORD(ChapterEnd, Command, ChapterEnd::TypeName)

struct JumpToChapter : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.JumpToChapter";
    // Names a chapter, not a jump block. The lower-case d differs from nextID and has to stay,
    // since member names are stored names.
    std::string chapterId;
};
QUILLORA_DERIVED_RECORD(JumpToChapter, Command, JumpToChapter::TypeName, chapterId)

struct EpisodeEnd : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.EpisodeEnd";
};
QUILLORA_DERIVED_RECORD(EpisodeEnd, Command, EpisodeEnd::TypeName)

} // namespace Quillora::Player::Commands::UI

namespace Quillora::Player::Commands::QTE {

struct Count : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.QTE.Count";
    // Both count and time start at 0, so a usable event has to set them.
    int count = 0;
    float time = 0;
    std::string nextID; // target on success
    std::string failID; // target on failure
};
QUILLORA_DERIVED_RECORD(Count, Command, Count::TypeName, count, time, nextID, failID)

struct Rythm : InteractiveCommand {
    // The spelling Rythm is part of the stored name and must be kept.
    static constexpr const char* TypeName = "Quillora.Player.Commands.QTE.Rythm";

    // A plain value without an id, not a command. Rythm holds its three colours directly and not
    // through pointers, so they are never null, and each starts as opaque white.
    struct Color {
        static constexpr const char* TypeName = "Quillora.Player.Commands.QTE.Rythm+Color";
        float r = 1, g = 1, b = 1, a = 1;
    };

    float speed = 0;
    float width = 0;
    float height = 0;
    std::string bkgImg;
    // Only a horizontal position is stored for the mark; there is no matching markY.
    float markX = 0;
    std::string markImg;
    std::vector<std::string> frames;
    Color frameColor;
    Color framePassColor;
    Color frameFailColor;
    std::string nextID;
    std::string failID;
};
// Color has no base record, so it uses the plain registration macro and lists all its fields.
QUILLORA_RECORD(Rythm::Color, Rythm::Color::TypeName, r, g, b, a)
QUILLORA_DERIVED_RECORD(Rythm, Command, Rythm::TypeName, speed, width, height, bkgImg, markX, markImg, frames, frameColor, framePassColor, frameFailColor, nextID, failID)

} // namespace Quillora::Player::Commands::QTE

namespace Quillora::Player::Commands::Experimental {

struct TextBoxLeftMargin : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Experimental.TextBoxLeftMargin";
    float value = 0;
};
QUILLORA_DERIVED_RECORD(TextBoxLeftMargin, Command, TextBoxLeftMargin::TypeName, value)

} // namespace Quillora::Player::Commands::Experimental

namespace Quillora::Player::Commands::Audio {

struct PlayCommand : Command {
    // Common part of the commands that name a sound. It also sits under StopAllSFX and
    // StopAllVoices, so a cast to PlayCommand does not prove that something should be played.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayCommand";
    std::string name; // sound name
};
QUILLORA_DERIVED_RECORD(PlayCommand, Command, PlayCommand::TypeName, name)

struct PlayAmbient : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayAmbient";
    // Declared separately here and in PlayBGM, so PlayCommand itself has no fade and neither do
    // PlaySFX and PlayVoice.
    float fadeTime = 0;
};
QUILLORA_DERIVED_RECORD(PlayAmbient, PlayCommand, PlayAmbient::TypeName, fadeTime)

struct StopAmbient : Command {
    // Derives from Command, not PlayCommand, so it carries no sound name; StopBGM is built the
    // same way.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopAmbient";
    float fadeTime = 0;
};
QUILLORA_DERIVED_RECORD(StopAmbient, Command, StopAmbient::TypeName, fadeTime)

struct PlayBGM : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayBGM";
    float fadeTime = 0;
};
QUILLORA_DERIVED_RECORD(PlayBGM, PlayCommand, PlayBGM::TypeName, fadeTime)

struct StopBGM : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopBGM";
    float fadeTime = 0;
};
QUILLORA_DERIVED_RECORD(StopBGM, Command, StopBGM::TypeName, fadeTime)

struct PlaySFX : PlayCommand {
    // Holds the same data as PlayVoice; only the type separates effects from voices.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlaySFX";
};
QUILLORA_DERIVED_RECORD(PlaySFX, PlayCommand, PlaySFX::TypeName)

// Carries the inherited name although nothing reads it, as stored stories do.
struct StopAllSFX : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopAllSFX";
};
QUILLORA_DERIVED_RECORD(StopAllSFX, PlayCommand, StopAllSFX::TypeName)

struct PlayVoice : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayVoice";
};
QUILLORA_DERIVED_RECORD(PlayVoice, PlayCommand, PlayVoice::TypeName)

struct StopAllVoices : PlayCommand {
    // Inherits a name field from PlayCommand, as StopAllSFX does. Code that dispatches on type
    // must test for these two before it falls back to PlayCommand.
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopAllVoices";
};
QUILLORA_DERIVED_RECORD(StopAllVoices, PlayCommand, StopAllVoices::TypeName)

} // namespace Quillora::Player::Commands::Audio
