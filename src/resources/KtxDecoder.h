#pragma once

#include <cstdint>
#include <span>

#include "host/render/Texture.h"

namespace Quillora::Player {

// Decodes KTX 1.1 files (little-endian, plain 2D textures with an optional mip chain) in one of
// the OpenGL formats the player ships: RGB, RGBA, RGBA4, RGB565, DXT1/5, PVRTC, ETC1 and ETC2.
// Anything else, and any file whose sizes do not fit its bytes, gives null.
class KtxDecoder {
public:
    static bool IsKtx(std::span<const std::uint8_t> data);
    static Host::TexturePtr Load(std::span<const std::uint8_t> data);
};

} // namespace Quillora::Player
