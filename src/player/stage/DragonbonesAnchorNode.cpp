/*
 * Provides an anchor whose position and layer come from a bone of another node instead of a
 * transform of its own. The getters go through FindDragonbones, which resolves the skeleton node
 * by id and remembers it weakly, so the anchor can be created before its target and does not keep
 * it alive.
 */
#include "player/stage/DragonbonesAnchorNode.h"

#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

DragonbonesNode::Instance* FindDragonbonesTarget(std::weak_ptr<Node>& kept, TransformNodeInstance* root,
                                                 std::string_view id) {
    if (auto node = kept.lock()) {
        // The static cast holds because kept is only ever set below, after a dynamic cast to this
        // type has succeeded; callers must pass a pointer that was filled here or is empty.
        auto* dragonbones = static_cast<DragonbonesNode::Instance*>(node.get());
        // A node can be destroyed while something still owns it, so a successful lock alone does
        // not prove it usable.
        if (!dragonbones->IsDestroyed()) return dragonbones;
    }
    kept.reset();
    if (!root) return nullptr;
    NodePtr found = root->FindOwnedNode(id);
    auto* dragonbones = dynamic_cast<DragonbonesNode::Instance*>(found.get());
    if (!dragonbones || dragonbones->IsDestroyed()) return nullptr;
    // Only a hit is remembered; after a miss the next call searches the tree again.
    kept = found;
    return dragonbones;
}

// The base gets an empty layer name, since GetLayer and GetWorldPosition are overridden to ask the
// target.
DragonbonesAnchorNode::Instance::Instance(const Description& d, TransformNodeInstance& p)
    : AnchorNode::Instance(d.id, &p, std::string()), bone(d.bone), dragonbonesID(d.dragonbonesID), parent(&p) {}

DragonbonesNode::Instance* DragonbonesAnchorNode::Instance::FindDragonbones() {
    return FindDragonbonesTarget(target, parent->Root(), dragonbonesID);
}

Host::Vec2 DragonbonesAnchorNode::Instance::GetWorldPosition() {
    auto* found = FindDragonbones();
    return found ? found->BoneWorldPosition(bone) : Host::Vec2{0, 0};
}

std::string_view DragonbonesAnchorNode::Instance::GetLayer() {
    auto* found = FindDragonbones();
    return found ? std::string_view(found->Layer()) : std::string_view();
}

std::span<const NodeDescriptionPtr> DragonbonesAnchorNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void DragonbonesAnchorNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* DragonbonesAnchorNode::Create(AssetSource&, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d) return nullptr;
    auto* node = AddNode<Instance>(parent, *d, parent);
    node->SetScale(d->scale);
    return node;
}

void DragonbonesAnchorNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void DragonbonesAnchorNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
