#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player::Scene2DNodes {

// A flip-book: child nodes shown one after the other, each for its own time, optionally looping.
// Every frame's node is built as a child of the sequence and stays alive; the sequence only
// switches which one is visible.
class SequenceNode : public Host::Component, public NodeFactory {
public:
    struct Frame {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.SequenceNode+Frame";
        NodeDescriptionPtr node; // what the frame shows; null: nothing
        float delay = 0;         // seconds it is shown
    };
    using FramePtr = std::shared_ptr<Frame>;
    using FrameList = std::vector<FramePtr>;

    struct Description : NodeDescription {
        static constexpr const char* TypeName = "Quillora.Player.Scene2DNodes.SequenceNode+Description";
        std::optional<FrameList> frames = FrameList{}; // playing order; absent only when stored so
        bool loop = true;

        void AddFrame(NodeDescriptionPtr node, float delay);

        // The frames' nodes in frame order, for the stage's tree walk; not stored.
        mutable NodeDescriptionList frameNodes;
    };

    class Instance : public TransformNodeInstance {
    public:
        // frames: the description's list, shared rather than copied; null is no frames.
        Instance(std::string_view id, TransformNodeInstance* parent, std::shared_ptr<const FrameList> frames,
                 bool loop);

        float GetTime() const { return time; }
        float GetTotal() const { return total; }

        // A sequence that does not loop starts again from its first frame.
        void SetVisible(bool value) override;
        // Frames start hidden.
        void AddChild(NodePtr node) override;
        // Advances the time and shows the frame whose window [start, start + delay) holds it.
        // The frames themselves get no update.
        void UpdateNode(float dt) override;

    private:
        std::shared_ptr<const FrameList> frames;
        bool loop;
        float total = 0;
        float time = 0;
    };

    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                    const ObjectVariables& variables) override;
    void Preload(ResourceCollector& collector, const NodeDescription& description) override;
    Node* Create(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

QUILLORA_RECORD(SequenceNode::Frame, SequenceNode::Frame::TypeName, node, delay)
QUILLORA_DERIVED_RECORD(SequenceNode::Description, NodeDescription, SequenceNode::Description::TypeName, frames, loop)

} // namespace Quillora::Player::Scene2DNodes
