#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "player/stage/DragonbonesNode.h"

namespace Quillora::Player::Scene2DNodes {

// Replaces the skin of a DragonBones node of the same object with the default skin of another
// armature file each time it is shown. It draws nothing.
class DragonbonesSkinNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesSkinNode+Description";
        std::optional<std::string> dragonbonesID;
        std::string path;
        std::optional<std::vector<std::string>> atlasPaths;
    };

    class Instance : public Node {
    public:
        Instance(std::shared_ptr<const Description> description, DragonbonesNode::DragonBonesDataPtr data,
                 TransformNodeInstance& parent);
        // Becoming shown replaces the target's skin; hiding undoes nothing.
        void SetVisible(bool visible) override;

    private:
        std::shared_ptr<const Description> description;
        DragonbonesNode::DragonBonesDataPtr data;
        TransformNodeInstance* root; // an ancestor: outlives this node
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

QUILLORA_DERIVED_RECORD(DragonbonesSkinNode::Description, NodeDescription, DragonbonesSkinNode::Description::TypeName,
                        dragonbonesID, path, atlasPaths)

} // namespace Quillora::Player::Scene2DNodes
