#pragma once

#include <cstdint>
#include <vector>

#include "host/render/Texture.h"

namespace Quillora::Testing {

// A point-filtered RGBA texture of solid colours, one per pixel, rows bottom to top.
inline Host::TexturePtr MakeTexture(int w, int h, const std::vector<Host::Color32>& pixels) {
    auto t = Host::Texture::Create(w, h, Host::TextureFormat::RGBA32, false);
    std::vector<std::uint8_t> bytes;
    for (const auto& p : pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    t->LoadRawTextureData(bytes);
    t->SetFilter(Host::FilterMode::Point);
    return t;
}

} // namespace Quillora::Testing
