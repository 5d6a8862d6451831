#pragma once

// The command handles alone, for interfaces that pass commands on without reading them (the
// engine module interfaces): no record machinery comes with them.

#include <memory>
#include <vector>

namespace Quillora::Player {

struct Command;
using CommandPtr = std::shared_ptr<Command>;
using CommandList = std::vector<CommandPtr>;

} // namespace Quillora::Player
