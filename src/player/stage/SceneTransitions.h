#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/render/RenderTarget.h"
#include "host/render/Shader.h"
#include "player/engine/EngineModule.h"
#include "player/story/StageCommands.h"

namespace Host {
class Camera;
class GameObject;
} // namespace Host

namespace Quillora::Player {

class Scene2D;
class SceneTransitionOverlay;

// Full-screen transitions between two states of the stage: the stage is captured at the
// transition's start and shown on an overlay whose material moves from that frozen image to the
// live stage (through a colour, a mask, a cross-fade or a named transition shader) while the
// commands at the same time change the stage behind it.
class SceneTransitions : public Host::Component, public EngineModule {
public:
    // The render layer of the overlays: the stage's cameras do not see it, so captures never
    // hold an overlay.
    static constexpr int OverlayRenderLayer = 10;
    static constexpr const char* PageCurlShader = "GL-Transitions/InvertedPageCurl";
    static constexpr const char* WaterDropShader = "GL-Transitions/WaterDrop";
    static constexpr const char* ZoomShader = "GL-Transitions/SimpleZoom";
    static constexpr const char* ShaderProgressProperty = "progress";

    // ---- Scene settings ----
    Scene2D* _scene2D = nullptr;
    Host::GameObject* _root = nullptr;
    SceneTransitionOverlay* _fadeTransition = nullptr;
    SceneTransitionOverlay* _maskTransition = nullptr;
    SceneTransitionOverlay* _blendTransition = nullptr;
    SceneTransitionOverlay* _shaderTransition = nullptr;

    // Sets the module up under parent: the four overlays with their shaders under _root, and the
    // camera that draws them over everything the stage's camera draws (depth above cameraDepth).
    static SceneTransitions* Create(Host::GameObject* parent, Scene2D* stage, float cameraDepth);

    // ---- EngineModule ----
    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline&, float) override {}

    // Captures taken and not yet released.
    const std::vector<Host::RenderTargetPtr>& PendingTargets() const { return pendingTargets; }
    Host::Camera* OverlayCamera() const { return overlayCamera; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Captures;
    void ScheduleOn(Timeline& timeline, const Commands::SceneTransition::TransitionCommand& command,
                    SceneTransitionOverlay* overlay, std::function<void(Captures&)> begin);
    void ScheduleBlend(Timeline& timeline, const Commands::SceneTransition::TransitionCommand& command);
    void ScheduleShader(Timeline& timeline, const Commands::SceneTransition::TransitionCommand& command,
                        const std::string& shaderName);
    // The stage rendered into a new temporary target, kept in pendingTargets.
    Host::RenderTargetPtr RenderToTexture();
    // Hands the target back once (only while it is pending) and clears the reference.
    void ReleaseRT(Host::RenderTargetPtr& target);

    std::optional<std::map<std::string, Host::ShaderPtr, std::less<>>> shaderCache;
    std::vector<Host::RenderTargetPtr> pendingTargets;
    Host::Camera* overlayCamera = nullptr;
};

} // namespace Quillora::Player
