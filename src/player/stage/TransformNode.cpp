/*
 * Groups child nodes and gives them one host object per layer. Setters store position, rotation
 * and scale in fields and push them to the layer objects that exist; GetOrAdd makes an object late
 * and starts it from those fields, so setting a value before or after the layer appears gives the
 * same result. Colour, variables, animation and updates pass from a container down to its
 * children, while bounds, hit tests and layer names are gathered back up. Once destroyed, a
 * container makes no new layer objects until a derived class clears the flag.
 */
#include "player/stage/TransformNode.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

// ---- TransformNodeInstance ----

TransformNodeInstance::TransformNodeInstance(std::string_view id, TransformNodeInstance* parent)
    : Node(id), parent(parent) {}

TransformNodeInstance::~TransformNodeInstance() = default;

void TransformNodeInstance::SetX(float x) {
    position.x = x;
    ApplyPosition();
}

void TransformNodeInstance::SetY(float y) {
    position.y = y;
    ApplyPosition();
}

void TransformNodeInstance::SetXY(float x, float y) {
    position.x = x;
    position.y = y;
    ApplyPosition();
}

// Only y is stored, because ScaleVector derives x from it and the flip flag.
void TransformNodeInstance::SetScale(float s) {
    scale.y = s;
    ApplyScale();
}

void TransformNodeInstance::SetRotation(float degrees) {
    rotation.z = degrees;
    if (destroyed) return;
    for (auto& t : layerTransforms) t.object->SetLocalEulerAngles(rotation);
}

void TransformNodeInstance::SetFlip(bool value) {
    flip = value;
    ApplyScale();
}

// Climbs while a grandparent exists. In a chain of stage, object and arm, a call on arm stops at
// object, and a call on stage returns stage itself.
TransformNodeInstance* TransformNodeInstance::Root() {
    TransformNodeInstance* node = this;
    while (node->parent && node->parent->parent) node = node->parent;
    return node;
}

Node* TransformNodeInstance::FindNode(std::string_view id) {
    std::int32_t wanted = InternId(id, false);
    // A negative number means the id was never interned, so no node can carry it and the walk is
    // skipped.
    if (wanted < 0) return nullptr;
    if (InternedId() == wanted) return this;
    return FindOwnedNode(id).get();
}

NodePtr TransformNodeInstance::FindOwnedNode(std::string_view id) const {
    std::int32_t wanted = InternId(id, false);
    if (wanted < 0) return nullptr;
    // Depth first, pre-order, without recursion limits on deep trees. The list is reused, so a
    // search every frame (moves toward an anchor) allocates nothing once it has grown.
    thread_local std::vector<const NodePtr*> pending;
    // A search that finds its node returns early and leaves pointers behind. They point into child
    // lists that may have changed since, so they must go before the next walk.
    pending.clear();
    // Pushed in reverse so that the first child is popped first. With children A (holding A1) and
    // B, the visits run A, A1, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&*it);
    while (!pending.empty()) {
        const NodePtr& node = *pending.back();
        pending.pop_back();
        if (node->InternedId() == wanted) return node;
        if (auto* container = dynamic_cast<TransformNodeInstance*>(node.get())) {
            for (auto it = container->children.rbegin(); it != container->children.rend(); ++it)
                pending.push_back(&*it);
        }
    }
    return nullptr;
}

Node* TransformNodeInstance::FindChild(std::string_view id) const {
    // Saves the id lookup when there is nothing to search.
    if (children.empty()) return nullptr;
    return FindChild(InternId(id, false));
}

Node* TransformNodeInstance::FindChild(std::int32_t internedId) const {
    if (internedId < 0) return nullptr;
    for (const auto& child : children)
        if (child->InternedId() == internedId) return child.get();
    return nullptr;
}

Host::GameObject* TransformNodeInstance::GetLayerTransform(std::string_view layer) const {
    if (layer.empty()) return nullptr;
    for (const auto& t : layerTransforms)
        if (t.layer == layer) return t.object.get();
    return nullptr;
}

// Asks the parent first, so missing ancestors get their object for this layer before this node
// does, and the new object hangs under the parent's. If the parent gives null, nothing is added
// here. The list keeps the owning reference; the caller gets a plain pointer.
Host::GameObject* TransformNodeInstance::GetOrAdd(std::string_view layer) {
    if (layer.empty() || destroyed) return nullptr;
    if (auto* existing = GetLayerTransform(layer)) return existing;
    Host::GameObject* parentTransform = nullptr;
    if (parent) {
        parentTransform = parent->GetOrAdd(layer);
        if (!parentTransform) return nullptr;
    }
    auto object = Host::GameObject::Create({}, parentTransform);
    if (parentTransform) object->SetLayer(parentTransform->GetLayer());
    // The fields may have been set long before this layer was needed, so the new object takes them
    // all over now. A container hidden earlier starts with an inactive object.
    object->SetActive(visible);
    object->SetLocalPosition(position);
    object->SetLocalEulerAngles(rotation);
    object->SetLocalScale(ScaleVector());
    Host::GameObject* raw = object.get();
    layerTransforms.push_back({std::string(layer), std::move(object)});
    return raw;
}

