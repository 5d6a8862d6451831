/*
 * Declares a node whose only effect is a skin change on another node, triggered by going from
 * hidden to shown. The description names the Spine node and the skin, and the instance keeps the
 * tree's root to search from.
 */
#pragma once

#include <memory>
#include <span>
#include <string>

#include "host/core/Component.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes {

// Sets the skin of a Spine node of the same object each time it is shown. It draws nothing.
class SpineSkinNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.SpineSkinNode+Description";
        // Must be the ID of a SpineNode instance under the same root; a node of another type is
        // passed over.
        std::string spineID;
        std::string skin;
    };

    class Instance : public Node {
    public:
        Instance(std::shared_ptr<const Description> description, TransformNodeInstance& parent);
        void SetVisible(bool visible) override;

    private:
        std::shared_ptr<const Description> description;
        TransformNodeInstance* root; // an ancestor: outlives this node
        // Starts false so that the SetVisible(true) made in Create counts as a change.
        bool shown = false;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(SpineSkinNode::Description, NodeDescription, SpineSkinNode::Description::TypeName, spineID, skin)

} // namespace Quillora::Player::Scene2DNodes
