#pragma once

#include <cstdint>
#include <span>

#include "host/render/Texture.h"

namespace Quillora::Player {

// Reads Windows and OS/2 bitmaps (1, 2, 4, 8, 16, 24 and 32 bits per pixel; uncompressed, RLE4,
// RLE8 and bit-field layouts) into a 32-bit RGBA texture.
class BmpDecoder {
public:
    static bool IsBmp(std::span<const std::uint8_t> data);
    // With readAlphaWherePossible the alpha channel comes from the file wherever its layout has
    // room for one: the bits the colour masks leave free, or the fourth byte of palette entries.
    // A file whose alpha values are all 0 wrote nothing there and is read as opaque.
    static Host::TexturePtr Load(std::span<const std::uint8_t> data, bool readAlphaWherePossible);
};

} // namespace Quillora::Player
