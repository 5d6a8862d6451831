/*
 * Picks the child description whose key equals the current value of one object variable, and makes
 * a plain container to hold whatever is built from it.
 */
#include "player/stage/VariantsNode.h"

#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

std::span<const NodeDescriptionPtr> VariantsNode::GetChildren(const NodeDescription& description,
                                                              const ObjectVariables& variables) {
    auto* typed = dynamic_cast<const Description*>(&description);
    if (!typed || !typed->values) return {};
    auto variable = variables.find(typed->name);
    if (variable == variables.end() || variable->second.empty()) return {};
    auto entry = typed->values->find(variable->second);
    if (entry == typed->values->end()) return {};
    // A span of one element over the map's own entry, so nothing is copied and the description
    // must outlive it. If the variable holds "sad", only the entry stored under "sad" is returned.
    return {&entry->second, 1};
}

void VariantsNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* VariantsNode::Create(AssetSource&, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    if (!dynamic_cast<const Description*>(description.get())) return nullptr;
    return AddNode<TransformNodeInstance>(parent, description->id, &parent);
}

void VariantsNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void VariantsNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
