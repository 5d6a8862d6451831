// The live description update: a library installed while objects are on the stage moves and
// rescales transform and anchor nodes in place, and rebuilds only the objects whose descriptions
// changed in any other way.

#include <typeinfo>

#include "player/engine/Engine.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/VariantsNode.h"
#include "resources/AssetCache.h"
#include "resources/BinarySerializer.h"

namespace Quillora::Player {

using Scene2DNodes::AnchorNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::TransformNodeInstance;
using Scene2DNodes::VariantsNode;

namespace {

template <class T>
const T* Exactly(const NodeDescriptionPtr& d) {
    return d && typeid(*d) == typeid(T) ? static_cast<const T*>(d.get()) : nullptr;
}

// Writes x, y and scale that differ onto the container.
template <class D>
void MoveInPlace(TransformNodeInstance& node, const D& was, const D& now) {
    if (now.x != was.x) node.SetX(now.x);
    if (now.y != was.y) node.SetY(now.y);
    if (now.scale != was.scale) node.SetScale(now.scale);
}

Node* ChildOf(Node* node, const NodeDescriptionPtr& description) {
    auto* container = dynamic_cast<TransformNodeInstance*>(node);
    return container && description ? container->FindChild(description->id) : nullptr;
}

} // namespace

bool Scene2D::IsEqual(const NodeDescriptionPtr& a, const NodeDescriptionPtr& b) {
    if (!a || !b || typeid(*a) != typeid(*b)) return false;
    if (a == b) return true;
    // The stored form holds every field, nested records, lists and maps included, and floats by
    // their bits (so -0 and 0 differ, as their texts do).
    try {
        auto left = BinarySerializer::Serialize(a);
        auto right = BinarySerializer::Serialize(b);
        return left && right && *left == *right;
    } catch (...) {
        return false; // a record type the stored format does not know: treated as changed
    }
}

bool Scene2D::PartialUpdate(Node* node, const NodeDescriptionPtr& was, const NodeDescriptionPtr& now) {
    if (!now) return false;
    if (!was || was->id != now->id) return false;

    const auto* oldGroup = Exactly<TransformNode::Description>(was);
    const auto* newGroup = Exactly<TransformNode::Description>(now);
    if (oldGroup && newGroup) {
        if (oldGroup->children.has_value() != newGroup->children.has_value()) return false;
        if (oldGroup->children && oldGroup->children->size() != newGroup->children->size()) return false;
        if (auto* container = dynamic_cast<TransformNodeInstance*>(node)) MoveInPlace(*container, *oldGroup, *newGroup);
        if (!newGroup->children) return true;
        for (std::size_t i = 0; i < newGroup->children->size(); ++i) {
            const NodeDescriptionPtr& child = (*newGroup->children)[i];
            if (!PartialUpdate(ChildOf(node, child), (*oldGroup->children)[i], child)) return false;
        }
        return true;
    }

    const auto* oldVariants = Exactly<VariantsNode::Description>(was);
    const auto* newVariants = Exactly<VariantsNode::Description>(now);
    if (oldVariants && newVariants) {
        if (oldVariants->name != newVariants->name) return false;
        if (oldVariants->values.has_value() != newVariants->values.has_value()) return false;
        if (!newVariants->values) return true;
        if (oldVariants->values->size() != newVariants->values->size()) return false;
        for (const auto& [key, value] : *newVariants->values) {
            auto old = oldVariants->values->find(key);
            if (old == oldVariants->values->end()) return false;
            if (!PartialUpdate(ChildOf(node, value), old->second, value)) return false;
        }
        return true;
    }

    const auto* oldAnchor = Exactly<AnchorNode::Description>(was);
    const auto* newAnchor = Exactly<AnchorNode::Description>(now);
    if (oldAnchor && newAnchor) {
        if (oldAnchor->layer != newAnchor->layer) return false;
        if (auto* anchor = dynamic_cast<AnchorNode::Instance*>(node)) MoveInPlace(*anchor, *oldAnchor, *newAnchor);
        return true;
    }
    return IsEqual(was, now);
}

void Scene2D::LiveUpdateDescriptions(std::function<void()> onFinish) {
    struct Rebuild {
        std::string id;
        SceneObject* object;
        NodeDescriptionPtr description;
    };
    std::vector<Rebuild> rebuilds;
    if (objects) {
        for (auto& entry : *objects) {
            SceneObject& object = *entry.object;
            if (!object.description) continue;
            NodeDescriptionPtr now = FindDescription(object.description->id);
            if (!now) continue; // not in the new library: left as it is
            if (PartialUpdate(object.root->FindChild(now->id), object.description, now))
                object.description = now;
            else
                rebuilds.push_back({entry.id, &object, now});
        }
    }
    // Runs once, whatever happened to the stage meanwhile: the engine is never left paused.
    auto finish = [onFinish](bool wasRunning) {
        if (wasRunning) Engine::SetPaused(false);
        if (onFinish) onFinish();
    };
    if (rebuilds.empty()) {
        finish(false);
        return;
    }
    bool wasRunning = Engine::IsRunning();
    if (wasRunning) Engine::SetPaused(true);
    // The source of the last Apply serves only while it is the engine's current cache (or no
    // engine has one): an older cache may be gone.
    auto* cache = dynamic_cast<AssetCache*>(resources);
    if (auto current = Engine::CurrentResources(); cache && current && current.get() != cache) cache = nullptr;
    if (!cache) {
        finish(wasRunning); // nothing to load the new assets with: the objects stay as they are
        return;
    }
    for (const auto& r : rebuilds) {
        ObjectVariables variables;
        PreloadNode(cache, nullptr, r.description, variables);
        for (const auto& command : r.object->variableCommands) {
            if (!command) continue;
            for (const auto& [key, value] : command->variables) variables[key] = value;
            PreloadNode(cache, nullptr, r.description, variables);
        }
    }
    auto self = Weak<Scene2D>();
    std::shared_ptr<LayerList> installedLayers = layers;
    cache->Load([self, rebuilds, installedLayers, cache, finish, wasRunning] {
        auto stage = self.lock();
        // A stage torn down or given other layers meanwhile has nothing left to rebuild into.
        if (stage && stage->layers == installedLayers) {
            for (const auto& r : rebuilds) {
                if (stage->GetObject(r.id) != r.object) continue;
                SceneObject& object = *r.object;
                try {
                    object.description = r.description;
                    bool visible = object.IsVisible();
                    object.root->Destroy();
                    object.SetVisible(visible);
                    BuildNode(*cache, r.description, *object.root, object.variables);
                    UpdateZORder(*object.root, stage->_objectZSpacing);
                    stage->ApplyObjectColor(object);
                } catch (...) {
                    // Confined to this object: the others are still rebuilt.
                }
            }
        }
        finish(wasRunning);
    });
}

} // namespace Quillora::Player
