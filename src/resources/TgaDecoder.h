#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/render/Texture.h"

namespace Quillora::Player {

// Decodes true-colour TGA files of 24 or 32 bits per pixel, uncompressed or run-length encoded.
class TgaDecoder {
public:
    // The 18-byte file header, with the whole file it came from.
    struct Header {
        static constexpr std::size_t Size = 18;

        std::uint8_t idLength = 0;
        std::uint8_t colorMapType = 0;
        std::uint8_t imageType = 0;
        std::uint16_t colorMapFirstEntry = 0;
        std::uint16_t colorMapLength = 0;
        std::uint8_t colorMapEntrySize = 0;
        std::uint16_t xOrigin = 0;
        std::uint16_t yOrigin = 0;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        std::uint8_t pixelDepth = 0;
        std::uint8_t imageDescriptor = 0;
        std::span<const std::uint8_t> file;

        // Reads the header; nothing when the data are shorter than it.
        static std::optional<Header> Read(std::span<const std::uint8_t> data);
        // No colour map and 8, 24 or 32 bits per pixel.
        bool IsSupported() const;
        // width x (depth / 8) x height bytes, rows as stored; nothing when the pixel data end
        // early or a run-length packet runs past the image.
        std::optional<Host::PixelBuffer> DecodePixels() const;
    };

    static bool IsTga(std::span<const std::uint8_t> data);
    static Host::TexturePtr Load(std::span<const std::uint8_t> data);
};

} // namespace Quillora::Player
