/*
 * Draws one quad over the rectangle, with the sprite's texture or plain white, and a setter given
 * a new value marks the mesh dirty, plus the layout when the sprite, and so the preferred size,
 * changes.
 */
#include "host/ui/Image.h"

namespace Host::UI {

void Image::SetSprite(SpritePtr value) {
    if (value == sprite) return;
    sprite = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (value == preserveAspect) return;
    preserveAspect = value;
    SetVerticesDirty();
}

TextureRef Image::MainTexture() const {
    TextureRef ref;
    ref.texture = sprite ? sprite->GetTexture() : Texture::White();
    return ref;
}

void Image::OnColorChanged() {
    for (Color& c : colors) c = GetColor();
}

void Image::OnPopulateMesh() {
    const RectTransform* rt = GetRectTransform();
    Rect r = rt->GetRect();
    if (sprite && preserveAspect && r.width > 0 && r.height > 0) {
        float spriteRatio = sprite->GetRect().width / sprite->GetRect().height;
        float rectRatio = r.width / r.height;
        Vec2 pivot = rt->GetPivot();
        // The rectangle is too wide here, so height rules: 200x100 with a square sprite gives w =
        // 100, and pivot.x 0.5 moves x by 50 to centre it.
        if (rectRatio > spriteRatio) {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    Vec2 uv0 = sprite ? sprite->UVMin() : Vec2{0, 0}, uv1 = sprite ? sprite->UVMax() : Vec2{1, 1};
    AddQuad(r.x, r.y, r.XMax(), r.YMax(), uv0, uv1, GetColor());
}

} // namespace Host::UI
