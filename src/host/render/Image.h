#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/render/Texture.h"

namespace Host {

// RGBA8 pixels read back from the GPU or decoded from a file; rows bottom to top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color32 At(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    bool IsEmpty() const { return width <= 0 || height <= 0; }

    // Writes a PNG (top row first, as the format stores it). False on any failure; the file is
    // replaced only when the write succeeds.
    bool WritePng(const std::string& path) const;
    // Reads a PNG or JPEG file; empty on any failure.
    static std::optional<Image> ReadFile(const std::string& path);
};

} // namespace Host
