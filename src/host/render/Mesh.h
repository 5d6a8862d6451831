#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/core/Math.h"

namespace Host {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// How a mesh's indices are read: three a triangle, or one a point.
enum class MeshTopology { Triangles, Points };
// How wide the indices are on the graphics processor. With UInt16, indices above 65535 wrap as
// they would on a 16-bit index buffer.
enum class IndexFormat { UInt16, UInt32 };

// The part of the index list a draw uses. `whole` follows the index list as it changes.
struct SubMesh {
    std::size_t indexStart = 0;
    std::size_t indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    bool whole = true;
};

// Triangles or points in local space: positions, texture coordinates and colours per vertex
// (missing uv or colours read as (0, 0) and white) and an index list, of which the sub-mesh range
// is drawn. A mesh is drawn in one of two ways, chosen by the material's shader:
// - world-space shaders (the built-in ones): the batcher transforms the vertices on the CPU and
//   joins them with other draws; only triangles of a readable mesh are drawn this way;
// - object-space shaders (ShaderSource::objectSpace): the mesh's own buffers on the graphics
//   processor, uploaded by UploadMeshData, drawn with the object's matrix. A mesh can drop its
//   CPU copy once uploaded (a static mesh), or be uploaded again each frame (a per-frame mesh).
// Destroy takes effect at the end of the frame; a destroyed mesh draws nothing.
class Mesh {
public:
    static MeshPtr Create();
    static bool Destroy(const MeshPtr& mesh);
    bool IsDestroyed() const { return destroyed; }
    ~Mesh();

    // Setting vertices recomputes the bounds (SetBounds after it to give your own). The span forms
    // copy into the storage the mesh already has, so a mesh refilled each frame does not allocate.
    void SetVertices(std::vector<Vec3>&& value);
    void SetVertices(std::span<const Vec3> value);
    void SetUV(std::vector<Vec2>&& value);
    void SetUV(std::span<const Vec2> value);
    void SetColors(std::vector<Color>&& value);
    void SetColors(std::span<const Color> value);
    // The colours to rewrite in place (a colour-only change reuses their storage); colours do not
    // move the bounds.
    std::vector<Color>& EditColors() { return colors; }
    // Indices past the vertex count are dropped from the draw (with their triangle).
    void SetTriangles(std::vector<std::uint32_t>&& value);
    void SetTriangles(std::span<const std::uint32_t> value);
    // The index list with a topology: the sub-mesh becomes the whole list read that way.
    void SetIndices(std::span<const std::uint32_t> value, MeshTopology topology);
    void Clear();

    void SetIndexFormat(IndexFormat format) { indexFormat = format; }
    IndexFormat GetIndexFormat() const { return indexFormat; }
    // Draws only indexCount indices from indexStart (clamped to the index list when drawn).
    void SetSubMesh(std::size_t indexStart, std::size_t indexCount, MeshTopology topology = MeshTopology::Triangles);
    // The range drawn now: the whole list unless SetSubMesh cut it.
    SubMesh GetSubMesh() const;
    // Bounds of your own (for culling and draw order), kept until the vertices are set again.
    void SetBounds(const Bounds& value) { bounds = value; }

    // Uploads the data to the graphics processor now (or at its first draw when there is no
    // device yet) for object-space shaders. With markNoLongerReadable the CPU copy is dropped: the
    // accessors below answer empty, the counts stay, and the mesh can no longer be changed.
    void UploadMeshData(bool markNoLongerReadable);
    bool IsReadable() const { return readable && !dropAfterUpload; }

    const std::vector<Vec3>& Vertices() const { return vertices; }
    const std::vector<Vec2>& UV() const { return uv; }
    const std::vector<Color>& Colors() const { return colors; }
    const std::vector<std::uint32_t>& Triangles() const { return triangles; }
    std::size_t VertexCount() const { return readable ? vertices.size() : uploadedVertexCount; }
    std::size_t IndexCount() const { return readable ? triangles.size() : uploadedIndexCount; }
    // Local bounds: of the vertices (empty without vertices), or those given to SetBounds.
    const Bounds& GetBounds() const { return bounds; }

    // A quad from (-px * w, -py * h) to ((1 - px) * w, (1 - py) * h) with the texture corners
    // (u0, v0) at the lower left and (u1, v1) at the upper right.
    static MeshPtr Quad(float width, float height, Vec2 pivot, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // ---- for the device (src/host/render) ----
    struct Gpu {
        std::uint32_t vertexBuffer = 0, indexBuffer = 0;
        std::size_t vertexBytes = 0, indexBytes = 0;
        std::uint64_t uploadedVersion = 0; // `version` of the data in the buffers
    };
    Gpu& GpuState() { return gpu; }
    // Changes with every UploadMeshData; the device uploads when it differs from the buffers'.
    std::uint64_t UploadVersion() const { return uploadVersion; }
    // Drops the CPU copy once the device has uploaded a non-readable mesh.
    void ReleaseCpuCopy();

private:
    void RecomputeBounds();
    bool Writable() const { return !destroyed && readable && !dropAfterUpload; }

    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    Bounds bounds;
    SubMesh subMesh;
    IndexFormat indexFormat = IndexFormat::UInt32;
    Gpu gpu;
    std::uint64_t uploadVersion = 0;
    std::size_t uploadedVertexCount = 0, uploadedIndexCount = 0;
    bool readable = true;
    bool dropAfterUpload = false;
    bool destroyPending = false;
    bool destroyed = false;
};

} // namespace Host
