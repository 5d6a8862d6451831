#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>

#include "host/core/Component.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes {

// Chooses one of several subtrees by the value of one object variable. Its node is a plain
// container; switching is the stage's rebuild showing the chosen child and hiding the others.
class VariantsNode : public Host::Component, public NodeFactory {
public:
    using VariantMap = std::map<std::string, NodeDescriptionPtr>;

    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.VariantsNode+Description";
        std::string name;                          // the selecting variable
        std::optional<VariantMap> values = VariantMap{}; // absent only when stored so
    };

    // The one entry of values for the variable's value; nothing for a missing, empty or
    // unmatched value.
    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(VariantsNode::Description, NodeDescription, VariantsNode::Description::TypeName, name, values)

} // namespace Quillora::Player::Scene2DNodes
