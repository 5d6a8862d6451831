#pragma once

#include <cstdint>
#include <vector>

namespace Quillora::Player {

// The bytes of a file or a stored image, as providers hand them out and the binary format reads
// and writes them.
using ByteArray = std::vector<std::uint8_t>;

} // namespace Quillora::Player
