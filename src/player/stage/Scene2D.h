#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Random.h"
#include "player/engine/EngineModule.h"
#include "player/story/Scene2DData.h"
#include "player/story/StageCommands.h"
#include "player/stage/CameraNode.h"
#include "player/stage/NodeFactory.h"
#include "player/stage/SceneObject.h"

namespace Host {
class Camera;
class GameObject;
class Shader;
} // namespace Host

namespace Quillora::Player {

// Stands in for a description the library lacks: carries only its id. No factory serves it, so
// an object built from it shows nothing.
struct MissingDescription : NodeDescription {
    explicit MissingDescription(std::string missingId) { id = std::move(missingId); }
};

using LayerDescriptionList = std::vector<std::shared_ptr<LayerDescription>>;
using DescriptionLibrary = std::map<std::string, NodeDescriptionPtr, std::less<>>;

// The stage's module state: its description library (the very map, not a copy).
struct Scene2DState : ModuleState {
    std::shared_ptr<DescriptionLibrary> descriptions;
};

// What one block does with one object: its description, its variables after the block's
// SetObjectVars, the ids of every node it can show and those SetObjectVars commands.
struct ObjectPlan {
    NodeDescriptionPtr description;
    ObjectVariables variables;
    Scene2DNodes::UsedIds usedIds;
    std::vector<std::shared_ptr<Commands::Scene2D::SetObjectVars>> variableCommands;
};
using ObjectPlans = std::vector<std::pair<std::string, ObjectPlan>>; // in planning order

// The 2D stage: the engine module that owns the canvas, the named layers, the camera, the library
// of node descriptions and the scene objects of the playing chapter. The first stage constructed
// is the one the static operations act on.
//
// Depth: whatever must appear in front gets the smaller z. Layer i of L is at
// _objectZSpacing x n x (L - i) for n objects; objects at -_objectZSpacing x order; the leaves of
// one object spread over one spacing.
class Scene2D : public Host::Component,
                public EngineModule,
                public InputModule,
                public StatefulModule,
                public RenderTargetModule,
                public InstantiableModule {
public:
    struct ObjectEntry {
        std::string id;
        std::unique_ptr<SceneObject> object;
    };
    using ObjectMap = std::vector<ObjectEntry>; // in insertion order

    // ---- Scene settings (set up with the stage's scene) ----
    Host::GameObject* _root = nullptr; // parent of every layer root; layers take its render layer
    float _objectZSpacing = 1;
    std::shared_ptr<Host::Shader> _objectFadeShader;
    Host::Camera* _mainCamera = nullptr; // orthographic: scales the layers, converts taps
    Host::Camera* _imposterRenderCamera = nullptr;
    Host::Camera* _sceneRenderCamera = nullptr; // rendered into a target by RenderTo
    Host::Random* _random = &Host::Random::Shared(); // the camera shake's offsets

    Scene2D();
    ~Scene2D() override;

    static Scene2D* Instance();

    // ---- Scene data (the application installs it in this order before a chapter plays) ----
    static void SetCanvasSize(std::int32_t width, std::int32_t height);
    static std::int32_t CanvasWidth() { return canvasWidth; }
    static std::int32_t CanvasHeight() { return canvasHeight; }
    static void SetLayerDescriptions(const std::optional<LayerDescriptionList>& layers);
    static void SetDescriptions(const std::optional<NodeDescriptionList>& descriptions,
                                std::function<void()> onDone);
    // Installs a chapter's scene data: canvas, layers, descriptions.
    static void Install(const Drama::Scene2DData& data);

    // ---- Helpers of the node types ----
    static Host::Vec2 ScreenToWorld(Host::Vec2 point);
    // The colour pulled toward its luma: L + (c - L) x s per channel, alpha (a - 1) x s + 1.
    static Host::Color Desaturate(Host::Color color, float saturation);

    // ---- Factory registry (keyed by the exact type of a description) ----
    template <class T>
    static void RegisterFactory(NodeFactory* factory) {
        RegisterFactory(std::type_index(typeid(T)), factory);
    }
    template <class T>
    static void UnregisterFactory(NodeFactory* factory) {
        UnregisterFactory(std::type_index(typeid(T)), factory);
    }
    static NodeFactory* GetFactory(const NodeDescription& description);

    // ---- EngineModule ----
    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float dt) override;
    void UpdateModule(float dt);
    // ---- InputModule ----
    bool IsBlockingInput() override { return false; }
    bool OnInput(int x, int y, int width, int height) override;
    // ---- StatefulModule ----
    std::shared_ptr<ModuleState> GetState() override;
    void SetState(const std::shared_ptr<ModuleState>& state) override;
    // ---- RenderTargetModule ----
    int GetCameraDepth() override;
    void RenderTo(Host::RenderTarget* target) override;
    void SetVisible(bool visible) override { SetActive(visible); }
    // ---- InstantiableModule ----
    EngineModule* Instantiate(Host::GameObject* parent) override;

