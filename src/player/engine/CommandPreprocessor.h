#pragma once

#include <string>

#include "player/story/Command.h"

namespace Quillora::Player {

// Rewrites a jump block's commands before any module sees them: brings legacy commands up to date
// and expands each dialogue line (Commands::Content) into a Text at the start of its dialogue step
// and a WaitInput in its place that keeps its id and time. Returns a new list; the chapter's own
// list is not changed.
class CommandPreprocessor {
public:
    // nextStateId: the id of the block after the prepared one, empty for the last block.
    static CommandList Preprocess(const CommandList& commands, const std::string& nextStateId);
};

} // namespace Quillora::Player
