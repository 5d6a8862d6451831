/*
 * Shows a text mesh in the scene through a child object that carries one page renderer per batch.
 * Refresh runs in every LateUpdate: it updates the text mesh first, then hands the resulting
 * meshes and materials to the page renderers. Page renderers are added as needed and kept for
 * reuse when fewer pages are in use.
 */
#include "TextRenderer.h"

#include "host/core/GameObject.h"

namespace Host {

Bounds TextPageRenderer::GetBounds() const {
    return mesh && !mesh->IsDestroyed() ? WorldBounds(mesh->GetBounds()) : Bounds{};
}

bool TextPageRenderer::Geometry(DrawGeometry& out, TextureRef&) const {
    if (!mesh || mesh->IsDestroyed() || mesh->Vertices().empty()) return false;
    const auto& v = mesh->Vertices();
    out.positions = v.data();
    out.vertexCount = v.size();
    // An array shorter than the vertices is passed as null, so it is not read past its end.
    out.uv = mesh->UV().size() >= v.size() ? mesh->UV().data() : nullptr;
    out.colors = mesh->Colors().size() >= v.size() ? mesh->Colors().data() : nullptr;
    out.indices = mesh->Triangles().data();
    // Drops an incomplete last triangle: 8 indices become 6.
    out.indexCount = mesh->Triangles().size() / 3 * 3;
    return out.indexCount > 0;
}

Mat4 TextRenderer::DrawMatrix() const {
    const Mat4 scale = Mat4::Scale({unitsPerPixel, unitsPerPixel, 1});
    return GetGameObject() ? GetGameObject()->LocalToWorldMatrix() * scale : scale;
}

Bounds TextRenderer::GetBounds() {
    const Bounds local = mesh.GetBounds();
    Bounds world;
    if (local.IsEmpty()) return world;
    const Mat4 m = DrawMatrix();
    // All eight corners are needed because the matrix may rotate the box. The bits pick max or min
    // per axis: corner 5 is max x, min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
                     corner & 4 ? local.max.z : local.min.z};
        world.Encapsulate(m.MultiplyPoint(p));
    }
    return world;
}

void TextRenderer::Refresh() {
    GameObject* object = GetGameObject();
    if (!object) return;
    mesh.PrepareDraw();
    const auto& batches = mesh.Batches();
    if (!glyphs) glyphs = GameObject::Create(GlyphsObjectName, object);
    glyphs->SetLayer(object->GetLayer());
    if (glyphs->GetLocalScale() != Vec3{unitsPerPixel, unitsPerPixel, 1})
        glyphs->SetLocalScale({unitsPerPixel, unitsPerPixel, 1});
    while (pages.size() < batches.size()) pages.push_back(glyphs->AddComponent<TextPageRenderer>());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        TextPageRenderer* page = pages[i];
        if (i < batches.size()) {
            if (page->GetMesh() != batches[i].mesh) page->SetMesh(batches[i].mesh);
            if (page->GetMaterial() != batches[i].material) page->SetMaterial(batches[i].material);
        } else if (page->GetMesh()) {
            // Without a mesh, Geometry returns false and the spare page draws nothing.
            page->SetMesh(nullptr);
        }
    }
}

void TextRenderer::OnDestroy() {
    // These are plain pointers to the child's components, so they are dropped before the child is
    // destroyed.
    pages.clear();
    if (glyphs && !glyphs->IsDestroyPending()) glyphs->Destroy();
    glyphs.reset();
}

} // namespace Host
