#pragma once

#include <memory>
#include <span>
#include <vector>

#include "player/story/Scene2DData.h"
#include "player/stage/Node.h"

namespace Quillora::Player {

class ResourceCollector;
class AssetSource;

namespace Scene2DNodes {
class TransformNodeInstance; // TransformNode::Instance, the container node
}

using NodeDescriptionPtr = std::shared_ptr<NodeDescription>;
using NodeDescriptionList = std::vector<NodeDescriptionPtr>;

// The node-type side of the stage: one object per node type, registered for its description type.
class NodeFactory {
public:
    virtual ~NodeFactory() = default;
    // The child descriptions to exist under `description` for these object variables; empty for a
    // leaf type (and for none).
    virtual std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription& description,
                                                            const ObjectVariables& variables) = 0;
    // Requests every asset Create will fetch for the description.
    virtual void Preload(ResourceCollector& collector, const NodeDescription& description) = 0;
    // Makes the node under parent (the parent owns it); null when it cannot be made.
    virtual Node* Create(AssetSource& assets, const NodeDescriptionPtr& description,
                         Scene2DNodes::TransformNodeInstance& parent) = 0;
};

} // namespace Quillora::Player
