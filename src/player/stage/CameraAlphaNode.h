#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "player/stage/ImageNode.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes::Legacy {

// Fades images of the same scene object with the camera zoom. It draws nothing itself.
class CameraAlphaNode : public Host::Component, public NodeFactory {
public:
    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.Legacy.CameraAlphaNode+Description";
        std::optional<std::vector<std::string>> targets; // images, or containers of images
        float scaleFrom = 0;      // zoom at which the fade starts
        float scaleAlphaFrom = 0; // opacity there
        float scaleTo = 0;        // zoom at which the fade ends
        float scaleAlphaTo = 0;   // opacity there
    };

    // The opacity at a zoom: a linear fade between the two zooms, held outside them. Equal zooms
    // make a step: the start opacity below, the end opacity at and above.
    static float AlphaAt(const Description& description, float zoom);

    class Instance : public Node {
    public:
        Instance(TransformNodeInstance& parent, std::shared_ptr<const Description> description);

        // Both drop the target list (so images made since are picked up) and apply at once.
        void SetVisible(bool visible) override;
        void SetVariables(const ObjectVariables& variables) override;
        void UpdateNode(float dt) override;

    private:
        void BuildTargets();

        TransformNodeInstance* root;
        std::shared_ptr<const Description> description;
        // Weak: a timeline start can prune a target while this node stays.
        std::optional<std::vector<std::weak_ptr<ImageNode::Instance>>> targets;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_DERIVED_RECORD(CameraAlphaNode::Description, NodeDescription, CameraAlphaNode::Description::TypeName,
                        targets, scaleFrom, scaleAlphaFrom, scaleTo, scaleAlphaTo)

} // namespace Quillora::Player::Scene2DNodes::Legacy
