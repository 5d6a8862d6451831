/*
 * Checks a texture rectangle once and stores its texture coordinates at creation, while the local
 * corners are worked out from pivot and scale on each request.
 */
#include "host/render/Sprite.h"

namespace Host {

SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
    // The negated comparisons also turn away NaN, which a test for <= 0 would let through.
    if (!texture || !(rect.width > 0) || !(rect.height > 0) || !(pixelsPerUnit > 0)) return nullptr;
    SpritePtr s(new Sprite());
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    s->uvMin = {rect.x / tw, rect.y / th};
    s->uvMax = {rect.XMax() / tw, rect.YMax() / th};
    return s;
}

Bounds Sprite::LocalBounds() const {
    Bounds b;
    Vec2 lo = LocalMin(), hi = LocalMax();
    b.Encapsulate(Vec3{lo.x, lo.y, 0});
    b.Encapsulate(Vec3{hi.x, hi.y, 0});
    return b;
}

} // namespace Host
