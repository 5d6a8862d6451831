/*
 * Sets the opacity of chosen images from the camera's zoom. UpdateNode reads the zoom, turns it
 * into an opacity with AlphaAt and writes that to the materials of the targets. The target list is
 * built on first use and kept between frames; SetVisible and SetVariables drop it and run an
 * update straight away, as does construction.
 */
#include "player/stage/CameraAlphaNode.h"

#include <algorithm>

#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes::Legacy {

float CameraAlphaNode::AlphaAt(const Description& d, float zoom) {
    // Equal zooms are handled apart because the division below would be by zero.
    if (d.scaleTo == d.scaleFrom) return zoom < d.scaleFrom ? d.scaleAlphaFrom : d.scaleAlphaTo;
    // With zooms 1 to 3 and opacities 0.2 to 1, zoom 1.5 gives f = 0.25 and opacity 0.4. A scaleTo
    // below scaleFrom works too, as both differences change sign.
    float f = std::clamp((zoom - d.scaleFrom) / (d.scaleTo - d.scaleFrom), 0.0f, 1.0f);
    return d.scaleAlphaFrom + (d.scaleAlphaTo - d.scaleAlphaFrom) * f;
}

CameraAlphaNode::Instance::Instance(TransformNodeInstance& parent, std::shared_ptr<const Description> desc)
    : Node(desc->id), root(parent.Root()), description(std::move(desc)) {
    SetVisible(true);
}

// The argument is ignored: hiding refreshes the targets and the opacity just as showing does.
void CameraAlphaNode::Instance::SetVisible(bool) {
    targets.reset();
    UpdateNode(0);
}

void CameraAlphaNode::Instance::SetVariables(const ObjectVariables&) {
    targets.reset();
    UpdateNode(0);
}

void CameraAlphaNode::Instance::BuildTargets() {
    // An empty list still counts as built, so a node without matching targets does not search the
    // tree again on each update.
    targets.emplace();
    if (!description->targets) return;
    for (const auto& id : *description->targets) {
        NodePtr found = root->FindOwnedNode(id);
        if (auto image = std::dynamic_pointer_cast<ImageNode::Instance>(found)) {
            targets->push_back(image);
        } else if (auto* container = dynamic_cast<TransformNodeInstance*>(found.get())) {
            // Its direct image children only, in child order.
            for (const auto& child : container->Children())
                if (auto inner = std::dynamic_pointer_cast<ImageNode::Instance>(child)) targets->push_back(inner);
        }
    }
}

void CameraAlphaNode::Instance::UpdateNode(float) {
    // The parent of the object's root is taken as the camera, and its scale as the zoom. Returning
    // without one also guarantees that BuildTargets runs with a non-null root.
    TransformNodeInstance* camera = root ? root->GetParent() : nullptr;
    if (!camera) return;
    float alpha = AlphaAt(*description, camera->GetScale());
    if (!targets) BuildTargets();
    for (const auto& weak : *targets) {
        auto image = weak.lock();
        if (!image) continue;
        for (const auto& material : image->GetMaterials()) {
            if (!material) continue;
            // The colour is read back first so that only its alpha changes and the tint stays.
            Host::Color c = material->GetColor();
            c.a = alpha;
            material->SetColor(c);
        }
    }
}

std::span<const NodeDescriptionPtr> CameraAlphaNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void CameraAlphaNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* CameraAlphaNode::Create(AssetSource&, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto typed = std::dynamic_pointer_cast<const Description>(description);
    if (!typed) return nullptr;
    return AddNode<Instance>(parent, parent, std::move(typed));
}

void CameraAlphaNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void CameraAlphaNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes::Legacy
