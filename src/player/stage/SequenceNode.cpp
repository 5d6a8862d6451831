/*
 * Plays child nodes like a flip-book by keeping one clock and making visible the child whose time
 * window holds it. GetChildren offers the frames' nodes to the stage's tree walk, Create makes the
 * instance, and children added to it stay hidden until UpdateNode picks one. The instance shares
 * the description's frame list but sums the delays only once, in its constructor, so frames or
 * delays changed later would leave its total out of date.
 */
#include "player/stage/SequenceNode.h"

#include <algorithm>
#include <cmath>

#include "player/stage/Scene2D.h"

namespace Quillora::Player::Scene2DNodes {

// Below this total a looping sequence has no length to wrap in and stays at its start.
constexpr float MinimumLoopTotal = 0.001f;

void SequenceNode::Description::AddFrame(NodeDescriptionPtr node, float delay) {
    if (!frames) frames.emplace();
    auto frame = std::make_shared<Frame>();
    frame->node = std::move(node);
    frame->delay = delay;
    frames->push_back(std::move(frame));
}

SequenceNode::Instance::Instance(std::string_view id, TransformNodeInstance* parent,
                                 std::shared_ptr<const FrameList> frameList, bool loops)
    : TransformNodeInstance(id, parent), frames(std::move(frameList)), loop(loops) {
    if (frames)
        for (const auto& frame : *frames)
            if (frame) total += frame->delay;
    SetVisible(true);
}

void SequenceNode::Instance::SetVisible(bool value) {
    TransformNodeInstance::SetVisible(value);
    // Rewinds on hiding as well as on showing; a looping sequence keeps its place.
    if (!loop) time = 0;
}

void SequenceNode::Instance::AddChild(NodePtr node) {
    Node* added = node.get();
    TransformNodeInstance::AddChild(std::move(node));
    if (added) added->SetVisible(false);
}

void SequenceNode::Instance::UpdateNode(float dt) {
    if (IsDestroyed()) return;
    time += dt;
    if (loop) {
        // With delays 0.5 and 0.25 the total is 0.75, and a time of 2 wraps to 2 - 0.75 * 2 = 0.5,
        // where the second frame begins.
        if (total < MinimumLoopTotal)
            time = 0;
        else
            time = std::clamp(time - total * std::floor(time / total), 0.0f, total);
    }
    // Every child is hidden first, so once a sequence that does not loop has passed its last
    // frame, nothing is shown.
    for (const auto& child : Children()) child->SetVisible(false);
    if (!frames) return;
    float start = 0;
    for (const auto& frame : *frames) {
        if (!frame || time < start) {
            if (frame) start += frame->delay;
            continue;
        }
        // From here start is the frame's end. The test below is strict, so a frame with delay 0 is
        // passed over.
        start += frame->delay;
        if (time < start) {
            if (frame->node)
                if (Node* shown = FindChild(frame->node->id)) shown->SetVisible(true);
            return;
        }
    }
}

// ---- SequenceNode ----

std::span<const NodeDescriptionPtr> SequenceNode::GetChildren(const NodeDescription& description,
                                                              const ObjectVariables&) {
    auto* typed = dynamic_cast<const Description*>(&description);
    if (!typed || !typed->frames) return {};
    // Refreshed in place: an unchanged frame list leaves the list (and any walk over it) as it was.
    auto& nodes = typed->frameNodes;
    const auto& frames = *typed->frames;
    if (nodes.size() != frames.size()) nodes.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const NodeDescriptionPtr& node = frames[i] ? frames[i]->node : nullptr;
        if (nodes[i] != node) nodes[i] = node;
    }
    return nodes;
}

void SequenceNode::Preload(ResourceCollector&, const NodeDescription&) {}

Node* SequenceNode::Create(AssetSource&, const NodeDescriptionPtr& description, TransformNodeInstance& parent) {
    auto typed = std::dynamic_pointer_cast<const Description>(description);
    if (!typed) return nullptr;
    std::shared_ptr<const FrameList> frames;
    // Points at the list inside the description while sharing ownership of the whole description,
    // so the list lives as long as the instance without being copied.
    if (typed->frames) frames = std::shared_ptr<const FrameList>(typed, &*typed->frames);
    return AddNode<Instance>(parent, typed->id, &parent, std::move(frames), typed->loop);
}

void SequenceNode::OnEnable() { Scene2D::RegisterFactory<Description>(this); }
void SequenceNode::OnDisable() { Scene2D::UnregisterFactory<Description>(this); }

} // namespace Quillora::Player::Scene2DNodes
