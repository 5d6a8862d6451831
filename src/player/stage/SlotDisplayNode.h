#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillora::Player::Scene2DNodes {

// Slot name to the display names of the armature's default skin, slots in armature order.
using SlotDisplayList = std::vector<std::pair<std::string, std::vector<std::string>>>;

// What other nodes may change on a skeletal-animation node: which display each slot shows.
class SlotDisplayNode {
public:
    virtual ~SlotDisplayNode() = default;

    // Null when the armature has no default skin.
    virtual const SlotDisplayList* SlotDisplayNames() = 0;
    // Shows that display in the slot from the node's next update; none (or an unknown name)
    // leaves the slot empty.
    virtual void SetSlotDisplay(std::string_view slot, std::optional<std::string_view> display) = 0;
    // Whether the node was destroyed (it may still sit in its parent's list).
    virtual bool IsDestroyed() const = 0;
};

} // namespace Quillora::Player::Scene2DNodes
