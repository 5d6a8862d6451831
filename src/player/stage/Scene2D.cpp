/*
 * Runs the 2D stage: layers, a camera node over them and the objects whose node trees draw into
 * them. Installed layer and node descriptions come first; without both, commands are not applied.
 * PrepareObjects replays a command list into one plan per object, used once to collect resources
 * and again at timeline start to prune, drop or create objects. Apply then turns commands into
 * timeline events, which build nodes, and UpdateModule advances the objects. Events find their
 * objects by id, so an object may disappear between scheduling and running.
 */
#include "player/stage/Scene2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/RenderTarget.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "resources/AssetCache.h"

namespace Quillora::Player {

using Scene2DNodes::TransformNodeInstance;
using Scene2DNodes::UsedIds;
namespace Cmd = Commands::Scene2D;

namespace {

// Every stage alive, the first constructed first: interned ids may be cleared only while none of
// them holds nodes numbered by them.
std::vector<Scene2D*>& LiveStages() {
    // A local static is created on first use, so a stage constructed during static initialisation
    // finds the list ready.
    static std::vector<Scene2D*> stages;
    return stages;
}

// A zoom the camera can take: positive, at least the smallest normal float, and finite.
bool ValidZoom(float z) { return std::isfinite(z) && z >= FLT_MIN; }

// The leaves of a tree in depth-first order (containers are descended into).
void CollectChildren(const TransformNodeInstance& node, std::vector<Node*>& leaves) {
    for (const auto& child : node.Children()) {
        if (auto* container = dynamic_cast<TransformNodeInstance*>(child.get()))
            CollectChildren(*container, leaves);
        else
            leaves.push_back(child.get());
    }
}

Host::Color Multiply(Host::Color a, Host::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

// ---- Life and registry ----

Scene2D::Scene2D() {
    // The first stage becomes the instance the static functions work on; a copy made while it
    // lives does not replace it.
    if (!instance) instance = this;
    LiveStages().push_back(this);
}

Scene2D::~Scene2D() {
    auto& stages = LiveStages();
    stages.erase(std::remove(stages.begin(), stages.end(), this), stages.end());
    // No other live stage takes over; the next one constructed does.
    if (instance == this) instance = nullptr;
}

Scene2D* Scene2D::Instance() { return instance; }

void Scene2D::OnEnable() { Engine::RegisterModule(Weak<Scene2D>().lock(), false, 0); }
void Scene2D::OnDisable() { Engine::UnregisterModule(this); }

// ---- Scene data ----

void Scene2D::SetCanvasSize(std::int32_t width, std::int32_t height) {
    // The size is kept even without an instance, for the stage that is made later.
    canvasWidth = width;
    canvasHeight = height;
    if (instance) instance->Relayout();
}

void Scene2D::SetLayerDescriptions(const std::optional<LayerDescriptionList>& layerList) {
    if (instance) instance->SetLayerDescriptionsImpl(layerList);
}

void Scene2D::SetDescriptions(const std::optional<NodeDescriptionList>& list, std::function<void()> onDone) {
    if (instance) {
        instance->SetDescriptionsImpl(list, std::move(onDone));
    } else if (onDone) {
        // The callback runs in either case, so a caller waiting for it is not left hanging.
        onDone();
    }
}

void Scene2D::Install(const Drama::Scene2DData& data) {
    // The size goes first, because setting the layers lays them out at once. Descriptions come
    // last, after the old objects are gone.
    SetCanvasSize(data.width, data.height);
    SetLayerDescriptions(data.layers);
    SetDescriptions(data.descriptions, nullptr);
}

// Tears the stage down and builds it again. Objects go before layers and camera node, as their
// roots hang under that node. A failing Destroy is swallowed so that the rest is still cleaned up.
void Scene2D::SetLayerDescriptionsImpl(const std::optional<LayerDescriptionList>& layerList) {
    if (objects) {
        for (auto& entry : *objects) {
            try {
                entry.object->Destroy();
            } catch (...) {
            }
        }
        objects->clear();
    }
    for (auto& layer : *layers) {
        try {
            layer->Destroy();
        } catch (...) {
        }
    }
    // A fresh list is made instead of emptying the old one, which the old camera node was built
    // with.
    layers = std::make_shared<LayerList>();
    layerDescriptions = layerList;
    if (cameraNode) cameraNode->Destroy();
    // The new camera node is given the list while it is still empty; the layers are pushed into
    // that same list below.
    cameraNode = std::make_shared<CameraNode>(layers);
    if (!layerList) return;
    for (const auto& description : *layerList) {
        if (!description || description->name.empty()) continue;
        layers->push_back(std::make_unique<Scene2DLayer>(description->name, _mainCamera, _root));
        // Influences within 0.01 of 1 count as 1 and are not stored, so 1.005 is skipped and 1.02
        // is set.
        if (std::fabs(description->influence - 1) > 0.01f)
            cameraNode->SetInfluence(description->name, description->influence);
    }
    Relayout();
}

// No list means no library, which blocks commands; an empty list gives an empty library, which
// does not. The library is built anew, not edited, because copies of the stage and saved states
// may share the old one.
void Scene2D::SetDescriptionsImpl(const std::optional<NodeDescriptionList>& list, std::function<void()> onDone) {
    if (!list) {
        descriptions = nullptr;
    } else {
        descriptions = std::make_shared<DescriptionLibrary>();
        for (const auto& d : *list)
            if (d) (*descriptions)[d->id] = d;
    }
    if (HasObjects()) {
        // With objects on stage the update takes over the callback, and the interned ids are kept.
        LiveUpdateDescriptions(std::move(onDone));
        return;
    }
    // Nodes alive in any stage (this one or a copy) are numbered by the interned ids: clearing
    // them then would let new nodes take the numbers of old ones.
    bool nodesAlive = std::any_of(LiveStages().begin(), LiveStages().end(),
                                  [](const Scene2D* s) { return s->HasObjects(); });
    if (!nodesAlive) ClearInternedIds();
    if (onDone) onDone();
}

void Scene2D::Relayout() {
    // With no canvas height yet there is nothing to lay out against.
    if (canvasHeight == 0 || layers->empty()) return;
    for (auto& layer : *layers) layer->Relayout();
}

// ---- Helpers ----

Host::Vec2 Scene2D::ScreenToWorld(Host::Vec2 point) {
    if (!instance || !instance->_mainCamera) return {};
    Host::Vec3 world = instance->_mainCamera->ScreenToWorldPoint({point.x, point.y, 0});
    return {world.x, world.y};
}

Host::Color Scene2D::Desaturate(Host::Color c, float s) {
    // l is the brightness; s moves each channel between it and the original. Pure red with s = 0.5
    // has l = 0.299 and becomes (0.65, 0.15, 0.15). Alpha moves towards 1 instead: 0.5 becomes
    // 0.75.
    float l = c.b * 0.114f + (c.r * 0.299f + c.g * 0.587f);
    return {l + (c.r - l) * s, l + (c.g - l) * s, l + (c.b - l) * s, (c.a - 1) * s + 1};
}

// ---- Module ----

void Scene2D::SetActive(bool active) {
    if (auto* object = GetGameObject()) object->SetActive(active);
}

void Scene2D::CollectResources(const CommandList& commands, ResourceCollector& collector) {
    // Called here for what it adds to the collector; the plans are dropped and worked out again at
    // timeline start.
    PrepareObjects(commands, &collector);
    CollectSpawnResources(commands, collector);
}

SceneObject* Scene2D::GetObject(std::string_view objectID) const {
    // An empty id never matches, so commands without one find nothing.
    if (!objects || objectID.empty()) return nullptr;
    for (const auto& entry : *objects)
        if (entry.id == objectID) return entry.object.get();
    return nullptr;
}

NodeDescriptionPtr Scene2D::FindDescription(std::string_view id) const {
    if (!descriptions) return nullptr;
    auto it = descriptions->find(id);
    return it == descriptions->end() ? nullptr : it->second;
}

// Walks the commands in order and works out, per object, the final description, the variable
// commands and the ids of all nodes it will need. Gives none only when an add command comes
// without layers or descriptions installed. The collector may be null; then just the plans are
// made.
std::optional<ObjectPlans> Scene2D::PrepareObjects(const CommandList& commands, ResourceCollector* collector) {
    ObjectPlans plans;
    auto findPlan = [&plans](std::string_view id) -> ObjectPlan* {
        for (auto& [planId, plan] : plans)
            if (planId == id) return &plan;
        return nullptr;
    };
    for (const auto& command : commands) {
        if (!command) continue;
        if (auto add = std::dynamic_pointer_cast<Cmd::AddObject>(command)) {
            if (!layerDescriptions || !descriptions) return std::nullopt;
            if (add->objectID.empty()) continue;
            ObjectPlan* plan = findPlan(add->objectID);
            // Adding the same id again starts its plan over, dropping earlier variables and ids,
            // but keeps its place in the list.
            if (plan) {
                *plan = ObjectPlan{};
            } else {
                // The pointer holds only until the next emplace_back, which may move the plans;
                // each command looks its plan up afresh.
                plan = &plans.emplace_back(add->objectID, ObjectPlan{}).second;
            }
            plan->description = FindDescription(add->descriptionID);
            if (plan->description)
                PreloadNode(collector, &plan->usedIds, plan->description, plan->variables);
            else
                plan->description = std::make_shared<MissingDescription>(add->descriptionID);
        } else if (auto vars = std::dynamic_pointer_cast<Cmd::SetObjectVars>(command)) {
            ObjectPlan* plan = findPlan(vars->objectID);
            // Variables set before the object is added have no plan and are passed over.
            if (!plan) continue;
            for (const auto& [key, value] : vars->variables) plan->variables[key] = value;
            plan->variableCommands.push_back(vars);
            // Variables can select other children, so the tree is walked again after each change.
            // The ids pile up: if a variable goes from 1 to 2, the nodes for both values stay in
            // usedIds.
            PreloadNode(collector, &plan->usedIds, plan->description, plan->variables);
        }
    }
    return plans;
}

void Scene2D::PreloadNode(ResourceCollector* collector, UsedIds* usedIds, const NodeDescriptionPtr& description,
                          const ObjectVariables& variables) {
    if (!description) return;
    NodeFactory* factory = GetFactory(*description);
    if (!factory) return;
    if (usedIds) usedIds->insert(InternId(description->id, true));
    if (collector) factory->Preload(*collector, *description);
    // Only the children selected by the current variables are followed.
    for (const auto& child : factory->GetChildren(*description, variables))
        PreloadNode(collector, usedIds, child, variables);
}

// Makes the tree match description and variables while reusing what is there. A child with the
// same id is shown again, not rebuilt, so a second run with the same input creates nothing that
// already exists.
void Scene2D::BuildNode(AssetSource& assets, const NodeDescriptionPtr& description, TransformNodeInstance& parent,
                        const ObjectVariables& variables) {
    if (!description) return;
    NodeFactory* factory = GetFactory(*description);
    if (!factory) return;
    try {
        Node* node = parent.FindChild(description->id);
        if (node) {
            node->SetVisible(true);
        } else {
            node = factory->Create(assets, description, parent);
            // A factory that returns null leaves out this node and its whole subtree.
            if (!node) return;
        }
        auto* container = dynamic_cast<TransformNodeInstance*>(node);
        if (!container) return;
        // All children are hidden first and the selected ones shown by the recursion. Unselected
        // nodes are kept, so switching a variable from a to b and back finds the nodes of a still
        // built.
        for (const auto& child : container->Children()) child->SetVisible(false);
        for (const auto& child : factory->GetChildren(*description, variables))
            BuildNode(assets, child, *container, variables);
    } catch (...) {
        // A node that cannot be made leaves its description out; the caller goes on.
    }
}

// Fits the objects left from the previous run to the new command list: unplanned ones go, planned
// ones keep the nodes they still need, and missing ones are made. All start hidden, with default
// layer colours and camera, until their events run.
void Scene2D::OnTimelineStart(Timeline&, const CommandList& commands, AssetSource&) {
    if (!layerDescriptions || !descriptions) return;
    if (!objects) objects.emplace();
    for (auto& layer : *layers) {
        layer->color = layer->baseColor = {1, 1, 1, 1};
        layer->saturation = layer->baseSaturation = 1;
        ApplyLayerColor(*layer);
    }
    std::optional<ObjectPlans> plans = PrepareObjects(commands, nullptr);
    auto findPlan = [&plans](std::string_view id) -> const ObjectPlan* {
        if (!plans) return nullptr;
        for (const auto& [planId, plan] : *plans)
            if (planId == id) return &plan;
        return nullptr;
    };
    for (std::size_t i = 0; i < objects->size();) {
        auto& entry = (*objects)[i];
        const ObjectPlan* plan = findPlan(entry.id);
        if (!plan) {
            // Must come before the erase, which frees the object and the root that the camera node
            // still lists.
            DropObject(*entry.object);
            objects->erase(objects->begin() + static_cast<std::ptrdiff_t>(i));
            // The next object has moved into slot i, so the index stays.
            continue;
        }
        entry.object->SetVisible(false);
        // Keeping needed nodes lets BuildNode reuse them in place of creating them again.
        entry.object->root->PruneTo(plan->usedIds);
        entry.object->DestroyImposter();
        ++i;
    }
    if (plans) {
        for (const auto& [id, plan] : *plans) {
            SceneObject* object = GetObject(id);
            if (!object) {
                objects->push_back({id, std::make_unique<SceneObject>(id, *cameraNode)});
                object = objects->back().object.get();
                object->SetVisible(false);
            }
            object->variableCommands = plan.variableCommands;
        }
    }
    // Runs once all objects are in the list, since layer depths depend on their number.
    UpdateDrawOrder();
    cameraTarget = std::make_shared<Cmd::MoveCameraXY>();
    SetCamera({0, 0}, 1);
}

void Scene2D::DropObject(SceneObject& object) {
    object.Destroy();
    if (cameraNode) cameraNode->RemoveChild(object.root.get());
}

void Scene2D::UpdateModule(Timeline&, float dt) { UpdateModule(dt); }

void Scene2D::UpdateModule(float dt) {
    int width = Host::Screen::Width();
    int height = Host::Screen::Height();
    // The size is compared on each update, so a resized window is laid out again on the next
    // frame.
    if (width != lastScreenWidth || height != lastScreenHeight) {
        lastScreenWidth = width;
        lastScreenHeight = height;
        Relayout();
    }
    if (!objects) return;
    // Each object's update stands alone: one that fails does not stop the others.
    for (auto& entry : *objects) {
        try {
            entry.object->UpdateNode(dt);
        } catch (...) {
        }
    }
}

bool Scene2D::OnInput(int x, int y, int, int) {
    if (!objects || !_mainCamera) return false;
    Host::Vec3 world = _mainCamera->ScreenToWorldPoint({static_cast<float>(x), static_cast<float>(y), 0});
    // The first object added wins, whatever the draw order.
    for (auto& entry : *objects) {
        SceneObject& object = *entry.object;
        // Only visible objects that have a click target take part, so others do not block the ones
        // behind them.
        if (!object.IsVisible() || !object.clickTarget) continue;
        bool hit = false;
        try {
            hit = object.root->HitTest({world.x, world.y});
        } catch (...) {
        }
        if (!hit) continue;
        // The target is moved out and cleared before the jump. One click thus gives one jump, and
        // the string stays valid whatever the jump does to the objects.
        std::string target = std::move(*object.clickTarget);
        object.clickTarget.reset();
        Engine::Jump(target, true, nullptr);
        return true;
    }
    return false;
}

std::shared_ptr<ModuleState> Scene2D::GetState() {
    auto state = std::make_shared<Scene2DState>();
    // Only the library pointer is kept, not the objects. Installing new descriptions fills another
    // library, so a saved state still has the old one.
    state->descriptions = descriptions;
    return state;
}

void Scene2D::SetState(const std::shared_ptr<ModuleState>& state) {
    // A state of another type is ignored; nodes already built are left as they are.
    if (auto typed = std::dynamic_pointer_cast<Scene2DState>(state)) descriptions = typed->descriptions;
}

int Scene2D::GetCameraDepth() { return _mainCamera ? static_cast<int>(_mainCamera->GetDepth()) : 0; }

void Scene2D::RenderTo(Host::RenderTarget* target) {
    if (!target) return;
    // Has to come before the target's size is recorded below: it compares with the screen and
    // would lay the stage out for that again.
    UpdateModule(0);
    if (!_sceneRenderCamera) return;
    // The camera holds the target only for this call: a non-owning handle is enough.
    _sceneRenderCamera->SetTargetTexture(Host::RenderTargetPtr(Host::RenderTargetPtr(), target));
    bool restore = false;
    // A 512 x 512 target on a 1920 x 1080 screen, for example, needs its own layout for this one
    // render.
    if (target->Width() != lastScreenWidth || target->Height() != lastScreenHeight) {
        lastScreenWidth = target->Width();
        lastScreenHeight = target->Height();
        Relayout();
        restore = true;
    }
    _sceneRenderCamera->Render();
    // The handle does not keep the target alive, so the camera must let go of it before returning.
    _sceneRenderCamera->SetTargetTexture(nullptr);
    if (restore) {
        lastScreenWidth = Host::Screen::Width();
        lastScreenHeight = Host::Screen::Height();
        Relayout();
    }
}

// Makes a second stage with the same settings, cameras and library but no objects; its layers are
// built new under its own root.
EngineModule* Scene2D::Instantiate(Host::GameObject* parent) {
    Host::GameObject* own = GetGameObject();
    auto copyObject = Host::GameObject::Create(own ? own->GetName() : std::string(), parent);
    auto* copy = copyObject->AddComponent<Scene2D>();
    copy->_objectZSpacing = _objectZSpacing;
    copy->_objectFadeShader = _objectFadeShader;
    copy->_mainCamera = _mainCamera;
    copy->_imposterRenderCamera = _imposterRenderCamera;
    copy->_sceneRenderCamera = _sceneRenderCamera;
    copy->descriptions = descriptions; // the library is shared, as the state of the module is
    auto copyRoot = Host::GameObject::Create(_root ? _root->GetName() : std::string(), copyObject.get());
    if (_root) copyRoot->SetLayer(_root->GetLayer());
    copy->_root = copyRoot.get();
    // Comes last, as the new layers take _mainCamera and _root. The Impl version is called
    // directly because the static one would change the instance.
    copy->SetLayerDescriptionsImpl(layerDescriptions);
    return copy;
}

// ---- Draw order and colours ----

void Scene2D::UpdateDrawOrder() {
    if (!objects) return;
    auto n = static_cast<std::int32_t>(objects->size());
    auto count = static_cast<std::int32_t>(layers->size());
    // Each layer gets a depth range wide enough for all objects. With 3 objects, 2 layers and
    // spacing 1 the layers lie at 6 and 3, and the objects at 0, -1 and -2 within them, so the
    // ranges 6 to 4 and 3 to 1 never overlap.
    for (std::int32_t i = 0; i < count; ++i)
        (*layers)[static_cast<std::size_t>(i)]->SetZ(_objectZSpacing * static_cast<float>(n * (count - i)));
    drawOrderScratch.clear();
    for (auto& entry : *objects) drawOrderScratch.push_back(entry.object.get());
    // Stable, so objects with equal order keep the sequence in which they were added.
    std::stable_sort(drawOrderScratch.begin(), drawOrderScratch.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->order < b->order; });
    std::int32_t order = 0;
    for (SceneObject* object : drawOrderScratch) {
        // Orders are renumbered without gaps: 0, 2, 5 become 0, 1, 2.
        object->order = order;
        object->SetZ(-_objectZSpacing * static_cast<float>(order));
        ++order;
    }
}

void Scene2D::UpdateZORder(TransformNodeInstance& root, float spacing) {
    std::vector<Node*> leaves;
    CollectChildren(root, leaves);
    if (leaves.empty()) return;
    // Spreads the leaves within one object step: 4 leaves and spacing 1 give 0, -0.25, -0.5 and
    // -0.75, all short of the next object at -1.
    float step = -spacing / static_cast<float>(leaves.size());
    for (std::size_t k = 0; k < leaves.size(); ++k) leaves[k]->SetZ(step * static_cast<float>(k));
}

void Scene2D::ApplyColor(Scene2DLayer& layer, SceneObject& object) {
    // Layer and object values multiply, so either can dim the result without overwriting the
    // other.
    object.root->SetColor(layer.GetName(), Multiply(layer.color, object.color), object.saturation * layer.saturation);
}

void Scene2D::ApplyObjectColor(SceneObject& object) {
    for (auto& layer : *layers) ApplyColor(*layer, object);
}

void Scene2D::ApplyLayerColor(Scene2DLayer& layer) {
    if (!objects) return;
    for (auto& entry : *objects) ApplyColor(layer, *entry.object);
}

// ---- Camera ----

void Scene2D::PlaceCamera(Host::Vec2 p, float z) {
    if (!cameraNode) return;
    // Puts the point at offset p from the canvas centre into the centre. With width 1920, zoom 2
    // and p.x = 100 the node moves to -960 - 200 = -1160, and canvas x 1060 lands on 2120 - 1160 =
    // 960.
    cameraNode->SetXY((1 - z) * 0.5f * static_cast<float>(canvasWidth) - p.x * z,
                      (1 - z) * 0.5f * static_cast<float>(canvasHeight) - p.y * z);
    cameraNode->SetScale(z);
}

void Scene2D::SetCamera(Host::Vec2 point, float zoom) {
    // An unusable zoom leaves the camera where it was.
    if (!ValidZoom(zoom)) return;
    PlaceCamera(point, zoom);
}

void Scene2D::LerpCamera(Host::Vec2 from, float z0, Host::Vec2 to, float z1, float t) {
    if (!ValidZoom(z0) || !ValidZoom(z1)) return;
    float z;
    float s;
    // Nearly equal zooms are blended linearly, since the other branch divides by their difference.
    if (std::fabs(z0 - z1) < 0.01f) {
        z = z0 + (z1 - z0) * t;
        s = t;
    } else {
        float l0 = std::log10(z0);
        float l1 = std::log10(z1);
        // Zoom moves evenly on a logarithmic scale, so equal times multiply it by equal factors:
        // from 1 to 4, halfway is 2.
        z = std::pow(10.0f, l0 + (l1 - l0) * t);
        float c = std::pow(10.0f, l1 + (l0 - l1) * t);
        // Matches the path to the zoom, so that s times z changes linearly with z. From 1 to 4 at
        // t = 0.5, c is 2 and s = (4 - 2) / 3 = 0.67; at the ends s is exactly 0 and 1 apart from
        // rounding.
        s = (z1 - c) / (z1 - z0);
    }
    PlaceCamera(from + (to - from) * s, z);
}

// ---- Commands ----

bool Scene2D::Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) {
    resources = &assets;
    if (!layerDescriptions || !descriptions) return false;
    auto self = Weak<Scene2D>();
    // Events keep this plain pointer, so the asset source must live as long as they can run.
    AssetSource* source = &assets;
    if (auto add = std::dynamic_pointer_cast<Cmd::AddObject>(command)) {
        ScheduleCreate(timeline, add, assets);
        return true;
    }
    if (auto vars = std::dynamic_pointer_cast<Cmd::SetObjectVars>(command)) {
        timeline.AddEvent(vars->id, vars->startTime, [self, vars, source](float) {
            auto stage = self.lock();
            SceneObject* object = stage ? stage->GetObject(vars->objectID) : nullptr;
            if (!object) return;
            for (const auto& [key, value] : vars->variables) object->variables[key] = value;
            object->root->SetVariables(object->variables);
            // Building may add or show nodes, so depths and colours are applied again after it.
            BuildNode(*source, object->description, *object->root, object->variables);
            UpdateZORder(*object->root, stage->_objectZSpacing);
            stage->ApplyObjectColor(*object);
        });
        return true;
    }
    if (auto remove = std::dynamic_pointer_cast<Cmd::RemoveObject>(command)) {
        timeline.AddEvent(remove->id, remove->startTime, [self, remove](float) {
            auto stage = self.lock();
            // Removing only hides. The object and its nodes stay for a later add, until a timeline
            // start without a plan for it.
            if (SceneObject* object = stage ? stage->GetObject(remove->objectID) : nullptr) object->SetVisible(false);
        });
        return true;
    }
    return ApplyStageCommand(timeline, command, assets);
}

void Scene2D::ScheduleCreate(Timeline& timeline, const std::shared_ptr<Cmd::AddObject>& add, AssetSource& assets) {
    auto self = Weak<Scene2D>();
    AssetSource* source = &assets;
    timeline.AddEvent(add->id, add->condition, add->startTime, [self, add, source](float) {
        auto stage = self.lock();
        SceneObject* object = stage ? stage->GetObject(add->objectID) : nullptr;
        if (!object) return;
        NodeDescriptionPtr description = stage->FindDescription(add->descriptionID);
        if (!description) description = std::make_shared<MissingDescription>(add->descriptionID);
        // Compared by pointer: the same description keeps the nodes already built. A missing
        // description gets a new placeholder each time, so it always counts as changed.
        if (description != object->description) {
            object->Destroy();
            object->description = description;
        }
        object->SetVisible(true);
        object->root->ResetTransform();
        object->moveTarget = std::make_shared<Cmd::MoveObjectXY>();
        // One past the highest order, so the object goes on top. With orders 0, 1, 2, adding the
        // first again gives it 3, and the sort renumbers all to 0, 1, 2.
        object->order = static_cast<std::int32_t>(stage->objects->size());
        stage->UpdateDrawOrder();
        // Cleared before building, so the tree starts from the default children and not those of
        // an earlier run.
        object->variables.clear();
        BuildNode(*source, object->description, *object->root, object->variables);
        UpdateZORder(*object->root, stage->_objectZSpacing);
        object->color = object->baseColor = {1, 1, 1, 1};
        object->saturation = object->baseSaturation = 1;
        stage->ApplyObjectColor(*object);
        object->root->SetVariables(object->variables);
        object->clickTarget.reset();
    });
}

} // namespace Quillora::Player
