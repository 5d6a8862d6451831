/*
 * Keeps a canvas element's mesh, renderer colour and hit test. Content changes only mark the mesh
 * dirty; it is rebuilt when UpdateGeometry runs, which GetBounds and Geometry trigger for
 * themselves through EnsureUpToDate. Subclasses fill the buffers in OnPopulateMesh, while tint and
 * inherited alpha reach the renderer colour without a rebuild.
 */
#include "host/ui/Graphic.h"

#include "host/ui/Canvas.h"

namespace Host::UI {

void Graphic::SetColor(Color value) {
    if (value == color) return;
    color = value;
    OnColorChanged();
}

void Graphic::SetTint(Color value) {
    tint = value;
    ApplyRendererColor();
}

void Graphic::SetInheritedAlpha(float alpha) {
    if (alpha == inheritedAlpha) return;
    inheritedAlpha = alpha;
    ApplyRendererColor();
}

// Only alpha is inherited: a tint alpha of 0.5 with an inherited alpha of 0.5 gives 0.25.
void Graphic::ApplyRendererColor() { Renderer::SetColor({tint.r, tint.g, tint.b, tint.a * inheritedAlpha}); }

Canvas* Graphic::GetCanvas() const {
    for (GameObject* o = GetGameObject(); o; o = o->GetParent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Graphic::SetLayoutDirty() {
    if (GameObject* object = GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(object));
}

bool Graphic::Raycast(Vec2 screenPoint, const Camera* eventCamera) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt || !eventCamera) return false;
    // The depth handed to the camera is the z offset to this graphic, so the screen point is
    // converted at the graphic's own depth.
    float distance = GetGameObject()->GetPosition().z - eventCamera->GetGameObject()->GetPosition().z;
    Vec3 world = eventCamera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, distance});
    if (HasClipRect() && !GetClipRect().Contains({world.x, world.y})) return false;
    return rt->ContainsWorldPoint(world);
}

void Graphic::Awake() {
    EnsureRectTransform(GetGameObject());
    ApplyRendererColor();
}

void Graphic::OnEnable() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnDisable() { SetLayoutDirty(); }

void Graphic::AddQuad(float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Color c) {
    auto base = static_cast<std::uint32_t>(positions.size());
    positions.push_back({x0, y0, 0});
    positions.push_back({x1, y0, 0});
    positions.push_back({x0, y1, 0});
    positions.push_back({x1, y1, 0});
    uvs.push_back({uv0.x, uv0.y});
    uvs.push_back({uv1.x, uv0.y});
    uvs.push_back({uv0.x, uv1.y});
    uvs.push_back({uv1.x, uv1.y});
    for (int i = 0; i < 4; ++i) colors.push_back(c);
    // Two triangles per quad over corners 0 to 3, shifted by the vertices already there: a second
    // quad has base 4 and gets 4, 6, 5 and 5, 6, 7.
    for (std::uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) indices.push_back(base + i);
}

void Graphic::UpdateGeometry() {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (!verticesDirty && rt->GetRect() == builtRect) return;
    builtRect = rt->GetRect();
    // Cleared before OnPopulateMesh, so a SetVerticesDirty call made during the build asks for
    // another one.
    verticesDirty = false;
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    OnPopulateMesh();
    localBounds = Bounds{};
    for (const Vec3& p : positions) localBounds.Encapsulate(p);
}

void Graphic::EnsureUpToDate() const { const_cast<Graphic*>(this)->UpdateGeometry(); }

Bounds Graphic::GetBounds() const {
    EnsureUpToDate();
    return localBounds.IsEmpty() ? Bounds{} : WorldBounds(localBounds);
}

bool Graphic::Geometry(DrawGeometry& out, TextureRef& mainTexture) const {
    EnsureUpToDate();
    if (positions.empty()) return false;
    // These point into the member buffers and hold until the next rebuild.
    out.positions = positions.data();
    out.uv = uvs.data();
    out.colors = colors.data();
    out.vertexCount = positions.size();
    out.indices = indices.data();
    out.indexCount = indices.size();
    mainTexture = MainTexture();
    return true;
}

} // namespace Host::UI
