/*
 * Tests conditions against the object's variables and sends the resulting slot displays and
 * animation to a target node. The work is done in SetVariables, not on showing, and is repeated in
 * full at each call without comparing with the previous choice. In both the display and animation
 * lists the first entry whose conditions are met wins, so the order of the maps matters.
 */
#include "player/stage/DragonbonesVariantsNode.h"

#include <algorithm>

#include "player/stage/DragonbonesAnchorNode.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

// A missing name, variable or value list counts as no match, so a negative condition is then met.
// With values "a" and "b", a variable equal to "a" gives has = true, which meets the plain
// condition and fails the negative one.
bool DragonbonesVariantsNode::Condition::Check(const ObjectVariables& variables) const {
    bool has = false;
    if (name)
        if (auto it = variables.find(*name); it != variables.end() && values)
            has = std::find(values->begin(), values->end(), it->second) != values->end();
    return has != negative;
}

bool DragonbonesVariantsNode::Conditions::Check(const ObjectVariables& variables) const {
    // An absent list is met as well, so an entry without conditions can serve as the fallback at
    // the end of a list.
    if (!conditions) return true;
    for (const auto& c : *conditions)
        if (!c.Check(variables)) return false;
    return true;
}

DragonbonesVariantsNode::Instance::Instance(std::shared_ptr<const Description> d, TransformNodeInstance& parent)
    : Node(d->id), description(std::move(d)), root(parent.Root()) {}

void DragonbonesVariantsNode::Instance::SetVariables(const ObjectVariables& variables) {
    if (!description->dragonbonesID) return;
    DragonbonesNode::Instance* found = FindDragonbonesTarget(target, root, *description->dragonbonesID);
    if (!found) return;
    if (description->slots)
        for (const auto& [slot, choices] : *description->slots) {
            std::optional<std::string_view> shown;
            for (const auto& [display, conditions] : choices)
                if (conditions.Check(variables)) {
                    shown = display;
                    break;
                }
            // Called even when no choice was met; shown is then an empty optional, so the slot
            // does not keep its former display.
            found->SetSlotDisplay(slot, shown);
        }
    if (description->animations)
        for (const auto& [animation, conditions] : *description->animations)
            if (conditions.Check(variables)) {
                found->Animate(animation, -1);
                break;
            }
}

std::span<const NodeDescriptionPtr> DragonbonesVariantsNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void DragonbonesVariantsNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* DragonbonesVariantsNode::Create(AssetSource&, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto d = std::dynamic_pointer_cast<const Description>(node);
    if (!d) return nullptr;
    return AddNode<Instance>(parent, d, parent);
}

void DragonbonesVariantsNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void DragonbonesVariantsNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
