#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "player/stage/OrderedMap.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes {

// Chooses, from the object's variables, the display each listed slot of a DragonBones node of the
// same object shows and the animation it plays. It draws nothing.
class DragonbonesVariantsNode : public Host::Component, public NodeFactory {
public:
    struct Condition {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesVariantsNode+Condition";
        bool negative = false;
        std::optional<std::string> name;
        std::optional<std::vector<std::string>> values; // a set: order does not matter
        // Met when (the variable exists with one of the values) differs from negative.
        bool Check(const ObjectVariables& variables) const;
    };
    struct Conditions {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesVariantsNode+Conditions";
        std::optional<std::vector<Condition>> conditions;
        // Every condition met, in list order; an empty list always is.
        bool Check(const ObjectVariables& variables) const;
    };
    using DisplayChoices = OrderedMap<std::string, Conditions>;

    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.DragonbonesVariantsNode+Description";
        std::optional<std::string> dragonbonesID;
        std::optional<OrderedMap<std::string, DisplayChoices>> slots;
        std::optional<OrderedMap<std::string, Conditions>> animations;
    };

    class Instance : public Node {
    public:
        Instance(std::shared_ptr<const Description> description, TransformNodeInstance& parent);
        void SetVariables(const ObjectVariables& variables) override;

    private:
        std::shared_ptr<const Description> description;
        TransformNodeInstance* root; // an ancestor: outlives this node
        std::weak_ptr<Node> target;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_RECORD(DragonbonesVariantsNode::Condition, DragonbonesVariantsNode::Condition::TypeName, negative, name, values)
QUILLORA_RECORD(DragonbonesVariantsNode::Conditions, DragonbonesVariantsNode::Conditions::TypeName, conditions)
QUILLORA_DERIVED_RECORD(DragonbonesVariantsNode::Description, NodeDescription,
                        DragonbonesVariantsNode::Description::TypeName, dragonbonesID, slots, animations)

} // namespace Quillora::Player::Scene2DNodes
