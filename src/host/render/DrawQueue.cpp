#include "host/render/DrawQueue.h"

#include <algorithm>

namespace Host {

void DrawQueue::Clear() {
    items.clear();
    snapshotCount = 0;
}

int DrawQueue::AddSnapshot(const PropertyBlock& properties) {
    if (snapshotCount == snapshots.size()) snapshots.emplace_back();
    snapshots[snapshotCount] = properties;
    return static_cast<int>(snapshotCount++);
}

void DrawQueue::Sort() {
    // A total order (no two items share an order), so the unstable sort needs no buffer.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.order < b.order;
    });
}

} // namespace Host
