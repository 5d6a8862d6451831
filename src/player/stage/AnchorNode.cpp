/*
 * Builds point nodes from descriptions and reports where such a point lies in the world. Create
 * adds the node to its parent, makes its transform in the described layer and only then applies x,
 * y and scale; the world getters look that transform up again on each call instead of caching a
 * result. The component acts as a factory between OnEnable and OnDisable, which register and
 * unregister it with Scene2D for its Description type.
 */
#include "player/stage/AnchorNode.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

float WorldScaleX(const Host::GameObject& transform) {
    const Host::Mat4& m = transform.LocalToWorldMatrix();
    // The length of the axis ignores rotation and loses the sign of a mirrored scale: (0, 3, 4)
    // gives 5 and (-2, 0, 0) gives 2.
    return std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
}

// ---- AnchorNode::Instance ----

AnchorNode::Instance::Instance(std::string_view id, TransformNodeInstance* parent, std::string layerName)
    : TransformNodeInstance(id, parent), layer(std::move(layerName)) {}

float AnchorNode::Instance::GetWorldScale() {
    Host::GameObject* t = GetLayerTransform(layer);
    return t ? WorldScaleX(*t) : 1.0f;
}

Host::Vec2 AnchorNode::Instance::GetWorldPosition() {
    Host::GameObject* t = GetLayerTransform(layer);
    if (!t) return {0, 0};
    Host::Vec3 p = t->GetPosition();
    return {p.x, p.y};
}

std::string_view AnchorNode::Instance::GetLayer() { return layer; }

// ---- AnchorNode ----

std::span<const NodeDescriptionPtr> AnchorNode::GetChildren(const NodeDescription&, const ObjectVariables&) {
    return {};
}

void AnchorNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* AnchorNode::Create(AssetSource&, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto* typed = dynamic_cast<const Description*>(description.get());
    if (!typed) return nullptr;
    auto* node = AddNode<Instance>(parent, typed->id, &parent, typed->layer);
    if (!node->GetOrAdd(typed->layer)) return nullptr;
    node->SetX(typed->x);
    node->SetY(typed->y);
    node->SetScale(typed->scale);
    return node;
}

void AnchorNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void AnchorNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
