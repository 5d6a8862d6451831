#include "TextRenderer.h"

#include "host/core/GameObject.h"

namespace Host {

Mat4 TextRenderer::DrawMatrix() const {
    const Mat4 scale = Mat4::Scale({unitsPerPixel, unitsPerPixel, 1});
    return GetGameObject() ? GetGameObject()->LocalToWorldMatrix() * scale : scale;
}

Bounds TextRenderer::GetBounds() {
    const Bounds local = mesh.GetBounds();
    Bounds world;
    if (local.IsEmpty()) return world;
    const Mat4 m = DrawMatrix();
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
                     corner & 4 ? local.max.z : local.min.z};
        world.Encapsulate(m.MultiplyPoint(p));
    }
    return world;
}

void TextRenderer::LateUpdate() {
    if (auto* object = GetGameObject()) mesh.Draw(DrawMatrix(), object->GetLayer());
}

} // namespace Host
