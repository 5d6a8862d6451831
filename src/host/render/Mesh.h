#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Math.h"

namespace Host {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// Triangles in local space: positions, texture coordinates and colours per vertex (missing uv or
// colours read as (0, 0) and white), and three indices a triangle. Drawn by the batcher, which
// transforms the vertices on the CPU. Destroy takes effect at the end of the frame; a destroyed
// mesh draws nothing.
class Mesh {
public:
    static MeshPtr Create();
    static bool Destroy(const MeshPtr& mesh);
    bool IsDestroyed() const { return destroyed; }

    void SetVertices(std::vector<Vec3> value);
    void SetUV(std::vector<Vec2> value);
    void SetColors(std::vector<Color> value);
    // The colours to rewrite in place (a colour-only change reuses their storage); colours do not
    // move the bounds.
    std::vector<Color>& EditColors() { return colors; }
    // Indices past the vertex count are dropped from the draw (with their triangle).
    void SetTriangles(std::vector<std::uint32_t> value);
    void Clear();

    const std::vector<Vec3>& Vertices() const { return vertices; }
    const std::vector<Vec2>& UV() const { return uv; }
    const std::vector<Color>& Colors() const { return colors; }
    const std::vector<std::uint32_t>& Triangles() const { return triangles; }
    // Local bounds of the vertices (empty without vertices).
    const Bounds& GetBounds() const { return bounds; }

    // A quad from (-px * w, -py * h) to ((1 - px) * w, (1 - py) * h) with the texture corners
    // (u0, v0) at the lower left and (u1, v1) at the upper right.
    static MeshPtr Quad(float width, float height, Vec2 pivot, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

private:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    Bounds bounds;
    bool destroyPending = false;
    bool destroyed = false;
};

} // namespace Host
