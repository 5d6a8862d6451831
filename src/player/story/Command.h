#pragma once

#include <memory>
#include <string>
#include <vector>
#include "player/story/CommandFwd.h"
#include "resources/Record.h"

namespace Quillora::Player {

// Base of every story command. Ids are compared by exact string equality; an empty id is "none".
struct Command {
    static constexpr const char* TypeName = "Quillora.Player.Command";

    std::string id = NewId();
    float startTime = 0; // seconds from the start of the jump block's timeline

    Command() = default;
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;
    virtual ~Command() = default;

    // A new random GUID as 36 characters of lower-case hex in 8-4-4-4-12 groups.
    static std::string NewId();
};

QUILLORA_RECORD(Command, Command::TypeName, id, startTime)

// A command the preprocessor rewrites into other commands before any module sees it.
struct MetaCommand : Command {
    static constexpr const char* TypeName = "Quillora.Player.MetaCommand";
};
QUILLORA_DERIVED_RECORD(MetaCommand, Command, MetaCommand::TypeName)

// Base of the commands that wait for the player; marks where a dialogue step begins.
struct InteractiveCommand : Command {};

// A command stored in an older form: LegacyFix brings it up to date in place and returns the
// command to use (normally `self`, the shared handle of this very command).
class LegacyCommand {
public:
    virtual ~LegacyCommand() = default;
    virtual CommandPtr LegacyFix(const CommandPtr& self) = 0;
};

// Stands in for a stored command of a class this player does not have: keeps its id and start
// time so jumps to it still land.
struct MissingCommand : Command {
    static constexpr const char* TypeName = "Quillora.Player.MissingCommand";
};
QUILLORA_DERIVED_RECORD(MissingCommand, Command, MissingCommand::TypeName)

} // namespace Quillora::Player
