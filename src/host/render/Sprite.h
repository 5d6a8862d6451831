#pragma once

#include <memory>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace Host {

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

// A rectangle of a texture drawn as a quad: rect in texture pixels (origin bottom left), pivot as a
// fraction of the rect (0, 0 = lower left), pixelsPerUnit texture pixels to one local unit.
class Sprite {
public:
    // Null without a texture or with an empty rect or a non-positive pixelsPerUnit.
    static SpritePtr Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit = 100);

    const TexturePtr& GetTexture() const { return texture; }
    const Rect& GetRect() const { return rect; }
    Vec2 GetPivot() const { return pivot; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    // Corners in local units and in texture coordinates.
    Vec2 LocalMin() const { return {-pivot.x * rect.width / pixelsPerUnit, -pivot.y * rect.height / pixelsPerUnit}; }
    Vec2 LocalMax() const {
        return {(1 - pivot.x) * rect.width / pixelsPerUnit, (1 - pivot.y) * rect.height / pixelsPerUnit};
    }
    Bounds LocalBounds() const;
    Vec2 UVMin() const { return uvMin; }
    Vec2 UVMax() const { return uvMax; }

private:
    Sprite() = default;
    TexturePtr texture;
    Rect rect;
    Vec2 pivot;
    float pixelsPerUnit = 100;
    Vec2 uvMin, uvMax;
};

} // namespace Host