void TransformNodeInstance::PruneTo(const UsedIds& usedIds) {
    if (destroyed) return;
    // Walks backwards, so erasing at i shifts only entries that are already handled.
    for (std::size_t i = children.size(); i-- > 0;) {
        // This copy keeps the node alive through its Destroy and the erase.
        NodePtr child = children[i];
        // A container missing from the set goes with its whole subtree, even when the id of a node
        // inside it is in the set.
        if (usedIds.count(child->InternedId())) {
            if (auto* container = dynamic_cast<TransformNodeInstance*>(child.get())) container->PruneTo(usedIds);
            continue;
        }
        child->Destroy();
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Host::Vec3 TransformNodeInstance::ScaleVector() const { return {flip ? -scale.y : scale.y, scale.y, 1}; }

void TransformNodeInstance::ApplyPosition() {
    for (auto& t : layerTransforms) t.object->SetLocalPosition(position);
}

// Storing the result back is repeatable, since ScaleVector reads y and not x: a flipped scale of 2
// gives (-2, 2, 1) however often this runs.
void TransformNodeInstance::ApplyScale() {
    scale = ScaleVector();
    for (auto& t : layerTransforms) t.object->SetLocalScale(scale);
}

void TransformNodeInstance::ResetTransform() {
    position.x = 0;
    position.y = 0;
    ApplyPosition();
    SetRotation(0);
    scale.y = 1;
    ApplyScale();
    flip = false;
    ApplyScale();
}

void TransformNodeInstance::AddChild(NodePtr node) {
    if (node) children.push_back(std::move(node));
}

// Drops the list's reference without calling Destroy; a node that is not in the list is ignored.
void TransformNodeInstance::RemoveChild(const Node* node) {
    auto it = std::find_if(children.begin(), children.end(), [node](const NodePtr& c) { return c.get() == node; });
    if (it != children.end()) children.erase(it);
}

void TransformNodeInstance::SetZ(float z) {
    position.z = z;
    ApplyPosition();
}

// Children are not told and keep their own state; what they draw vanishes because their objects
// hang under these layer objects.
void TransformNodeInstance::SetVisible(bool value) {
    if (destroyed) return;
    visible = value;
    for (auto& t : layerTransforms) t.object->SetActive(value);
}

// The layer name is passed on unchecked; a leaf such as VideoNode compares it with its own.
void TransformNodeInstance::SetColor(std::string_view layerName, Host::Color color, float saturation) {
    for (const auto& child : children) child->SetColor(layerName, color, saturation);
}

void TransformNodeInstance::Animate(std::string_view name, float t) {
    for (const auto& child : children) child->Animate(name, t);
}

void TransformNodeInstance::SetVariables(const ObjectVariables& variables) {
    for (const auto& child : children) child->SetVariables(variables);
}

bool TransformNodeInstance::GetBounds(Bounds& bounds) {
    bounds = NoBounds;
    bool any = false;
    for (const auto& child : children) {
        Bounds childBounds;
        if (!child->GetBounds(childBounds)) continue;
        // The first bounds found replace NoBounds instead of being merged with it, so the
        // placeholder does not affect the union. If no child reports bounds, the result is false
        // and NoBounds.
        if (any) {
            bounds.Encapsulate(childBounds);
        } else {
            bounds = childBounds;
            any = true;
        }
    }
    return any;
}

bool TransformNodeInstance::HitTest(Host::Vec2 point) {
    for (const auto& child : children)
        if (child->HitTest(point)) return true;
    return false;
}

std::vector<std::string> TransformNodeInstance::GetLayers() {
    std::vector<std::string> layers;
    // Keeps the order of first appearance: children giving {a, b} and {b, c} yield {a, b, c}.
    for (const auto& child : children)
        for (auto& name : child->GetLayers())
            if (std::find(layers.begin(), layers.end(), name) == layers.end()) layers.push_back(std::move(name));
    return layers;
}

void TransformNodeInstance::UpdateNode(float dt) {
    if (!visible) return;
    for (const auto& child : children) child->UpdateNode(dt);
}

void TransformNodeInstance::Destroy() {
    if (destroyed) return;
    // Must run before the destroyed flag is set, because SetVisible returns early on a destroyed
    // node.
    SetVisible(false);
    // Children are taken out first, so a child reaching back into this node finds it empty.
    auto doomed = std::move(children);
    children.clear();
    for (const auto& child : doomed) child->Destroy();
    // The layer objects go after the children, whose own objects are parented to them.
    auto transforms = std::move(layerTransforms);
    layerTransforms.clear();
    for (auto& t : transforms) {
        t.object->SetActive(false);
        t.object->Destroy();
    }
    destroyed = true;
}

// ---- TransformNode ----

void TransformNode::Description::AddChild(NodeDescriptionPtr child) {
    if (!children) children.emplace();
    children->push_back(std::move(child));
}

std::span<const NodeDescriptionPtr> TransformNode::GetChildren(const NodeDescription& description,
                                                               const ObjectVariables&) {
    auto* typed = dynamic_cast<const Description*>(&description);
    if (!typed || !typed->children) return {};
    // The span points into the description's own list, so the description must outlive its use.
    return *typed->children;
}

void TransformNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* TransformNode::Create(AssetSource&, const NodeDescriptionPtr& description, Instance& parent) {
    auto* typed = dynamic_cast<const Description*>(description.get());
    if (!typed) return nullptr;
    auto* node = AddNode<Instance>(parent, typed->id, &parent);
    // These calls only fill fields, as the new node has no layer objects yet. Those appear when a
    // node below asks GetOrAdd for its layer.
    node->SetX(typed->x);
    node->SetY(typed->y);
    node->SetScale(typed->scale);
    return node;
}

void TransformNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void TransformNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
