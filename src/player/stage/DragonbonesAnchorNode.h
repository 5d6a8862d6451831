#pragma once

#include <memory>
#include <span>
#include <string>

#include "host/core/Component.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/DragonbonesNode.h"

namespace Quillora::Player::Scene2DNodes {

// An anchor at a bone of a DragonBones node of the same object: moves aimed at it follow the
// animated skeleton. It draws nothing.
class DragonbonesAnchorNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesAnchorNode+Description";
        std::string dragonbonesID;
        std::string bone;
        float scale = 1;
    };

    class Instance : public AnchorNode::Instance {
    public:
        Instance(const Description& description, TransformNodeInstance& parent);

        // The bone's world position, (0, 0) without a target or bone.
        Host::Vec2 GetWorldPosition() override;
        // The target's layer, none without a target.
        std::string_view GetLayer() override;
        // The followed node: a kept one while it lives, else searched in the object's tree (a node
        // that was destroyed is dropped and searched for again).
        DragonbonesNode::Instance* FindDragonbones();

    private:
        std::weak_ptr<Node> target;
        std::string bone;
        std::string dragonbonesID;
        TransformNodeInstance* parent; // an ancestor: outlives this node
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The kept target of a node that follows a DragonBones node by id in its object: the kept one while
// it lives, else the node found by id in root's subtree (remembered when found).
DragonbonesNode::Instance* FindDragonbonesTarget(std::weak_ptr<Node>& kept, TransformNodeInstance* root,
                                                 std::string_view id);

QUILLORA_DERIVED_RECORD(DragonbonesAnchorNode::Description, NodeDescription, DragonbonesAnchorNode::Description::TypeName,
                        dragonbonesID, bone, scale)

} // namespace Quillora::Player::Scene2DNodes
