#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace Quillora::Player {

using ObjectVariables = std::map<std::string, std::string>;

using Host::Bounds;
// The box a node that draws nothing reports: all zero.
inline constexpr Bounds NoBounds{{0, 0, 0}, {0, 0, 0}};

// The number of a node id in the stage's process-wide id table: -1 for an empty id; the id's
// number when it is known; otherwise, with add, the next number (the count of ids so far), else -1.
std::int32_t InternId(std::string_view id, bool add);
// Forgets every interned id (the stage does this only when no node numbered by them is alive).
void ClearInternedIds();
std::size_t InternedIdCount();

// A runtime node of the stage, built from a node description. Nodes are found by their interned
// id, never by comparing id strings.
class Node {
public:
    explicit Node(std::string_view id) : internedId(InternId(id, true)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node() = default;

    std::int32_t InternedId() const { return internedId; }

    // Places the node's drawing at depth z inside its parent (in front: the smaller z).
    virtual void SetZ(float /*z*/) {}
    virtual void SetVisible(bool /*visible*/) {}
    // Tints what the node draws in layerName and pulls it toward its luma by saturation.
    virtual void SetColor(std::string_view /*layerName*/, Host::Color /*color*/, float /*saturation*/) {}
    // t < 0 starts the animation from its beginning; 0..1 poses it at that fraction and holds it.
    virtual void Animate(std::string_view /*name*/, float /*t*/) {}
    virtual void SetVariables(const ObjectVariables& /*variables*/) {}
    // World bounds of what the node draws; false (with an all-zero box) when it draws nothing.
    virtual bool GetBounds(Bounds& bounds) {
        bounds = NoBounds;
        return false;
    }
    virtual bool HitTest(Host::Vec2 /*point*/) { return false; }
    // The layers the node draws into, or none (an empty list).
    virtual std::vector<std::string> GetLayers() { return {}; }
    virtual void UpdateNode(float /*dt*/) {}
    // Frees everything the node made. Repeating it, or calling anything afterwards, does nothing.
    virtual void Destroy() {}

private:
    std::int32_t internedId;
};

using NodePtr = std::shared_ptr<Node>;

} // namespace Quillora::Player
