#pragma once

#include <algorithm>
#include <vector>

#include <memory>
#include <string>

#include "host/render/Image.h"
#include "player/stage/ImageNode.h"

namespace Quillora::Testing {

// An RGBA image made by a function of the pixel.
template <class F>
Host::Image Paint(int w, int h, F colour) {
    Host::Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Host::Color32 c = colour(x, y);
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return image;
}

// Frames of one height side by side, left to right: several moments in one golden.
inline Host::Image Strip(const std::vector<Host::Image>& frames) {
    Host::Image out;
    if (frames.empty()) return out;
    out.height = frames.front().height;
    for (const auto& f : frames) out.width += f.width;
    out.rgba.resize(static_cast<std::size_t>(out.width * out.height * 4));
    int x0 = 0;
    for (const auto& f : frames) {
        for (int y = 0; y < f.height && y < out.height; ++y)
            std::copy_n(&f.rgba[static_cast<std::size_t>(y * f.width * 4)], f.width * 4,
                        &out.rgba[static_cast<std::size_t>((y * out.width + x0) * 4)]);
        x0 += f.width;
    }
    return out;
}

// An image node description over the rectangle (canvas units) of a layer.
inline std::shared_ptr<Player::Scene2DNodes::ImageNode::Description>
Image(std::string id, std::string path, std::string layer, Host::Rect r,
      Player::Scene2DNodes::ImageNode::BlendMode mode = Player::Scene2DNodes::ImageNode::BlendMode::Normal,
      Host::Color tint = {1, 1, 1, 1}) {
    auto d = std::make_shared<Player::Scene2DNodes::ImageNode::Description>();
    d->id = std::move(id);
    d->path = std::move(path);
    d->layer = std::move(layer);
    d->x = r.x, d->y = r.y, d->w = r.width, d->h = r.height;
    d->blendMode = mode;
    d->r = tint.r, d->g = tint.g, d->b = tint.b, d->a = tint.a;
    return d;
}

} // namespace Quillora::Testing
