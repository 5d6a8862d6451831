#pragma once

#include <map>
#include <string>
#include <vector>

#include "player/engine/Command.h"

// The command records of dialogue, flow control, quick-time events, audio and experiments. Class,
// namespace and member names are the names stored in story data files.

namespace Quillora::Player::Commands {

struct Jump : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Jump";
    std::string nextID;
};

struct Expression : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Expression";
    std::string expression; // a statement run once per block installation
};

struct Condition : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Condition";
    std::string condition;
    std::string nextID; // target when the condition holds
    std::string elseID; // target otherwise
};

// One line of dialogue that also waits for the player; rewritten into a Text and a WaitInput.
struct Content : MetaCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Content";
    std::string speaker;
    std::string text;
};

} // namespace Quillora::Player::Commands

namespace Quillora::Player::Commands::UI {

struct Text : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.Text";
    std::string speaker;
    std::string text;
    bool disableTyping = false;
};

struct HideText : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.HideText";
};

struct WaitInput : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.WaitInput";
    std::string nextID; // where the story continues after the tap
};

struct Choice : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.Choice";
    std::string condition; // offered only when it holds
    std::string nextID;
    std::string text;       // the label
    std::string purchaseID; // the choice key; filled by the engine when empty
};

struct PremiumChoice : Choice {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.PremiumChoice";
};

struct Popup : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.Popup";
    std::string title;
    std::string text;
};

struct PopupYesNo : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.PopupYesNo";
    std::string title;
    std::string text;
    std::string nextYesID;
    std::string nextNoID;
};

struct ChapterEnd : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.ChapterEnd";
};

struct JumpToChapter : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.JumpToChapter";
    std::string chapterId;
};

struct EpisodeEnd : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.UI.EpisodeEnd";
};

} // namespace Quillora::Player::Commands::UI

namespace Quillora::Player::Commands::QTE {

struct Count : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.QTE.Count";
    int count = 0;
    float time = 0;
    std::string nextID; // target on success
    std::string failID; // target on failure
};

struct Rythm : InteractiveCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.QTE.Rythm";

    struct Color {
        static constexpr const char* TypeName = "Quillora.Player.Commands.QTE.Rythm+Color";
        float r = 1, g = 1, b = 1, a = 1;
    };

    float speed = 0;
    float width = 0;
    float height = 0;
    std::string bkgImg;
    float markX = 0;
    std::string markImg;
    std::vector<std::string> frames;
    Color frameColor;
    Color framePassColor;
    Color frameFailColor;
    std::string nextID;
    std::string failID;
};

} // namespace Quillora::Player::Commands::QTE

namespace Quillora::Player::Commands::Experimental {

struct TextBoxLeftMargin : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Experimental.TextBoxLeftMargin";
    float value = 0;
};

} // namespace Quillora::Player::Commands::Experimental

namespace Quillora::Player::Commands::Audio {

struct PlayCommand : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayCommand";
    std::string name; // sound name
};

struct PlayAmbient : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayAmbient";
    float fadeTime = 0;
};

struct StopAmbient : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopAmbient";
    float fadeTime = 0;
};

struct PlayBGM : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayBGM";
    float fadeTime = 0;
};

struct StopBGM : Command {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopBGM";
    float fadeTime = 0;
};

struct PlaySFX : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlaySFX";
};

// Carries the inherited name although nothing reads it, as stored stories do.
struct StopAllSFX : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopAllSFX";
};

struct PlayVoice : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.PlayVoice";
};

struct StopAllVoices : PlayCommand {
    static constexpr const char* TypeName = "Quillora.Player.Commands.Audio.StopAllVoices";
};

} // namespace Quillora::Player::Commands::Audio
