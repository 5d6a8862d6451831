/*
 * Plays a skeleton animation as a side effect of a node becoming visible. Create adds the node,
 * which starts hidden, and shows it at once, so the first play happens during building; later
 * plays need a hide followed by a show.
 */
#include "player/stage/AnimationNode.h"

#include "player/stage/Scene2D.h"
#include "player/stage/SpineAnimationTarget.h"

namespace Quillora::Player::Scene2DNodes {

AnimationNode::Instance::Instance(std::shared_ptr<const Description> desc, TransformNodeInstance& parent)
    : Node(desc->id), description(std::move(desc)), objectRoot(parent.Root()) {}

void AnimationNode::Instance::SetVisible(bool value) {
    // Showing a node that is already visible must not restart its animation.
    if (value == visible) return;
    visible = value;
    if (!visible || !objectRoot) return;
    // The flag is already set here, so when the id finds no Spine target nothing plays, and
    // showing again does nothing until the node has been hidden.
    if (auto* target = dynamic_cast<SpineAnimationTarget*>(objectRoot->FindNode(description->targetID)))
        target->Play(description->animation, description->track, description->weight, description->speed,
                     description->mix, description->loop);
}

std::span<const NodeDescriptionPtr> AnimationNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void AnimationNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* AnimationNode::Create(AssetSource&, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto typed = std::dynamic_pointer_cast<const Description>(description);
    if (!typed) return nullptr;
    auto* node = AddNode<Instance>(parent, typed, parent);
    node->SetVisible(true);
    return node;
}

void AnimationNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void AnimationNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
