/*
 * Parses the line-based story sources into the player's records: ParseDrama reads the drama and
 * its list of episodes and chapters, ParseChapter reads one chapter into blocks of commands. Both
 * get numbered lines from ForEachLine, take them apart with Word and note a bad line as an error,
 * then go on with the next. For chapters, ChapterParser picks a handler by the line's first word;
 * the handler checks its arguments and passes a finished command to Add, which gives it an id and
 * a time. Finish runs after the last line, since jumps may point forward, and hands out the
 * chapter only if the error list is empty.
 */
#include "tools/storykit/StoryScript.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "player/story/StageCommands.h"
#include "player/story/StoryCommands.h"
#include "tools/storykit/ParticleSynth.h"
#include "tools/storykit/ScriptText.h"
#include "tools/storykit/VideoSynth.h"

namespace Quillora::StoryKit {
namespace {

using namespace Quillora::Player;
namespace UI = Commands::UI;
namespace Audio = Commands::Audio;

// Splits off the first word.
std::string_view Word(std::string_view& rest) {
    // Both results are views into the source, and the remainder is trimmed as well, so callers can
    // test rest.empty() for "no more words". When nothing is left the word is empty too: "jump
    // home" gives "jump", then "home", then "".
    rest = Trim(rest);
    auto end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
    return word;
}

// The whole text has to be a number: "12" passes, while "12a", an empty text and a value too large
// for int are refused. After "12a" out already holds 12, so it is not to be used when the result
// is false.
bool Integer(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The variable a statement assigns ("a = ...", "a++", "a--"), as the story's statements read it.
std::string AssignedName(std::string_view statement) {
    // "score = score + 1" gives "score" and "lives--" gives "lives"; a statement of neither form
    // gives an empty name, which Add ignores.
    if (auto eq = statement.find('='); eq != std::string_view::npos) return std::string(Trim(statement.substr(0, eq)));
    statement = Trim(statement);
    if (statement.ends_with("++") || statement.ends_with("--"))
        return std::string(Trim(statement.substr(0, statement.size() - 2)));
    return {};
}

// The names of the '<variable name/>' tags of a text, as the player expands them.
std::vector<std::string> ShownVariables(std::string_view text) {
    constexpr std::string_view start = "<variable", end = "/>";
    std::vector<std::string> names;
    for (auto p = text.find(start); p != std::string_view::npos; p = text.find(start, p + 1)) {
        auto e = text.find(end, p);
        // An unclosed tag ends the search, as no later tag could be closed either.
        if (e == std::string_view::npos) break;
        // Takes what lies between the two markers and drops blanks and "=" in front, so "<variable
        // coins/>" and "<variable=coins/>" both give "coins".
        std::string_view name = text.substr(p + start.size(), e - p - start.size());
        while (!name.empty() && (name.front() == ' ' || name.front() == '=')) name.remove_prefix(1);
        names.emplace_back(Trim(name));
    }
    return names;
}

// The ids a command may jump to.
std::vector<const std::string*> JumpTargets(const Command& command) {
    // The pointers lead into the command itself and hold only as long as it lives. A command type
    // with a target that is not listed here gets no check in CheckJumpTargets.
    if (auto* c = dynamic_cast<const Commands::Jump*>(&command)) return {&c->nextID};
    if (auto* c = dynamic_cast<const Commands::Condition*>(&command)) return {&c->nextID, &c->elseID};
    if (auto* c = dynamic_cast<const UI::Choice*>(&command)) return {&c->nextID};
    if (auto* c = dynamic_cast<const UI::PopupYesNo*>(&command)) return {&c->nextYesID, &c->nextNoID};
    if (auto* c = dynamic_cast<const Commands::QTE::Count*>(&command)) return {&c->nextID, &c->failID};
    return {};
}

// How long a command changes the stage on the block's timeline (0 for an instant one).
float Duration(const Command& command) {
    namespace Scene2D = Commands::Scene2D;
    // A type that is not in this list counts as instant. A new timed command has to be added, or
    // Add will let later commands start before its change has ended.
    if (auto* c = dynamic_cast<const Scene2D::MoveObject*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::FollowObject*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::AnimateObject*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::SetObjectColor*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::ObjectTransition*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::MoveCamera*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::CameraFollow*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::ShakeCamera*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Scene2D::CameraColor*>(&command)) return c->time;
    if (auto* c = dynamic_cast<const Commands::SceneTransition::TransitionCommand*>(&command)) return c->time;
    return 0;
}

// Time each dialogue step and waiting command takes on the block's timeline, so that commands keep
// their order.
constexpr float StepSeconds = 0.1f;

// Holds the state of one chapter while it is read: Line is called for the source lines in order,
// then Finish once. The current block, its clock and the pending id carry over from line to line,
// so the result depends on that order. The error and warning lists belong to the caller and have
// to outlive the parser.
class ChapterParser {
public:
    ChapterParser(const std::string& chapterId, std::vector<ParseError>& e, std::vector<ParseError>* w)
        : errors(e), warnings(w) {
        chapter = std::make_shared<Chapter>();
        chapter->id = chapterId;
    }

    void Line(int number, std::string_view line) {
        // Set before anything else, because Error and Add both read it.
        lineNumber = number;
        line = Trim(line);
        if (line.empty() || line.front() == '#') return;
        std::string_view rest = line;
        std::string_view keyword = Word(rest);
        // "block" is tested ahead of the check below, as it is the one keyword that may come
        // before a block exists.
        if (keyword == "block") return Block(rest);
        if (!block) return Error("a command before the first block");
        // The id is the whole rest of the line and stays pending until the next command is added;
        // a "wait" in between doesn't use it up.
        if (keyword == "id") {
            if (rest.empty()) return Error("id needs a value");
            nextId = std::string(rest);
            return;
        }
        // Keywords win over dialogue: a speaker whose name starts with one as a separate word, as
        // in "end boss: hello", is read as that command. Upper and lower case differ, so "End
        // boss: hello" is dialogue.
        if (auto it = Handlers().find(std::string(keyword)); it != Handlers().end()) return (this->*(it->second))(rest);
        // Anything else is a line of dialogue: "Speaker: text" or ": text".
        auto colon = line.find(':');
        if (colon == std::string_view::npos) return Error("unknown command \"" + std::string(keyword) + "\"");
        auto content = std::make_shared<Commands::Content>();
        // The first colon parts speaker and text, so "Mara: at 10:30" keeps "at 10:30" whole. A
        // line that starts with a colon has an empty speaker.
        content->speaker = std::string(Trim(line.substr(0, colon)));
        content->text = std::string(Trim(line.substr(colon + 1)));
        // Has to run before Add, which moves the time on; afterwards the check would see a new
        // step and find nothing.
        WarnOfStaleVariables(content->text);
        Add(content, true);
    }

    std::shared_ptr<Chapter> Finish() {
        // Reported only when there is no other error, since a faulty block line can be the very
        // reason why no block exists.
        if (chapter->states.empty() && errors.empty()) Error("the chapter has no block");
        // "if ... then x" without an else goes on with what follows: the command after it, or
        // the next block (a jump to no id at all would restart the chapter).
        for (std::size_t b = 0; b < chapter->states.size(); ++b) {
            auto& commands = chapter->states[b]->commands;
            for (std::size_t i = 0; i < commands.size(); ++i) {
                auto condition = std::dynamic_pointer_cast<Commands::Condition>(commands[i]);
                if (!condition || !condition->elseID.empty()) continue;
                // Done here because the id of the following command isn't known while the "if"
                // line is read. With "if" as intro.1 and a line of dialogue after it as intro.2,
                // elseID becomes "intro.2"; as the last command of its block it gets the id of the
                // next block.
                if (i + 1 < commands.size()) condition->elseID = commands[i + 1]->id;
                else if (b + 1 < chapter->states.size()) condition->elseID = chapter->states[b + 1]->id;
                else Error("\"if\" without \"else\" at the end of the last block has nowhere to go on");
            }
        }
        // Follows the loop above so that the filled-in else targets are checked as well.
        CheckJumpTargets();
        // Errors that were in the caller's list before parsing began count too, so the list has to
        // be empty at the start.
        return errors.empty() ? chapter : nullptr;
    }

private:
    using Handler = void (ChapterParser::*)(std::string_view);
    // Maps the first word of a line to the member function that reads the rest. The table is built
    // on first use and shared by all parsers; a new command needs an entry here, or its lines are
    // taken for dialogue or reported as unknown.
    static const std::map<std::string, Handler>& Handlers() {
        static const std::map<std::string, Handler> handlers = {
            {"choice", &ChapterParser::ChoiceLine},  {"premium", &ChapterParser::PremiumLine},
            {"jump", &ChapterParser::JumpLine},      {"set", &ChapterParser::SetLine},
            {"if", &ChapterParser::IfLine},          {"popup", &ChapterParser::PopupLine},
            {"ask", &ChapterParser::AskLine},        {"count", &ChapterParser::CountLine},
            {"bgm", &ChapterParser::BgmLine},        {"stopbgm", &ChapterParser::StopBgmLine},
            {"ambient", &ChapterParser::AmbientLine}, {"stopambient", &ChapterParser::StopAmbientLine},
            {"sfx", &ChapterParser::SfxLine},        {"voice", &ChapterParser::VoiceLine},
            {"stopsfx", &ChapterParser::StopSfxLine}, {"stopvoices", &ChapterParser::StopVoicesLine},
            {"hide", &ChapterParser::HideLine},      {"wait", &ChapterParser::WaitLine},
            {"end", &ChapterParser::EndLine},        {"next", &ChapterParser::NextLine},
            {"show", &ChapterParser::ShowLine},      {"vars", &ChapterParser::VarsLine},
            {"remove", &ChapterParser::RemoveLine},  {"move", &ChapterParser::MoveLine},
            {"camera", &ChapterParser::CameraLine},  {"shake", &ChapterParser::ShakeLine},
            {"color", &ChapterParser::ColorLine},    {"tint", &ChapterParser::TintLine},
            {"fade", &ChapterParser::FadeLine},      {"transition", &ChapterParser::TransitionLine},
            {"animate", &ChapterParser::AnimateLine}, {"particles", &ChapterParser::ParticlesLine},
            {"video", &ChapterParser::VideoLine},
        };
        return handlers;
    }

    // Records the message at the current line and doesn't stop the parse. Handlers write "return
    // Error(...)" to leave before Add, so a faulty command doesn't get into the block.
    void Error(std::string message) { errors.push_back({lineNumber, std::move(message)}); }

    // A jump to a command of another block is dropped by the player, which then waits for ever.
    void CheckJumpTargets() {
        // Filled completely before any target is looked up, because a jump may lead to something
        // further down. If two commands share an id, emplace keeps the block of the first.
        std::map<std::string, std::size_t, std::less<>> blockOfCommand;
        std::set<std::string, std::less<>> blocks;
        for (std::size_t b = 0; b < chapter->states.size(); ++b) {
            blocks.insert(chapter->states[b]->id);
            for (const auto& command : chapter->states[b]->commands) blockOfCommand.emplace(command->id, b);
        }
        for (std::size_t b = 0; b < chapter->states.size(); ++b)
            for (const auto& command : chapter->states[b]->commands)
                for (const std::string* target : JumpTargets(*command)) {
                    // Block ids are looked up first and may be reached from anywhere. An empty
                    // target is an else that Finish could not fill and has already reported.
                    if (target->empty() || blocks.count(*target)) continue;
                    // Moves the line number back to where the command was written, so the message
                    // points at the jump and not at the last line of the source.
                    lineNumber = lines[command.get()];
                    auto it = blockOfCommand.find(*target);
                    if (it == blockOfCommand.end()) Error("jump to \"" + *target + "\", which is no block or command");
                    else if (it->second != b)
                        Error("jump to \"" + *target + "\", a command of block \"" + chapter->states[it->second]->id +
                              "\": jump to a block or to a command of this block");
                }
    }

    // A statement and a line of the same step run together: the line shows the value from before.
    void WarnOfStaleVariables(std::string_view text) {
        // A differing time means that no command has been added at this time yet, so stepAssigned
        // still belongs to an earlier step. "set coins = 5" directly followed by a line with
        // "<variable coins/>" gives a warning; with "wait 1" in between it doesn't.
        if (!warnings || stepTime != time) return;
        for (const auto& name : ShownVariables(text))
            if (stepAssigned.count(name))
                warnings->push_back({lineNumber, "the line shows \"" + name + "\" as it was before the \"set\" above it in the "
                                                 "same step; put a \"wait\" or a line between them"});
    }

    void Block(std::string_view rest) {
        std::string_view id = Word(rest);
        // On an error the former block stays current and takes the commands that follow; that has
        // no effect on the result, as the chapter is refused anyway.
        if (id.empty() || !rest.empty()) return Error("block needs exactly one id");
        for (const auto& state : chapter->states)
            if (state->id == id) return Error("block \"" + std::string(id) + "\" is defined twice");
        block = std::make_shared<Chapter::CommandState>();
        block->id = std::string(id);
        chapter->states.push_back(block);
        // Times and automatic ids start again in each block, so start times can be compared only
        // within one block.
        time = 0;
        lastEnd = 0;
        counter = 0;
        // No step can have this time, since the clock starts at 0 and "wait" refuses negative
        // numbers. The first command of the block therefore opens a new step.
        stepTime = -1;
        stepAssigned.clear();
    }

    // Adds a command at the block's current time; commands that wait for the player move the time on.
    void Add(const std::shared_ptr<Command>& command, bool waits) {
        // The third unnamed command of block "intro" becomes "intro.3". A command with an id of
        // its own doesn't advance the counter. Inserting an unnamed command shifts the automatic
        // ids after it in the block, and with them any jump that names one.
        command->id = nextId.empty() ? block->id + "." + std::to_string(++counter) : nextId;
        nextId.clear();
        command->startTime = time;
        block->commands.push_back(command);
        // The raw pointer stays a valid key because the block, and through it the chapter, keeps
        // the command alive.
        lines[command.get()] = lineNumber;
        // The clock has moved since the last command, so this one opens a new step and the names
        // set in the old one no longer matter.
        if (stepTime != time) {
            stepTime = time;
            stepAssigned.clear();
        }
        if (auto* statement = dynamic_cast<Commands::Expression*>(command.get()))
            if (auto name = AssignedName(statement->expression); !name.empty()) stepAssigned.insert(std::move(name));
        // Keeps the latest end, not the last one written: a 3 s change at 0 followed by a 1 s
        // change at 0 leaves 3.
        if (float d = Duration(*command); d > 0) lastEnd = std::max(lastEnd, command->startTime + d);
        if (waits) time += StepSeconds;
        // The player starts the part after a waiting point (or a jump or condition) where every
        // timed change before it has ended, and drops commands timed earlier: what follows
        // starts no earlier than that.
        if (waits || dynamic_cast<Commands::Jump*>(command.get()) || dynamic_cast<Commands::Condition*>(command.get()))
            time = std::max(time, lastEnd);
    }

    // "<before> : <label>" with the label after the first colon.
    bool SplitLabel(std::string_view rest, std::string_view& before, std::string& label) {
        // Reports a missing colon itself, so callers simply return on false. Further colons stay
        // in the label. The part before is a view into the line, while the label is a copy.
        auto colon = rest.find(':');
        if (colon == std::string_view::npos) {
            Error("missing \": <text>\"");
            return false;
        }
        before = Trim(rest.substr(0, colon));
        label = std::string(Trim(rest.substr(colon + 1)));
        return true;
    }

    void ChoiceLine(std::string_view rest) {
        std::string_view before;
        auto choice = std::make_shared<UI::Choice>();
        if (!SplitLabel(rest, before, choice->text)) return;
        // The words are taken in order: "choice shop if coins > 3 : Buy" gives the target "shop",
        // then the word "if", and what remains, "coins > 3", is the condition.
        choice->nextID = std::string(Word(before));
        if (Word(before) == "if") choice->condition = std::string(before);
        else if (!before.empty()) return Error("expected \"choice <target> [if <condition>] : <label>\"");
        if (choice->nextID.empty()) return Error("choice needs a target");
        Add(choice, false); // the choices of one question share their time
    }

    void PremiumLine(std::string_view rest) {
        std::string_view before;
        auto choice = std::make_shared<UI::PremiumChoice>();
        if (!SplitLabel(rest, before, choice->text)) return;
        // Expects two words before the colon, the target and the purchase key. The key is not
        // compared with the drama's "price" lines, which this parser doesn't see.
        choice->nextID = std::string(Word(before));
        choice->purchaseID = std::string(Word(before));
        if (choice->nextID.empty() || choice->purchaseID.empty() || !before.empty())
            return Error("expected \"premium <target> <purchase key> : <label>\"");
        Add(choice, false);
    }

    void JumpLine(std::string_view rest) {
        auto jump = std::make_shared<Commands::Jump>();
        // Whether the target exists is checked in Finish, as it may be defined further down.
        jump->nextID = std::string(Word(rest));
        if (jump->nextID.empty() || !rest.empty()) return Error("jump needs exactly one target");
        Add(jump, false);
    }

    void SetLine(std::string_view rest) {
        if (rest.empty()) return Error("set needs a statement");
        auto expression = std::make_shared<Commands::Expression>();
        // The statement is kept as text and not checked here; Add merely picks out the name it
        // assigns for the warning about stale variables.
        expression->expression = std::string(rest);
        Add(expression, false);
    }

    void IfLine(std::string_view rest) {
        // The first " then " with a blank on both sides ends the condition; its six characters are
        // skipped below. "if coins > 3 then shop else street" gives "coins > 3", "shop" and
        // "street".
        auto then = rest.find(" then ");
        if (then == std::string_view::npos) return Error("expected \"if <condition> then <target> [else <target>]\"");
        auto condition = std::make_shared<Commands::Condition>();
        condition->condition = std::string(Trim(rest.substr(0, then)));
        std::string_view targets = rest.substr(then + 6);
        condition->nextID = std::string(Word(targets));
        // Without an else part elseID stays empty, which tells Finish to fill in the place that
        // follows.
        if (!targets.empty()) {
            if (Word(targets) != "else") return Error("expected \"else <target>\"");
            condition->elseID = std::string(Word(targets));
        }
        if (condition->condition.empty() || condition->nextID.empty() || !targets.empty())
            return Error("expected \"if <condition> then <target> [else <target>]\"");
        Add(condition, false);
    }

    bool TitleAndText(std::string_view rest, std::string& title, std::string& text) {
        // Splits at the first bar, so the text may contain more of them. Either side may be empty;
        // a line without a bar is the one error.
        auto bar = rest.find('|');
        if (bar == std::string_view::npos) {
            Error("expected \"<title> | <text>\"");
            return false;
        }
        title = std::string(Trim(rest.substr(0, bar)));
        text = std::string(Trim(rest.substr(bar + 1)));
        return true;
    }

    void PopupLine(std::string_view rest) {
        auto popup = std::make_shared<UI::Popup>();
        if (!TitleAndText(rest, popup->title, popup->text)) return;
        // Title and text are both shown to the reader, so both are searched for variables, again
        // before Add moves the time.
        WarnOfStaleVariables(popup->title + " " + popup->text);
        Add(popup, true);
    }

    void AskLine(std::string_view rest) {
        std::string_view before;
        std::string label;
        // The colon is split off first and the bar afterwards, within the label: "ask go stay :
        // Leave? | It is late." has the targets "go" and "stay", the title "Leave?" and the text
        // "It is late."
        if (!SplitLabel(rest, before, label)) return;
        auto ask = std::make_shared<UI::PopupYesNo>();
        ask->nextYesID = std::string(Word(before));
        ask->nextNoID = std::string(Word(before));
        if (ask->nextYesID.empty() || ask->nextNoID.empty() || !before.empty())
            return Error("expected \"ask <yes target> <no target> : <title> | <text>\"");
        if (!TitleAndText(label, ask->title, ask->text)) return;
        Add(ask, true);
    }

    void CountLine(std::string_view rest) {
        auto count = std::make_shared<Commands::QTE::Count>();
        // The two declarations are evaluated from left to right, so the taps are read before the
        // seconds.
        std::string_view taps = Word(rest), seconds = Word(rest);
        count->nextID = std::string(Word(rest));
        count->failID = std::string(Word(rest));
        // Testing failID is enough for both targets: words are taken in order, so if the pass
        // target is missing the fail target is missing too.
        if (!Integer(taps, count->count) || !Number(seconds, count->time) || count->failID.empty() || !rest.empty())
            return Error("expected \"count <taps> <seconds> <pass target> <fail target>\"");
        Add(count, true);
    }

    // Shared by the four commands that start a sound. The name is one word and is stored as
    // written; BuildStory later makes the file from it.
    template <class T>
    void Play(std::string_view rest, bool withFade) {
        auto play = std::make_shared<T>();
        play->name = std::string(Word(rest));
        if (play->name.empty()) return Error("a sound name is missing");
        // Decided at compile time: a command type without fadeTime skips this part and still
        // compiles. With withFade false a number after the name isn't read and ends in the
        // "unexpected text" error below.
        if constexpr (requires { play->fadeTime; }) {
            if (withFade && !rest.empty() && !Number(Word(rest), play->fadeTime)) return Error("bad fade time");
        }
        if (!rest.empty()) return Error("unexpected text after the sound");
        Add(play, false);
    }

    // Counterpart of Play for the commands that stop sounds. The fade time is optional and
    // accepted only for types that have the field; without it the record's default stays.
    template <class T>
    void Stop(std::string_view rest) {
        auto stop = std::make_shared<T>();
        if constexpr (requires { stop->fadeTime; }) {
            if (!rest.empty() && !Number(Word(rest), stop->fadeTime)) return Error("bad fade time");
        }
        if (!rest.empty()) return Error("unexpected text");
        Add(stop, false);
    }

    void BgmLine(std::string_view rest) { Play<Audio::PlayBGM>(rest, true); }
    void AmbientLine(std::string_view rest) { Play<Audio::PlayAmbient>(rest, true); }
    void SfxLine(std::string_view rest) { Play<Audio::PlaySFX>(rest, false); }
    void VoiceLine(std::string_view rest) { Play<Audio::PlayVoice>(rest, false); }
    void StopBgmLine(std::string_view rest) { Stop<Audio::StopBGM>(rest); }
    void StopAmbientLine(std::string_view rest) { Stop<Audio::StopAmbient>(rest); }
    void StopSfxLine(std::string_view rest) { Stop<Audio::StopAllSFX>(rest); }
    void StopVoicesLine(std::string_view rest) { Stop<Audio::StopAllVoices>(rest); }
    void HideLine(std::string_view rest) {
        if (!rest.empty()) return Error("unexpected text after hide");
        Add(std::make_shared<UI::HideText>(), false);
    }

    void ShowLine(std::string_view rest) {
        auto add = std::make_shared<Commands::Scene2D::AddObject>();
        // The object's id is the name that later lines such as "move" or "fade" use. None of them
        // checks that the object was shown, so a misspelt id passes the parser.
        add->objectID = std::string(Word(rest));
        add->descriptionID = std::string(Word(rest));
        if (add->objectID.empty() || add->descriptionID.empty() || !rest.empty())
            return Error("expected \"show <object> <description>\"");
        Add(add, false);
    }

    void VarsLine(std::string_view rest) {
        auto vars = std::make_shared<Commands::Scene2D::SetObjectVars>();
        vars->objectID = std::string(Word(rest));
        while (!rest.empty()) {
            // Pairs are parted by blanks, so a value can't contain one. The first "=" ends the
            // name: "mood=a=b" sets mood to "a=b", and "mood=" sets an empty value. If a name is
            // repeated, the last value wins.
            std::string_view pair = Word(rest);
            auto equals = pair.find('=');
            if (equals == std::string_view::npos || equals == 0) return Error("expected <name>=<value>");
            vars->variables[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        }
        if (vars->objectID.empty() || vars->variables.empty())
            return Error("expected \"vars <object> <name>=<value>...\"");
        Add(vars, false);
    }

    void RemoveLine(std::string_view rest) {
        auto remove = std::make_shared<Commands::Scene2D::RemoveObject>();
        remove->objectID = std::string(Word(rest));
        if (remove->objectID.empty() || !rest.empty()) return Error("expected \"remove <object>\"");
        Add(remove, false);
    }

    // Reads as many numbers as there are targets (the first `required` of them must be there).
    bool Numbers(std::string_view& rest, std::initializer_list<float*> targets, std::size_t required) {
        // Optional targets that aren't given keep the defaults of their record. With required 2,
        // "3 4" fills the first two targets and returns true. What follows the numbers is left in
        // rest, so callers have to test it themselves. After a failure the earlier targets have
        // already been changed.
        std::size_t read = 0;
        for (float* target : targets) {
            if (rest.empty() && read >= required) return true;
            if (!Number(Word(rest), *target)) return false;
            ++read;
        }
        return true;
    }

    // move <object> <x> <y> [<scale> [<seconds>]]
    void MoveLine(std::string_view rest) {
        auto move = std::make_shared<Commands::Scene2D::MoveObjectXY>();
        move->objectID = std::string(Word(rest));
        // Only x and y are required. The seconds are the fourth number, so a move that takes time
        // has to state the scale as well.
        if (move->objectID.empty() || !Numbers(rest, {&move->x, &move->y, &move->scale, &move->time}, 2) || !rest.empty())
            return Error("expected \"move <object> <x> <y> [<scale> [<seconds>]]\"");
        move->easing = Easing::InOutQuad;
        Add(move, false);
    }

    // camera <x> <y> [<zoom> [<seconds>]], or camera follow <object> <seconds>
    void CameraLine(std::string_view rest) {
        // The test for "follow" works on a copy, because Word would otherwise take the first
        // coordinate out of rest.
        std::string_view probe = rest;
        if (Word(probe) == "follow") {
            auto follow = std::make_shared<Commands::Scene2D::CameraFollow>();
            follow->targetID = std::string(Word(probe));
            if (follow->targetID.empty() || !Number(Word(probe), follow->time) || !probe.empty())
                return Error("expected \"camera follow <object> <seconds>\"");
            return Add(follow, false);
        }
        auto camera = std::make_shared<Commands::Scene2D::MoveCameraXY>();
        if (!Numbers(rest, {&camera->x, &camera->y, &camera->scale, &camera->time}, 2) || !rest.empty())
            return Error("expected \"camera <x> <y> [<zoom> [<seconds>]]\"");
        camera->easing = Easing::InOutQuad;
        Add(camera, false);
    }

    // shake <seconds> <amount x> <amount y> <layer>...
    void ShakeLine(std::string_view rest) {
        auto shake = std::make_shared<Commands::Scene2D::ShakeCamera>();
        // The three numbers come first so that all words after them can be read as layers.
        if (!Numbers(rest, {&shake->time, &shake->amountX, &shake->amountY}, 3))
            return Error("expected \"shake <seconds> <amount x> <amount y> <layer>...\"");
        while (!rest.empty()) shake->layers.emplace_back(Word(rest));
        if (shake->layers.empty()) return Error("shake needs at least one layer");
        Add(shake, false);
    }

    // color <object> <r> <g> <b> [<saturation> [<seconds>]]
    void ColorLine(std::string_view rest) {
        auto color = std::make_shared<Commands::Scene2D::SetObjectColor>();
        color->objectID = std::string(Word(rest));
        // The object and the three colour values are required; saturation and seconds may be left
        // out, but seconds can't be given without saturation.
        if (color->objectID.empty() ||
            !Numbers(rest, {&color->r, &color->g, &color->b, &color->saturation, &color->time}, 3) || !rest.empty())
            return Error("expected \"color <object> <r> <g> <b> [<saturation> [<seconds>]]\"");
        Add(color, false);
    }

    // tint <r> <g> <b> <saturation> <seconds> <layer>...
    void TintLine(std::string_view rest) {
        auto tint = std::make_shared<Commands::Scene2D::CameraColor>();
        // All five numbers are required here, unlike in "color": layer names follow, and a name in
        // the place of an optional number would be read as a bad number.
        if (!Numbers(rest, {&tint->r, &tint->g, &tint->b, &tint->saturation, &tint->time}, 5))
            return Error("expected \"tint <r> <g> <b> <saturation> <seconds> <layer>...\"");
        while (!rest.empty()) tint->layers.emplace_back(Word(rest));
        if (tint->layers.empty()) return Error("tint needs at least one layer");
        Add(tint, false);
    }

    // fade <object> in|out <seconds> [fade|blur|flip|popbottom|popleft|popright|wipebottom|wipeleft|wiperight]
    void FadeLine(std::string_view rest) {
        using Type = Commands::Scene2D::ObjectTransition::Type;
        // The kinds a "fade" line may name. When no kind is given the map isn't consulted and the
        // record keeps its default type.
        static const std::map<std::string, Type, std::less<>> types = {
            {"fade", Type::Fade},           {"blur", Type::Blur},          {"flip", Type::Flip},
            {"popbottom", Type::PopBottom}, {"popleft", Type::PopLeft},    {"popright", Type::PopRight},
            {"wipebottom", Type::WipeBottom}, {"wipeleft", Type::WipeLeft}, {"wiperight", Type::WipeRight}};
        auto transition = std::make_shared<Commands::Scene2D::ObjectTransition>();
        transition->objectID = std::string(Word(rest));
        std::string_view direction = Word(rest);
        transition->outTransition = direction == "out";
        // The conditions run from left to right, so the seconds are read only after a valid object
        // and direction.
        bool ok = !transition->objectID.empty() && (direction == "in" || direction == "out") &&
                  Number(Word(rest), transition->time);
        if (ok && !rest.empty()) {
            // Word takes the kind out of rest here, so the test in the next line sees only what
            // follows it and refuses extra words.
            auto type = types.find(Word(rest));
            ok = type != types.end() && rest.empty();
            if (ok) transition->type = type->second;
        }
        if (!ok) return Error("expected \"fade <object> in|out <seconds> [<kind>]\"");
        Add(transition, false);
    }

    // transition fade <seconds> <r> <g> <b>, or transition blend|pagecurl|waterdrop|zoom <seconds>
    void TransitionLine(std::string_view rest) {
        namespace ST = Commands::SceneTransition;
        std::string_view kind = Word(rest);
        std::shared_ptr<ST::TransitionCommand> command;
        // This kind has a branch of its own because it needs a colour after the seconds. The kinds
        // below differ only in their type and share the time and easing of TransitionCommand.
        if (kind == "fade") {
            auto fade = std::make_shared<ST::Fade>();
            if (!Number(Word(rest), fade->time) || !Numbers(rest, {&fade->r, &fade->g, &fade->b}, 3) || !rest.empty())
                return Error("expected \"transition fade <seconds> <r> <g> <b>\"");
            return Add(fade, false);
        }
        if (kind == "blend") command = std::make_shared<ST::Blend>();
        else if (kind == "pagecurl") command = std::make_shared<ST::PageCurl>();
        else if (kind == "waterdrop") command = std::make_shared<ST::WaterDrop>();
        else if (kind == "zoom") command = std::make_shared<ST::Zoom>();
        // An unknown kind leaves command null, and testing that first keeps its time from being
        // touched.
        if (!command || !Number(Word(rest), command->time) || !rest.empty())
            return Error("expected \"transition fade|blend|pagecurl|waterdrop|zoom <seconds> ...\"");
        command->easing = Easing::InOutQuad;
        Add(command, false);
    }

    // animate <object> <animation> [<seconds>]: without seconds the animation plays on its own
    void AnimateLine(std::string_view rest) {
        auto animate = std::make_shared<Commands::Scene2D::AnimateObject>();
        animate->objectID = std::string(Word(rest));
        animate->animation = std::string(Word(rest));
        // With required 0 the seconds may be absent; time then keeps its default.
        if (animate->objectID.empty() || animate->animation.empty() || !Numbers(rest, {&animate->time}, 0) ||
            !rest.empty())
            return Error("expected \"animate <object> <animation> [<seconds>]\"");
        Add(animate, false);
    }

    // particles <bundle> <emitter> <layer> <x> <y> [<scale> [<degrees>]]
    void ParticlesLine(std::string_view rest) {
        auto particles = std::make_shared<Commands::Scene2D::Particles>();
        std::string bundle(Word(rest));
        particles->emitter = std::string(Word(rest));
        particles->layer = std::string(Word(rest));
        if (bundle.empty() || particles->emitter.empty() || particles->layer.empty() ||
            !Numbers(rest, {&particles->x, &particles->y, &particles->scale, &particles->rotation}, 2) || !rest.empty())
            return Error("expected \"particles <bundle> <emitter> <layer> <x> <y> [<scale> [<degrees>]]\"");
        // The bundle's name itself isn't stored: the command carries the two paths derived from
        // it.
        particles->path = ParticleBundlePath(bundle);
        particles->atlasPath = ParticleAtlasPath(bundle);
        Add(particles, false);
    }

    // video <film> <layer>
    void VideoLine(std::string_view rest) {
        auto video = std::make_shared<Commands::Scene2D::Video>();
        std::string film(Word(rest));
        video->layer = std::string(Word(rest));
        if (film.empty() || video->layer.empty() || !rest.empty()) return Error("expected \"video <film> <layer>\"");
        // As with particles, the film's name is turned into a path, and only that is kept.
        video->path = VideoPath(film);
        Add(video, false);
    }

    void WaitLine(std::string_view rest) {
        float seconds = 0;
        // Adds no command and only moves the block's clock. The wait counts from the current time,
        // not from the end of running changes: after "fade mara in 2" at 0, "wait 1" puts the next
        // command at 1, while the fade is still going on. "wait 0" opens no new step.
        if (!Number(Trim(rest), seconds) || seconds < 0) return Error("wait needs a number of seconds");
        time += seconds;
    }

    void EndLine(std::string_view rest) {
        std::string_view what = Word(rest);
        // Both ends are added as waiting commands, so anything written after them in the block
        // starts later.
        if (what == "chapter" && rest.empty()) return Add(std::make_shared<UI::ChapterEnd>(), true);
        if (what == "episode" && rest.empty()) return Add(std::make_shared<UI::EpisodeEnd>(), true);
        Error("expected \"end chapter\" or \"end episode\"");
    }

    void NextLine(std::string_view rest) {
        if (Word(rest) != "chapter") return Error("expected \"next chapter <chapter id>\"");
        auto jump = std::make_shared<UI::JumpToChapter>();
        // The id names another chapter. Chapters are parsed one at a time, so it isn't checked
        // here, and CheckJumpTargets doesn't cover it.
        jump->chapterId = std::string(Word(rest));
        if (jump->chapterId.empty() || !rest.empty()) return Error("expected \"next chapter <chapter id>\"");
        Add(jump, true);
    }

    std::vector<ParseError>& errors;
    // May be null, in which case the search for stale variables is skipped.
    std::vector<ParseError>* warnings;
    std::map<const Command*, int> lines; // where each command was written
    float stepTime = -1;                 // the time of the step being written
    std::set<std::string, std::less<>> stepAssigned; // variables its statements set
    std::shared_ptr<Chapter> chapter;
    std::shared_ptr<Chapter::CommandState> block;
    // Id from an "id" line for the next command; empty when that command is to be numbered
    // automatically.
    std::string nextId;
    // Seconds since the start of the block at which the next command is placed. It doesn't go back
    // within a block.
    float time = 0;
    float lastEnd = 0; // when the block's timed changes so far have all ended
    // Automatic ids given out so far in the current block.
    int counter = 0;
    // The line that Error and warnings report: the one being read, or during the jump check the
    // one the command came from.
    int lineNumber = 0;
};

// Calls f with line numbers from 1 and views without the line break. A last line without a break
// is passed on as well, and a break at the very end adds no empty line: "a\nb" and "a\nb\n" both
// give two calls.
template <class F>
void ForEachLine(std::string_view source, F&& f) {
    int number = 0;
    while (!source.empty()) {
        auto end = source.find('\n');
        f(++number, source.substr(0, end));
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
}

} // namespace

// Returns null if errors holds anything at the end, including what the caller left in it. The
// source has to live only for the duration of the call, since commands keep copies of their texts.
std::shared_ptr<Player::Chapter> ParseChapter(std::string_view source, const std::string& chapterId,
                                              std::vector<ParseError>& errors, std::vector<ParseError>* warnings) {
    ChapterParser parser(chapterId, errors, warnings);
    ForEachLine(source, [&](int number, std::string_view line) { parser.Line(number, line); });
    return parser.Finish();
}

// The chapter "one" gives "one.chapter". ParseDrama stores this as the chapter's path, and
// BuildStory writes the data there.
std::string ChapterFileName(const std::string& chapterId) { return chapterId + ".chapter"; }

// Used both for the names put into the records and for the files that get painted, so the two
// agree.
std::string PictureFileName(const std::string& picture) { return "art/" + picture + ".png"; }

// Reads the drama source line by line. The result is filled in even when lines were bad, so the
// caller has to look at errors before using it. Thumbnails and chapters belong to the latest
// episode line above them, which makes the order of the lines matter.
DramaSource ParseDrama(std::string_view source, std::vector<ParseError>& errors) {
    using Player::Drama::DramaData;
    DramaSource result;
    auto drama = std::make_shared<DramaData>();
    std::shared_ptr<DramaData::Episode> episode;
    ForEachLine(source, [&](int number, std::string_view line) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') return;
        std::string_view rest = line;
        std::string_view keyword = Word(rest);
        // Returning this call leaves the lambda for the current line only; reading goes on with
        // the next one.
        auto error = [&](std::string message) { errors.push_back({number, std::move(message)}); };
        // These settings take the whole rest of the line, blanks included. A repeated line
        // replaces the earlier value.
        if (keyword == "drama") drama->id = std::string(rest);
        else if (keyword == "package") drama->package = std::string(rest);
        else if (keyword == "lang") drama->lang = std::string(rest);
        else if (keyword == "player") drama->defaultPlayerName = std::string(rest);
        else if (keyword == "orientation") {
            if (rest == "portrait") drama->orientation = DramaData::Orientation::Portrait;
            else if (rest == "landscape") drama->orientation = DramaData::Orientation::Landscape;
            else error("orientation is portrait or landscape");
        } else if (keyword == "episode") {
            // The episode is added to the drama even if its id is missing, so the chapters below
            // it don't bring errors of their own. The pointer is shared, so what later lines set
            // shows up in the drama's list.
            episode = std::make_shared<DramaData::Episode>();
            episode->id = std::string(Word(rest));
            episode->name = std::string(rest);
            if (episode->id.empty()) error("episode needs an id");
            drama->episodes.push_back(episode);
        } else if (keyword == "thumbnail") {
            if (!episode) return error("a thumbnail before the first episode");
            std::string picture(Word(rest));
            if (picture.empty() || !rest.empty()) return error("expected \"thumbnail <picture>\"");
            // The record gets the file name, while the thumbnail list gets the bare picture name
            // that BuildStory paints from.
            episode->thumbnail = PictureFileName(picture);
            result.thumbnails.push_back(picture);
        } else if (keyword == "chapter") {
            if (!episode) return error("a chapter before the first episode");
            auto chapter = std::make_shared<DramaData::Chapter>();
            chapter->id = std::string(Word(rest));
            std::string file(Word(rest));
            if (chapter->id.empty() || file.empty() || !rest.empty()) return error("expected \"chapter <id> <source file>\"");
            chapter->path = ChapterFileName(chapter->id);
            // A chapter's own data file is its first asset; BuildStory appends the stage,
            // pictures, sounds and media.
            chapter->assets.push_back(chapter->path);
            episode->chapters.push_back(chapter);
            // Has to be added together with the chapter above: BuildStory pairs sources and
            // chapters by their position alone.
            result.chapterSources.push_back(file);
        } else if (keyword == "rubies" || keyword == "price") {
            // Both keywords end in a number and share its checks; "price" has a key in front of
            // it.
            std::string key = keyword == "price" ? std::string(Word(rest)) : std::string();
            std::string number(Word(rest));
            char* end = nullptr;
            long value = std::strtol(number.c_str(), &end, 10);
            // A remaining character means text after the digits, as in "5x". The upper limit also
            // refuses what strtol returns on overflow and makes the later cast to int lossless.
            if (number.empty() || *end || value < 0 || value > 1000000 || !rest.empty() ||
                (keyword == "price" && key.empty()))
                return error(keyword == "price" ? "expected \"price <purchase key> <rubies>\"" : "expected \"rubies <count>\"");
            if (keyword == "price") result.prices.emplace_back(key, static_cast<int>(value));
            else result.rubies = static_cast<int>(value);
        } else if (keyword == "text") {
            std::string key(Word(rest));
            // The first word is the key and the rest is the text: "text TITLE Hello there" stores
            // "Hello there" under "TITLE". Repeated keys are kept as separate entries.
            if (key.empty() || rest.empty()) return error("expected \"text <KEY> <text>\"");
            result.texts.emplace_back(key, std::string(rest));
        } else error("unknown line \"" + std::string(keyword) + "\"");
    });
    if (drama->episodes.empty()) errors.push_back({0, "the drama has no episode"});
    result.drama = drama;
    return result;
}

} // namespace Quillora::StoryKit
