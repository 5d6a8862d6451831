#pragma once

#include <cstdint>
#include <span>

#include "host/render/Texture.h"

namespace Quillora::Player {

// Decodes DirectDraw Surface files: DXT1, DXT5, 24/32-bit RGB(A) in either byte order, 5-6-5,
// 4-4-4-4 and 8-bit alpha or luminance, with an optional mip chain. Can leave out the largest mip
// levels without reading them. Files that do not fit their own header give null.
class DdsTextureDecoder {
public:
    static bool IsDds(std::span<const std::uint8_t> data);
    // mipLevelsToSkip < 0 keeps every level.
    static Host::TexturePtr Load(std::span<const std::uint8_t> data, std::int32_t mipLevelsToSkip);
};

} // namespace Quillora::Player
