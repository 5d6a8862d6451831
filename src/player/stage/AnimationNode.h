#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/core/Component.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes {

// Starts an animation on a Spine skeleton node of the same object each time it becomes visible:
// a variant holding it plays the animation whenever the variant is built or shown again. It
// draws nothing.
class AnimationNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.AnimationNode+Description";
        std::string targetID; // the Spine node, searched in the whole object tree
        std::string animation;
        std::int32_t track = 0;
        float weight = 1;
        float speed = 1; // time scale
        float mix = 0;   // cross-fade seconds
        bool loop = true;
    };

    class Instance : public Node {
    public:
        // Keeps the description and the root of the object tree that parent belongs to. Starts
        // hidden; the factory shows it once it is in parent's children.
        Instance(std::shared_ptr<const Description> description, TransformNodeInstance& parent);

        bool IsVisible() const { return visible; }
        // Becoming visible plays the animation on the target found by id at that moment; hiding
        // does not stop it.
        void SetVisible(bool value) override;

    private:
        std::shared_ptr<const Description> description;
        TransformNodeInstance* objectRoot; // an ancestor: outlives this node
        bool visible = false;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(AnimationNode::Description, NodeDescription, AnimationNode::Description::TypeName, targetID,
                        animation, track, weight, speed, mix, loop)

} // namespace Quillora::Player::Scene2DNodes
