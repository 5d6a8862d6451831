/*
 * Spreads one camera position and zoom over a transform per stage layer, weakened or strengthened
 * by that layer's influence. SetInfluence records a factor and rebuilds the flat list of
 * transforms and factors; ApplyPosition and ApplyScale run the base version first and then
 * overwrite the listed transforms. Shake adds a temporary offset on top of the applied position.
 */
#include "player/stage/CameraNode.h"

#include <algorithm>

#include "host/core/GameObject.h"

namespace Quillora::Player {

CameraNode::CameraNode(std::shared_ptr<const LayerList> layerList)
    : TransformNodeInstance(NodeId, nullptr), layers(std::move(layerList)) {}

Host::GameObject* CameraNode::GetOrAdd(std::string_view layer) {
    if (!layers) return nullptr;
    const Scene2DLayer* found = nullptr;
    for (const auto& l : *layers)
        if (l && l->GetName() == layer) {
            found = l.get();
            break;
        }
    if (!found || !found->GetRoot()) return nullptr;
    // Must be asked before the base call, which may create the transform; one that already existed
    // keeps its parent, layer and name.
    bool existed = GetLayerTransform(layer) != nullptr;
    Host::GameObject* transform = TransformNodeInstance::GetOrAdd(layer);
    if (transform && !existed) {
        transform->SetParent(found->GetRoot());
        transform->SetLayer(found->GetRoot()->GetLayer());
        transform->SetName(TransformName);
    }
    return transform;
}

void CameraNode::SetInfluence(std::string_view layer, float factor) {
    if (!GetOrAdd(layer)) return;
    if (!influences) influences.emplace();
    (*influences)[std::string(layer)] = factor;
    influenceEntries.clear();
    // The list covers the layer transforms present now, those without a recorded factor with 1.
    for (const auto& t : LayerTransforms()) influenceEntries.push_back({t.object.get(), GetInfluence(t.layer)});
}

float CameraNode::GetInfluence(std::string_view layer) const {
    if (!influences || layer.empty()) return 1;
    auto it = influences->find(layer);
    return it == influences->end() ? 1.0f : it->second;
}

void CameraNode::ApplyPosition() {
    TransformNodeInstance::ApplyPosition();
    // Only x and y are scaled: position (10, 4) with factor 0.5 puts the layer at (5, 2), while z
    // passes through unchanged.
    for (const auto& e : influenceEntries)
        e.transform->SetLocalPosition({e.factor * position.x, e.factor * position.y, position.z});
}

void CameraNode::ApplyScale() {
    TransformNodeInstance::ApplyScale();
    for (const auto& e : influenceEntries) {
        // At zoom 3 a factor of 0.5 gives scale 2; a factor of 1.5 counts as 1 and gives 3,
        // although it still moves the layer by 1.5 times the position.
        float g = std::clamp(e.factor, 0.0f, 1.0f);
        e.transform->SetLocalScale({1 + (scale.x - 1) * g, 1 + (scale.y - 1) * g, 1});
    }
}

void CameraNode::Shake(std::span<const std::string> layerNames, Host::Vec2 offset) {
    ApplyPosition();
    for (const auto& name : layerNames) {
        Host::GameObject* t = GetLayerTransform(name);
        if (!t) continue;
        float f = GetInfluence(name);
        Host::Vec3 p = t->GetLocalPosition();
        // Adds to the current position, so a layer named twice is offset twice.
        t->SetLocalPosition({p.x + offset.x * f, p.y + offset.y * f, p.z});
    }
}

void CameraNode::Destroy() {
    TransformNodeInstance::Destroy();
    // The entries hold raw transform pointers, so they are dropped along with the node's
    // transforms.
    influenceEntries.clear();
}

} // namespace Quillora::Player
