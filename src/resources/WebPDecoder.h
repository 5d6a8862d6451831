#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/render/Texture.h"

namespace Quillora::Player {

// Decodes WebP images (lossy and lossless) into 32-bit RGBA textures through libwebp, which is
// opened at run time on first use.
class WebPDecoder {
public:
    // The shared library that serves the "webp" library on this platform.
    static constexpr const char* DefaultLibraryName = "libwebp.so.7";
    static constexpr const char* DecodeFunctionName = "WebPDecodeRGBAInto";
    static constexpr const char* LibraryNotFoundMessage = "WebP Library not found: ";
    static constexpr const char* FunctionNotFoundMessage = "LoadWebP function not found in WebP library: ";

    static bool IsWebP(std::span<const std::uint8_t> data);
    // The size from the first VP8 or VP8L chunk; false with 0 x 0 when there is none.
    static bool ReadSize(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height);
    static Host::TexturePtr Load(std::span<const std::uint8_t> data);

    // Points the decoder at another library file (the next Load opens it again); tests use it.
    static void SetLibraryName(const std::string& name);
};

} // namespace Quillora::Player
