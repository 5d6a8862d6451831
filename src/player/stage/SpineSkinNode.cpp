/*
 * Applies a skin to a Spine node found by ID in the object's tree at the moment of showing, so
 * this node keeps no pointer to it. Create shows the new instance itself, which makes the first
 * skin change part of building the object.
 */
#include "player/stage/SpineSkinNode.h"

#include "player/stage/Scene2D.h"
#include "player/stage/SpineNode.h"

namespace Quillora::Player::Scene2DNodes {

SpineSkinNode::Instance::Instance(std::shared_ptr<const Description> d, TransformNodeInstance& parent)
    : Node(d->id), description(std::move(d)), root(parent.Root()) {}

void SpineSkinNode::Instance::SetVisible(bool visible) {
    if (visible == shown) return;
    shown = visible;
    // The flag is stored before this test, so hiding leaves the skin alone but lets the next show
    // apply it again.
    if (!visible || !root) return;
    if (auto* target = dynamic_cast<SpineNode::Instance*>(root->FindNode(description->spineID)))
        target->SetSkin(description->skin);
}

std::span<const NodeDescriptionPtr> SpineSkinNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void SpineSkinNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* SpineSkinNode::Create(AssetSource&, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto d = std::dynamic_pointer_cast<const Description>(node);
    if (!d) return nullptr;
    auto* instance = AddNode<Instance>(parent, d, parent);
    instance->SetVisible(true);
    return instance;
}

void SpineSkinNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void SpineSkinNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
