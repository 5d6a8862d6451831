#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "player/stage/NodeFactory.h"

namespace Host {
class GameObject;
}

namespace Quillora::Player::Scene2DNodes {

using UsedIds = std::set<std::int32_t>;

// The stage's container node and the base of every container (the camera node, object roots).
// A container keeps one scene-graph transform per layer that a descendant draws into, made on
// first request under the parent's transform for the same layer, so moving, scaling or hiding
// a container acts on every layer at once. Its position, rotation, scale and flip live in fields
// and are written to every layer transform; they are kept until a transform is made.
//
// A destroyed container (and any node of its subtree) does nothing any more: its operations are
// safe to call and repeat.
class TransformNodeInstance : public Node {
public:
    // Links the parent (non-owning); the caller adds the node to the parent's children, as
    // AddNode does.
    TransformNodeInstance(std::string_view id, TransformNodeInstance* parent);
    ~TransformNodeInstance() override;

    void SetX(float x);
    void SetY(float y);
    void SetXY(float x, float y);
    float GetX() const { return position.x; }
    Host::Vec2 GetXY() const { return {position.x, position.y}; }
    float GetZ() const { return position.z; }
    void SetScale(float s);
    float GetScale() const { return scale.y; }
    void SetRotation(float degrees);
    float GetRotation() const { return rotation.z; }
    void SetFlip(bool value);
    bool GetFlip() const { return flip; }
    bool IsVisible() const { return visible; }
    bool IsDestroyed() const { return destroyed; }
    TransformNodeInstance* GetParent() const { return parent; }
    std::span<const NodePtr> Children() const { return children; }

    // The ancestor just below the top of the tree (a scene object's root), or this node when its
    // parent is the top or it has none.
    TransformNodeInstance* Root();
    // This node or the first of its subtree (depth first, pre-order) with that id; null for an id
    // never interned. Only containers are descended into.
    Node* FindNode(std::string_view id);
    // The first node below this one with that id, as its parent holds it; for a node that keeps a
    // target it does not own and must notice when the target is gone.
    NodePtr FindOwnedNode(std::string_view id) const;
    // The first direct child with that id, or null.
    Node* FindChild(std::string_view id) const;
    Node* FindChild(std::int32_t internedId) const;
    // The existing transform for the layer, or null; never makes one.
    Host::GameObject* GetLayerTransform(std::string_view layer) const;
    // The transform for the layer, made on demand under the parent's; null for an empty name or
    // when the parent has none for that layer.
    virtual Host::GameObject* GetOrAdd(std::string_view layer);
    // Keeps the children whose ids are in the set (pruning kept containers in turn); destroys and
    // removes every other child.
    void PruneTo(const UsedIds& usedIds);

    virtual void ApplyPosition();
    virtual void ApplyScale();
    // Position x, y to 0 (z kept), rotation 0, scale 1, no flip.
    virtual void ResetTransform();
    virtual void AddChild(NodePtr node);
    virtual void RemoveChild(const Node* node);

    // Node
    void SetZ(float z) override;
    void SetVisible(bool value) override;
    void SetColor(std::string_view layerName, Host::Color color, float saturation) override;
    void Animate(std::string_view name, float t) override;
    void SetVariables(const ObjectVariables& variables) override;
    bool GetBounds(Bounds& bounds) override;
    bool HitTest(Host::Vec2 point) override;
    std::vector<std::string> GetLayers() override;
    // Only while visible: passed on to every child.
    void UpdateNode(float dt) override;
    // Hides the node, destroys every child, empties the list and destroys every layer transform.
    // The node stays in its parent's list.
    void Destroy() override;

protected:
    struct LayerTransform {
        std::string layer;
        std::shared_ptr<Host::GameObject> object;
    };
    // The scale vector the flag and the uniform scale give: (±s, s, 1).
    Host::Vec3 ScaleVector() const;
    const std::vector<LayerTransform>& LayerTransforms() const { return layerTransforms; }

    // Lets a node that must stay usable after Destroy (an object root) be built into again.
    void ClearDestroyed() { destroyed = false; }

    Host::Vec3 position{0, 0, 0};
    Host::Vec3 rotation{0, 0, 0};
    Host::Vec3 scale{1, 1, 1};
    bool flip = false;

private:
    TransformNodeInstance* parent = nullptr;
    bool visible = true;
    bool destroyed = false;
    std::vector<LayerTransform> layerTransforms;
    std::vector<NodePtr> children;
};

// Makes a node of type T and adds it to the parent's children; the parent owns it.
template <class T, class... Args>
T* AddNode(TransformNodeInstance& parent, Args&&... args) {
    auto node = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = node.get();
    parent.AddChild(std::move(node));
    return raw;
}

// The container node type: a position and a uniform scale over child descriptions of any type.
class TransformNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.TransformNode+Description";
        float x = 0;
        float y = 0;
        float scale = 1;
        std::optional<NodeDescriptionList> children; // absent: no list

        void AddChild(NodeDescriptionPtr child);
    };
    using Instance = TransformNodeInstance;

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, Instance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(TransformNode::Description, NodeDescription, TransformNode::Description::TypeName, x, y,
                        scale, children)

} // namespace Quillora::Player::Scene2DNodes
