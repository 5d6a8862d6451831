#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "player/stage/SlotDisplayNode.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes::Legacy {

// Chooses the displays of a skeletal-animation node's slots from a tag string, each time it is
// shown. It draws nothing itself.
class DragonbonesTagsNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName =
            "Quillora.Player.Scene2DNodes.Legacy.DragonbonesTagsNode+Description";
        std::optional<std::string> dragonbonesID; // absent: the first such node of the object
        std::optional<std::string> tags;          // "value,group:value,value,..."
        std::optional<std::vector<std::string>> ignoreSlots; // slots the tags never change
    };

    // A group of tag values; it affects the slots whose names start with its name.
    struct TagGroup {
        std::string name;
        std::vector<std::string> values;
        bool operator==(const TagGroup&) const = default;
    };
    // Parts split at every comma and kept untrimmed; "name:value" switches to (or makes) the group
    // "name", bare values go to the current group, which starts as "tag". Groups in order of
    // first appearance.
    static std::vector<TagGroup> ParseTags(std::string_view tags);
    // For each slot not ignored and each group prefixing its name, in group order: empties the
    // slot, then shows its first display whose name contains one of the group's values.
    static void ApplyTags(SlotDisplayNode& target, const std::vector<TagGroup>& groups,
                          const std::optional<std::vector<std::string>>& ignoreSlots);

    class Instance : public Node {
    public:
        Instance(TransformNodeInstance& parent, std::shared_ptr<const Description> description);

        // Applies the tags at every show.
        void SetVisible(bool visible) override;

    private:
        std::shared_ptr<SlotDisplayNode> FindTarget();

        TransformNodeInstance* root;
        std::shared_ptr<const Description> description;
        // Weak: a timeline start can prune the target while this node stays.
        std::weak_ptr<SlotDisplayNode> target;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(DragonbonesTagsNode::Description, NodeDescription, DragonbonesTagsNode::Description::TypeName,
                        dragonbonesID, tags, ignoreSlots)

} // namespace Quillora::Player::Scene2DNodes::Legacy
