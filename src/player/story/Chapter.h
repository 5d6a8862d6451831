#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/story/Command.h"
#include "resources/Record.h"

namespace Quillora::Player {

// One chapter data file: jump blocks in play order. The block after a block is its default
// continuation; a jump without an id goes to the first block. Missing arrays read as empty.
struct Chapter {
    static constexpr const char* TypeName = "Quillora.Player.Chapter";

    // One jump block: a jump to its id prepares its commands as one new timeline.
    struct CommandState {
        static constexpr const char* TypeName = "Quillora.Player.Chapter+CommandState";

        std::string id = Command::NewId();
        CommandList commands; // null entries are records of types this player lacks
    };

    std::string id = Command::NewId();
    std::vector<std::shared_ptr<CommandState>> states;
};
QUILLORA_RECORD(Chapter::CommandState, Chapter::CommandState::TypeName, id, commands)
QUILLORA_RECORD(Chapter, Chapter::TypeName, id, states)

} // namespace Quillora::Player
