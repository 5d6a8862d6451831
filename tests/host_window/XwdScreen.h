#pragma once

// Reads the screen of a virtual X server started with "-fbdir DIR": the server keeps its frame
// buffer in DIR/Xvfb_screen0 as an XWD image, which is what a person at that screen would see.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/render/Image.h"

namespace Quillora::Testing {

inline std::optional<Host::Image> ReadXvfbScreen(const std::string& fbdir) {
    std::ifstream file(fbdir + "/Xvfb_screen0", std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return std::nullopt;
    auto be = [&](std::size_t field) {
        const std::uint8_t* p = bytes.data() + field * 4;
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    };
    auto le = [&](std::size_t field) {
        const std::uint8_t* p = bytes.data() + field * 4;
        return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    };
    bool big = be(0) >= 100 && be(0) < 4096;
    auto field = [&](std::size_t i) { return big ? be(i) : le(i); };
    std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), redMask = field(14), ncolors = field(19);
    if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 8192 || height > 8192) return std::nullopt;
    std::size_t offset = headerSize + std::size_t{ncolors} * 12;
    if (bytes.size() < offset + std::size_t{bytesPerLine} * height) return std::nullopt;
    Host::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = bytes.data() + offset + std::size_t{y} * bytesPerLine + x * 4;
            std::uint32_t v = byteOrder == 0 ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0])
                                             : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]);
            bool redHigh = redMask == 0xFF0000u;
            std::uint8_t r = static_cast<std::uint8_t>(redHigh ? v >> 16 : v);
            std::uint8_t g = static_cast<std::uint8_t>(v >> 8);
            std::uint8_t b = static_cast<std::uint8_t>(redHigh ? v : v >> 16);
            std::uint8_t* out = image.rgba.data() + (std::size_t{height - 1 - y} * width + x) * 4; // bottom row first
            out[0] = r, out[1] = g, out[2] = b, out[3] = 255;
        }
    return image;
}

} // namespace Quillora::Testing
