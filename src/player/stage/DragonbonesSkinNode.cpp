/*
 * Pushes separately loaded armature data into another node of the same object as its skin. Preload
 * queues the same path and atlas list that Create later fetches, so the two requests have to stay
 * alike. Create adds the instance and shows it at once; later swaps happen on each change from
 * hidden to shown, with the target looked up afresh by id.
 */
#include "player/stage/DragonbonesSkinNode.h"

#include "player/stage/Scene2D.h"
#include "resources/AssetCache.h"

namespace Quillora::Player::Scene2DNodes {

// The id is read for the base class before d is moved into the member, since bases are initialised
// first.
DragonbonesSkinNode::Instance::Instance(std::shared_ptr<const Description> d, DragonbonesNode::DragonBonesDataPtr skin,
                                        TransformNodeInstance& parent)
    : Node(d->id), description(std::move(d)), data(std::move(skin)), root(parent.Root()) {}

void DragonbonesSkinNode::Instance::SetVisible(bool visible) {
    if (visible == shown) return;
    shown = visible;
    // shown is already updated here, so a show that finds no target is not tried again until the
    // node has been hidden and shown once more.
    if (!visible || !root || !description->dragonbonesID) return;
    auto* target = dynamic_cast<DragonbonesNode::Instance*>(root->FindNode(*description->dragonbonesID));
    if (target) target->ApplySkin(data.get());
}

std::span<const NodeDescriptionPtr> DragonbonesSkinNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void DragonbonesSkinNode::Preload(ResourceCollector& collector, const NodeDescription& description) {
    auto* d = dynamic_cast<const Description*>(&description);
    if (d) collector.Add<DragonbonesNode::Loader>(d->path, d->atlasPaths.value_or(std::vector<std::string>{}));
}

Node* DragonbonesSkinNode::Create(AssetSource& assets, const NodeDescriptionPtr& node, TransformNodeInstance& parent) {
    auto d = std::dynamic_pointer_cast<const Description>(node);
    if (!d) return nullptr;
    auto data = assets.Get<DragonbonesNode::DragonBonesDataPtr>(d->path, d->atlasPaths.value_or(std::vector<std::string>{}));
    if (!data) return nullptr;
    // Added before it is shown, so a target made earlier in the same object is found.
    auto* instance = AddNode<Instance>(parent, d, std::move(data), parent);
    instance->SetVisible(true);
    return instance;
}

void DragonbonesSkinNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void DragonbonesSkinNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