    // ---- Operations of the command callbacks ----
    SceneObject* GetObject(std::string_view objectID) const;
    NodeDescriptionPtr FindDescription(std::string_view id) const;
    std::optional<ObjectPlans> PrepareObjects(const CommandList& commands, ResourceCollector* collector);
    static void PreloadNode(ResourceCollector* collector, Scene2DNodes::UsedIds* usedIds,
                            const NodeDescriptionPtr& description, const ObjectVariables& variables);
    static void BuildNode(AssetSource& assets, const NodeDescriptionPtr& description,
                          Scene2DNodes::TransformNodeInstance& parent, const ObjectVariables& variables);
    void UpdateDrawOrder();
    static void UpdateZORder(Scene2DNodes::TransformNodeInstance& root, float spacing);
    void ApplyColor(Scene2DLayer& layer, SceneObject& object);
    void ApplyObjectColor(SceneObject& object);
    void ApplyLayerColor(Scene2DLayer& layer);
    void SetCamera(Host::Vec2 point, float zoom);
    void LerpCamera(Host::Vec2 from, float fromZoom, Host::Vec2 to, float toZoom, float t);
    void Relayout();
    // Where a move goes: x, y and scale of the object (or, for the camera, its offset from the
    // canvas centre and zoom), resolved again whenever asked so it follows a moving target.
    struct MoveTarget {
        float x = 0;
        float y = 0;
        float scale = 1;
    };
    MoveTarget ResolveObjectMove(const Commands::Scene2D::MoveObject& move) const;
    MoveTarget ResolveCameraMove(const Commands::Scene2D::MoveCamera& move) const;
    // The shader of that name, looked up once for the stage's life (a miss too).
    std::shared_ptr<Host::Shader> FindShader(const std::string& name);
    // ---- Live description update (LiveUpdate.cpp) ----
    // Brings the objects in line with a newly installed library: moves and rescales in place,
    // rebuilds of the objects whose descriptions changed otherwise once their assets are loaded
    // (the engine paused meanwhile when it was running); onFinish runs when done.
    void LiveUpdateDescriptions(std::function<void()> onFinish);
    // Applies a change of transform, variant and anchor descriptions to node in place; false
    // when the change needs a rebuild (changes made so far stay).
    static bool PartialUpdate(Node* node, const NodeDescriptionPtr& oldDescription,
                              const NodeDescriptionPtr& newDescription);
    // Whether two records are of one type with equal fields, deeply.
    static bool IsEqual(const NodeDescriptionPtr& a, const NodeDescriptionPtr& b);
    // The asset source of the latest Apply.
    AssetSource* GetResources() const { return resources; }

    // ---- Inspection ----
    const std::optional<ObjectMap>& Objects() const { return objects; }
    const LayerList& Layers() const { return *layers; }
    CameraNode* GetCameraNode() const { return cameraNode.get(); }
    const std::shared_ptr<DescriptionLibrary>& Descriptions() const { return descriptions; }
    const Commands::Scene2D::MoveCameraXY* CameraTarget() const { return cameraTarget.get(); }
    bool HasObjects() const { return objects && !objects->empty(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void RegisterFactory(std::type_index type, NodeFactory* factory);
    static void UnregisterFactory(std::type_index type, NodeFactory* factory);

    void SetLayerDescriptionsImpl(const std::optional<LayerDescriptionList>& layerList);
    void SetDescriptionsImpl(const std::optional<NodeDescriptionList>& list, std::function<void()> onDone);
    // Destroys an object that leaves the stage and takes its root out of the camera node.
    void DropObject(SceneObject& object);
    void ScheduleCreate(Timeline& timeline, const std::shared_ptr<Commands::Scene2D::AddObject>& command,
                        AssetSource& assets);
    // The stage commands beyond the three object commands (in StageCommands.cpp) and the object
    // transitions (ObjectTransitions.cpp); false for a command of another kind.
    bool ApplyStageCommand(Timeline& timeline, const CommandPtr& command, AssetSource& assets);
    void ScheduleObjectTransition(Timeline& timeline, const std::shared_ptr<Commands::Scene2D::ObjectTransition>& command);
    SceneObject* AddAdHocObject(const std::string& id);
    // Requests the particle bundles and videos of the block's spawn commands.
    void CollectSpawnResources(const CommandList& commands, ResourceCollector& collector);
    // Camera node placement for offset p and zoom z.
    void PlaceCamera(Host::Vec2 p, float zoom);

    static inline Scene2D* instance = nullptr;
    static inline std::int32_t canvasWidth = 0;
    static inline std::int32_t canvasHeight = 0;

    std::optional<ObjectMap> objects;
    std::shared_ptr<Commands::Scene2D::MoveCameraXY> cameraTarget;
    std::shared_ptr<DescriptionLibrary> descriptions;
    std::shared_ptr<LayerList> layers = std::make_shared<LayerList>();
    std::optional<LayerDescriptionList> layerDescriptions;
    std::int32_t lastScreenWidth = 0;
    std::int32_t lastScreenHeight = 0;
    std::shared_ptr<CameraNode> cameraNode;
    AssetSource* resources = nullptr;
    std::vector<SceneObject*> drawOrderScratch;
    std::optional<std::map<std::string, std::shared_ptr<Host::Shader>, std::less<>>> shaderCache;
};

} // namespace Quillora::Player
