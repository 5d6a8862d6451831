#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/PropertyBlock.h"

namespace Host {

class Renderer;

// One draw a camera queued for a frame: a renderer, or a mesh queued with Graphics::DrawMesh
// (with its matrix and a snapshot of its properties).
struct DrawItem {
    float depth = 0;         // view depth: the distance along the camera's view direction
    std::uint32_t rank = 0;  // the renderer's draw rank (before order at equal depths)
    std::uint32_t order = 0; // hierarchy order of renderers; queued mesh draws follow in call order
    const Renderer* renderer = nullptr;
    std::uint32_t part = 0;  // the renderer's part
    const Mesh* mesh = nullptr;
    SubMesh subMesh; // of a queued mesh, as it was when queued
    int layer = 0;
    Mat4 matrix;
    const Material* material = nullptr;
    int snapshot = -1; // index of the property snapshot, -1 for none
};

// A camera's draws of one render: sorted back to front (greater view depth first; equal depths by
// draw rank, then in hierarchy order), then submitted in runs: consecutive draws with the same
// shader variant, blend state, clipping, textures and other properties are one draw call;
// consecutive draws of one mesh, sub-mesh, material and layer with an object-space shader are one
// instanced draw call.
class DrawQueue {
public:
    void Clear();
    void Add(const DrawItem& item) { items.push_back(item); }
    int AddSnapshot(const PropertyBlock& properties);
    void Sort();

    const std::vector<DrawItem>& Items() const { return items; }
    const PropertyBlock& Snapshot(int index) const { return snapshots[static_cast<std::size_t>(index)]; }
    // Draw calls of the last submission of this queue.
    int DrawCalls() const { return drawCalls; }
    void SetDrawCalls(int count) { drawCalls = count; }

private:
    std::vector<DrawItem> items;
    std::vector<PropertyBlock> snapshots; // kept allocated between frames
    std::size_t snapshotCount = 0;
    int drawCalls = 0;
};

} // namespace Host
