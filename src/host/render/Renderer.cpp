/*
 * Turns sprites and meshes into the geometry and world bounds that cameras draw with. Geometry
 * fills a DrawGeometry with pointers into the renderer's or the mesh's own arrays and copies no
 * vertices, so that storage must outlive the use of the result. A false return means there is
 * nothing to draw.
 */
#include "host/render/Renderer.h"

#include <algorithm>

#include "host/core/GameObject.h"

namespace Host {

Bounds Renderer::WorldBounds(const Bounds& local) const {
    Bounds world;
    const GameObject* object = GetGameObject();
    if (local.IsEmpty() || !object) return world;
    const Mat4& m = object->LocalToWorldMatrix();
    // The bits of i pick the corners: i = 5 (binary 101) takes max x, min y and max z. All eight
    // are needed because a rotation can make any of them the extreme.
    for (int i = 0; i < 8; ++i)
        world.Encapsulate(m.MultiplyPoint({i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                                           i & 4 ? local.max.z : local.min.z}));
    return world;
}

// Corners and texture coordinates are computed once here, not per draw. A null sprite leaves the
// old values in place, which Geometry never hands out because it tests the sprite first.
void SpriteRenderer::SetSprite(SpritePtr value) {
    sprite = std::move(value);
    if (!sprite) return;
    Vec2 lo = sprite->LocalMin(), hi = sprite->LocalMax();
    Vec2 uvLo = sprite->UVMin(), uvHi = sprite->UVMax();
    corners[0] = {lo.x, lo.y, 0};
    corners[1] = {hi.x, lo.y, 0};
    corners[2] = {lo.x, hi.y, 0};
    corners[3] = {hi.x, hi.y, 0};
    uvs[0] = {uvLo.x, uvLo.y};
    uvs[1] = {uvHi.x, uvLo.y};
    uvs[2] = {uvLo.x, uvHi.y};
    uvs[3] = {uvHi.x, uvHi.y};
}

Bounds SpriteRenderer::GetBounds() const { return sprite ? WorldBounds(sprite->LocalBounds()) : Bounds{}; }

bool SpriteRenderer::Geometry(DrawGeometry& out, TextureRef& mainTexture) const {
    // Corners run bottom left, bottom right, top left, top right, and both triangles share the
    // edge between 1 and 2.
    static constexpr std::uint32_t QuadIndices[6] = {0, 2, 1, 2, 3, 1};
    if (!sprite) return false;
    out.positions = corners;
    out.uv = uvs;
    out.colors = nullptr;
    out.vertexCount = 4;
    out.indices = QuadIndices;
    out.indexCount = 6;
    mainTexture.texture = sprite->GetTexture();
    return true;
}

Bounds MeshRenderer::GetBounds() const { return mesh ? WorldBounds(mesh->GetBounds()) : Bounds{}; }

bool MeshRenderer::Geometry(DrawGeometry& out, TextureRef&) const {
    return mesh && !mesh->IsDestroyed() && CpuGeometry(*mesh, mesh->GetSubMesh(), out);
}

bool MeshRenderer::CpuGeometry(const Mesh& mesh, const SubMesh& subMesh, DrawGeometry& out) {
    const auto& v = mesh.Vertices();
    const auto& indices = mesh.Triangles();
    // The start check also protects the unsigned subtraction below from wrapping round.
    if (v.empty() || subMesh.topology != MeshTopology::Triangles || subMesh.indexStart >= indices.size()) return false;
    out.positions = v.data();
    out.vertexCount = v.size();
    // A uv or colour array shorter than the vertices is passed as null, so it is not read past its
    // end.
    out.uv = mesh.UV().size() >= v.size() ? mesh.UV().data() : nullptr;
    out.colors = mesh.Colors().size() >= v.size() ? mesh.Colors().data() : nullptr;
    out.indices = indices.data() + subMesh.indexStart;
    // Clamps to the indices present and drops an incomplete triangle: 20 indices, start 6 and
    // count 30 give min(30, 14) = 14, then 12.
    out.indexCount = std::min(subMesh.indexCount, indices.size() - subMesh.indexStart) / 3 * 3;
    return out.indexCount > 0;
}

} // namespace Host
