/*
 * Keeps a mesh's vertex and index arrays on the CPU and hands them to the device. Setters fill the
 * arrays while the mesh is writable, UploadMeshData records the counts and requests the upload,
 * and ReleaseCpuCopy then empties the arrays if that was asked for. From then on the counts come
 * from the recorded values and setters are silently ignored.
 */
#include "host/render/Mesh.h"

#include <algorithm>

#include "host/render/DeferredDestroy.h"
#include "host/render/DeviceInternal.h"

namespace Host {

MeshPtr Mesh::Create() { return std::make_shared<Mesh>(); }

// Also runs after an end-of-frame destruction has released the buffers, so ReleaseMesh must accept
// a second call.
Mesh::~Mesh() { Device::ReleaseMesh(*this); }

bool Mesh::Destroy(const MeshPtr& mesh) {
    if (!mesh) return false;
    return DestroyAtEndOfFrame(mesh, mesh->destroyPending, mesh->destroyed, [](Mesh& m) {
        m.Clear();
        Device::ReleaseMesh(m);
        m.destroyed = true;
    });
}

void Mesh::RecomputeBounds() {
    bounds = {};
    for (const Vec3& v : vertices) bounds.Encapsulate(v);
}

void Mesh::SetVertices(std::vector<Vec3>&& value) {
    if (!Writable()) return;
    vertices = std::move(value);
    RecomputeBounds();
}
void Mesh::SetVertices(std::span<const Vec3> value) {
    if (!Writable()) return;
    vertices.assign(value.begin(), value.end());
    RecomputeBounds();
}

void Mesh::SetUV(std::vector<Vec2>&& value) {
    if (Writable()) uv = std::move(value);
}
void Mesh::SetUV(std::span<const Vec2> value) {
    if (Writable()) uv.assign(value.begin(), value.end());
}
void Mesh::SetColors(std::vector<Color>&& value) {
    if (Writable()) colors = std::move(value);
}
void Mesh::SetColors(std::span<const Color> value) {
    if (Writable()) colors.assign(value.begin(), value.end());
}
void Mesh::SetTriangles(std::vector<std::uint32_t>&& value) {
    if (!Writable()) return;
    triangles = std::move(value);
    // A range from SetSubMesh belonged to the old list, so it has to be set again after the
    // indices.
    subMesh = {};
}
void Mesh::SetTriangles(std::span<const std::uint32_t> value) { SetIndices(value, MeshTopology::Triangles); }

void Mesh::SetIndices(std::span<const std::uint32_t> value, MeshTopology topology) {
    if (!Writable()) return;
    triangles.assign(value.begin(), value.end());
    subMesh = {};
    subMesh.topology = topology;
}

void Mesh::SetSubMesh(std::size_t indexStart, std::size_t indexCount, MeshTopology topology) {
    if (destroyed) return;
    subMesh = {indexStart, indexCount, topology, false};
}

SubMesh Mesh::GetSubMesh() const {
    std::size_t count = IndexCount();
    SubMesh s = subMesh;
    if (s.whole) s.indexStart = 0, s.indexCount = count;
    // The start is clamped first so the subtraction can't wrap. With 12 indices, start 9 and count
    // 6 give count 3; start 20 becomes 12 with count 0.
    s.indexStart = std::min(s.indexStart, count);
    s.indexCount = std::min(s.indexCount, count - s.indexStart);
    return s;
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    if (destroyed || !readable) return;
    // Version and counts are set before UploadMesh because the arrays may be emptied once the data
    // is uploaded. Passing false later doesn't cancel a drop still pending.
    ++uploadVersion;
    uploadedVertexCount = vertices.size();
    uploadedIndexCount = triangles.size();
    if (markNoLongerReadable) dropAfterUpload = true;
    Device::UploadMesh(*this); // nothing without a device: the first draw uploads
}

void Mesh::ReleaseCpuCopy() {
    if (!dropAfterUpload) return;
    readable = false;
    dropAfterUpload = false;
    vertices = {};
    uv = {};
    colors = {};
    triangles = {};
}

// Leaves `readable` as it is, so a mesh that dropped its CPU copy stays unwritable and now counts
// 0.
void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
    subMesh = {};
    uploadedVertexCount = uploadedIndexCount = 0;
}

// Width 2, height 4 and pivot (0.5, 0) span x from -1 to 1 and y from 0 to 4. Both triangles run
// clockwise with y up and share the edge between corners 1 and 2.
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
