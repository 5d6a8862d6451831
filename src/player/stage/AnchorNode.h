#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "player/stage/TransformNode.h"

namespace Host {
class GameObject;
}

namespace Quillora::Player::Scene2DNodes {

// The magnitude of the x axis of a transform's world matrix: its world ("lossy") x scale.
float WorldScaleX(const Host::GameObject& transform);

// A named point with a scale inside an object's tree, in one layer. Moves of objects and of the
// camera can aim at it; it draws nothing.
class AnchorNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.AnchorNode+Description";
        std::string layer;
        float x = 0;
        float y = 0;
        float scale = 1;
    };

    class Instance : public TransformNodeInstance {
    public:
        Instance(std::string_view id, TransformNodeInstance* parent, std::string layerName);

        // |x of the world scale| of the node's transform in its layer; 1 without one.
        virtual float GetWorldScale();
        // World x, y of that transform; (0, 0) without one.
        virtual Host::Vec2 GetWorldPosition();
        virtual std::string_view GetLayer();

    private:
        std::string layer;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    // Null when the anchor's layer has no transform (the node made stays in parent's children).
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(AnchorNode::Description, NodeDescription, AnchorNode::Description::TypeName, layer, x, y,
                        scale)

} // namespace Quillora::Player::Scene2DNodes
