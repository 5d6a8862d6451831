#include "host/render/Mesh.h"

#include "host/render/DeferredDestroy.h"

namespace Host {

MeshPtr Mesh::Create() { return std::make_shared<Mesh>(); }

bool Mesh::Destroy(const MeshPtr& mesh) {
    if (!mesh) return false;
    return DestroyAtEndOfFrame(mesh, mesh->destroyPending, mesh->destroyed, [](Mesh& m) {
        m.Clear();
        m.destroyed = true;
    });
}

void Mesh::SetVertices(std::vector<Vec3> value) {
    if (destroyed) return;
    vertices = std::move(value);
    bounds = {};
    for (const Vec3& v : vertices) bounds.Encapsulate(v);
}

void Mesh::SetUV(std::vector<Vec2> value) {
    if (!destroyed) uv = std::move(value);
}
void Mesh::SetColors(std::vector<Color> value) {
    if (!destroyed) colors = std::move(value);
}
void Mesh::SetTriangles(std::vector<std::uint32_t> value) {
    if (!destroyed) triangles = std::move(value);
}

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
}

MeshPtr Mesh::Quad(float width, float height, Vec2 pivot, Vec2 uvMin, Vec2 uvMax) {
    MeshPtr m = Create();
    float x0 = -pivot.x * width, y0 = -pivot.y * height;
    float x1 = (1 - pivot.x) * width, y1 = (1 - pivot.y) * height;
    m->SetVertices({{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}});
    m->SetUV({{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}});
    m->SetTriangles({0, 2, 1, 2, 3, 1});
    return m;
}

} // namespace Host
