/*
 * Turns a tag string into named groups and uses them to pick slot displays on a target node. The
 * constructor shows the instance once, and each show parses the tags again and applies them, so
 * nothing parsed is kept between shows. The target is found by id and remembered weakly, or,
 * without an id, searched for in the whole tree under the root at each show. Hiding changes
 * nothing on the target.
 */
#include "player/stage/DragonbonesTagsNode.h"

#include <algorithm>

#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes::Legacy {

namespace {

// Finds the group by a linear search or appends an empty one. The reference points into the
// vector, so a later call that appends can invalidate it; callers use it before calling again.
DragonbonesTagsNode::TagGroup& GroupNamed(std::vector<DragonbonesTagsNode::TagGroup>& groups, std::string_view name) {
    for (auto& group : groups)
        if (group.name == name) return group;
    groups.push_back({std::string(name), {}});
    return groups.back();
}

// The first live slot-display node of the subtree, depth first in child order.
std::shared_ptr<SlotDisplayNode> FirstSlotDisplayNode(const TransformNodeInstance& top) {
    std::vector<const NodePtr*> pending;
    auto push = [&](const TransformNodeInstance& container) {
        auto children = container.Children();
        // Pushed in reverse so that the first child is popped first. With children A and B, and C
        // inside A, the visiting order is A, C, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&*it);
    };
    push(top);
    while (!pending.empty()) {
        const NodePtr& node = *pending.back();
        pending.pop_back();
        if (auto found = std::dynamic_pointer_cast<SlotDisplayNode>(node); found && !found->IsDestroyed())
            return found;
        if (auto* container = dynamic_cast<const TransformNodeInstance*>(node.get())) push(*container);
    }
    return nullptr;
}

} // namespace

// For example, "a,face:b,c,tag:d" gives tag with a and d, then face with b and c: the last part
// returns to the group that the first one made.
std::vector<DragonbonesTagsNode::TagGroup> DragonbonesTagsNode::ParseTags(std::string_view tags) {
    std::vector<TagGroup> groups;
    std::string current = "tag";
    std::size_t start = 0;
    // start may equal the size, where substr still gives an empty part. After the last part start
    // is size + 1, which ends the loop; an empty string therefore yields no groups.
    while (start <= tags.size()) {
        std::size_t end = std::min(tags.find(',', start), tags.size());
        std::string_view part = tags.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::size_t colon = part.find(':');
        if (colon == std::string_view::npos) {
            GroupNamed(groups, current).values.emplace_back(part);
            continue;
        }
        // A part such as ":x" is dropped and the current group stays. This keeps empty names out,
        // which in ApplyTags would be a prefix of every slot.
        if (colon == 0) continue;
        current = std::string(part.substr(0, colon));
        TagGroup& group = GroupNamed(groups, current);
        // Only the first colon divides, so "a:b:c" puts "b:c" in group a. A bare "a:" still makes
        // the group, and without values it can only empty the slots it matches.
        if (colon + 1 < part.size()) group.values.emplace_back(part.substr(colon + 1));
    }
    return groups;
}

void DragonbonesTagsNode::ApplyTags(SlotDisplayNode& target, const std::vector<TagGroup>& groups,
                                    const std::optional<std::vector<std::string>>& ignoreSlots) {
    if (groups.empty()) return;
    const SlotDisplayList* slots = target.SlotDisplayNames();
    if (!slots) return;
    // With group tag holding "red", a slot "tag_hair" offering "blue1" and "red1" ends up showing
    // "red1". A slot that no group name prefixes is left as it was.
    for (const auto& [slot, displays] : *slots) {
        if (ignoreSlots && std::find(ignoreSlots->begin(), ignoreSlots->end(), slot) != ignoreSlots->end())
            continue;
        for (const auto& group : groups) {
            if (!slot.starts_with(group.name)) continue;
            // Emptied before the search, so a slot without a matching display stays empty and does
            // not keep the result of an earlier group or show.
            target.SetSlotDisplay(slot, std::nullopt);
            // Each display in turn against all values; a later group overrides an earlier one.
            auto shown = std::find_if(displays.begin(), displays.end(), [&](const std::string& display) {
                return std::any_of(group.values.begin(), group.values.end(), [&](const std::string& value) {
                    return display.find(value) != std::string::npos;
                });
            });
            if (shown != displays.end()) target.SetSlotDisplay(slot, *shown);
        }
    }
}

DragonbonesTagsNode::Instance::Instance(TransformNodeInstance& parent, std::shared_ptr<const Description> desc)
    : Node(desc->id), root(parent.Root()), description(std::move(desc)) {
    // Inside a constructor this call reaches this class's own SetVisible. root and description
    // must be set by now, because the lookup and the tags read them.
    SetVisible(true);
}

std::shared_ptr<SlotDisplayNode> DragonbonesTagsNode::Instance::FindTarget() {
    // The lock holds the node for the caller while it is used. The destroyed flag needs its own
    // check, since other owners can keep a destroyed node in memory.
    if (auto kept = target.lock(); kept && !kept->IsDestroyed()) return kept;
    // A kept target that was destroyed is never used: look again.
    target.reset();
    if (!root) return nullptr;
    // This result is not stored in target, so each show searches again and may settle on a
    // different node as the tree changes.
    if (!description->dragonbonesID) return FirstSlotDisplayNode(*root);
    auto found = std::dynamic_pointer_cast<SlotDisplayNode>(root->FindOwnedNode(*description->dragonbonesID));
    if (!found || found->IsDestroyed()) return nullptr;
    target = found;
    return found;
}

void DragonbonesTagsNode::Instance::SetVisible(bool visible) {
    if (!visible) return;
    auto found = FindTarget();
    // Absent tags leave the target untouched, and so does an empty string, because ApplyTags
    // returns when there are no groups.
    if (!found || !description->tags) return;
    ApplyTags(*found, ParseTags(*description->tags), description->ignoreSlots);
}

std::span<const NodeDescriptionPtr> DragonbonesTagsNode::GetChildren(const NodeDescription&,
                                                                     const ObjectVariables&) {
    return {};
}

void DragonbonesTagsNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* DragonbonesTagsNode::Create(AssetSource&, const NodeDescriptionPtr& description,
                                  TransformNodeInstance& parent) {
    auto typed = std::dynamic_pointer_cast<const Description>(description);
    if (!typed) return nullptr;
    // The first parent is the container that receives the node; the second is passed on to the
    // constructor.
    return AddNode<Instance>(parent, parent, std::move(typed));
}

void DragonbonesTagsNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void DragonbonesTagsNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes::Legacy
