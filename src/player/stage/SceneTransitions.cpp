/*
 * Turns each transition command into timeline callbacks that capture the stage, drive an overlay
 * over it and hand the capture back. Apply picks the effect by the command's type: ScheduleOn
 * serves colour, mask and blend, ScheduleShader the named shaders. A mask without its texture or a
 * shader that is not found ends up as a blend. Captures come from a pool and are listed in
 * pendingTargets, which all commands share; ReleaseRT hands back only what is still listed, so a
 * timeline start can empty the list while older callbacks still hold their references.
 */
#include "player/stage/SceneTransitions.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Texture.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/stage/Scene2D.h"
#include "player/stage/SceneTransitionOverlay.h"
#include "player/stage/TempRenderTexture.h"
#include "resources/AssetCache.h"
#include "resources/TextureLoader.h"

namespace Quillora::Player {

namespace ST = Commands::SceneTransition;

// What one transition command keeps between its callbacks.
struct SceneTransitions::Captures {
    Host::RenderTargetPtr rt;   // the frozen start image
    Host::RenderTargetPtr next; // the live stage of the current frame (shader transitions)
};

namespace {

SceneTransitionOverlay* MakeOverlay(Host::GameObject* root, const char* name, const char* shader) {
    auto object = Host::GameObject::Create(name, root);
    object->SetLayer(SceneTransitions::OverlayRenderLayer);
    object->SetActive(false);
    auto* overlay = object->AddComponent<SceneTransitionOverlay>();
    overlay->_shader = Host::Shader::Find(shader);
    // The object is already inactive and the shader not yet set when the component is added, so
    // the material is made by this explicit call and not left to Awake.
    overlay->EnsureMaterial();
    return overlay;
}

} // namespace

SceneTransitions* SceneTransitions::Create(Host::GameObject* parent, Scene2D* stage, float cameraDepth) {
    auto object = Host::GameObject::Create("SceneTransitions", parent);
    auto root = Host::GameObject::Create("TransitionsRoot", object.get());
    root->SetLayer(OverlayRenderLayer);
    auto cameraObject = Host::GameObject::Create("TransitionCamera", object.get());
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    // An orthographic size of 1 shows y from -1 to 1, the height of the overlay's 2 x 2 quad. From
    // z = -10 the quad at z = 0 lies well inside the clip range of 0.3 to 100.
    camera->SetOrthographicSize(1);
    camera->SetCullingMask(1u << OverlayRenderLayer);
    // Clearing nothing keeps the picture the stage's camera has already drawn, which must show
    // through the overlay as the transition goes on.
    camera->SetClearFlags(Host::CameraClearFlags::Nothing);
    camera->SetClipPlanes(0.3f, 100);
    camera->SetDepth(cameraDepth + 1);
    auto* module = object->AddComponent<SceneTransitions>();
    module->_scene2D = stage;
    module->_root = root.get();
    module->overlayCamera = camera;
    namespace T = Host::TransitionShaders;
    module->_fadeTransition = MakeOverlay(root.get(), "FadeTransition", T::OverlayFade);
    module->_maskTransition = MakeOverlay(root.get(), "MaskTransition", T::OverlayMask);
    module->_blendTransition = MakeOverlay(root.get(), "BlendTransition", T::OverlayBlend);
    module->_shaderTransition = MakeOverlay(root.get(), "ShaderTransition", T::OverlayBlend);
    return module;
}

void SceneTransitions::OnEnable() { Engine::RegisterModule(Weak<SceneTransitions>().lock(), false, 0); }
void SceneTransitions::OnDisable() { Engine::UnregisterModule(this); }

void SceneTransitions::SetActive(bool active) {
    if (auto* object = GetGameObject()) object->SetActive(active);
}

void SceneTransitions::CollectResources(const CommandList& commands, ResourceCollector& collector) {
    // Only a mask needs an asset loaded ahead. The key must be the same one Apply asks for, or
    // Apply would find no texture and fall back to a blend.
    for (const auto& command : commands)
        if (auto mask = std::dynamic_pointer_cast<ST::Mask>(command)) collector.Add<TextureLoader>({mask->maskTexture});
}

void SceneTransitions::OnTimelineStart(Timeline&, const CommandList&, AssetSource&) {
    if (_root)
        for (const auto& child : _root->GetChildren()) child->SetActive(false);
    // Captures of a run that was cut short never reach their End callback, so they are handed back
    // here.
    for (const auto& target : pendingTargets) TempRenderTexture::Release(target);
    pendingTargets.clear();
}

Host::RenderTargetPtr SceneTransitions::RenderToTexture() {
    Host::RenderTargetPtr rt = TempRenderTexture::Get(Host::Screen::Width(), Host::Screen::Height(), true, false, false);
    // Listed before it is drawn, so that a timeline start or ReleaseRT can hand it back; without a
    // stage it is returned undrawn.
    pendingTargets.push_back(rt);
    if (_scene2D) _scene2D->RenderTo(rt.get());
    return rt;
}

void SceneTransitions::ReleaseRT(Host::RenderTargetPtr& target) {
    if (!target) return;
    auto it = std::find(pendingTargets.begin(), pendingTargets.end(), target);
    // A timeline start may have handed it back already: it goes back to the pool only once.
    if (it != pendingTargets.end()) {
        pendingTargets.erase(it);
        TempRenderTexture::Release(target);
    }
    target.reset();
}

bool SceneTransitions::Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) {
    if (auto fade = std::dynamic_pointer_cast<ST::Fade>(command)) {
        Host::Vec4 colour{fade->r, fade->g, fade->b, 1};
        // The raw this is used only inside the begin callback, which ScheduleOn runs after locking
        // its weak reference to the module.
        ScheduleOn(timeline, *fade, _fadeTransition, [this, colour](Captures&) { _fadeTransition->SetVector("Color", colour); });
        return true;
    }
    if (auto mask = std::dynamic_pointer_cast<ST::Mask>(command)) {
        Host::TexturePtr texture = assets.Get<Host::TexturePtr>({mask->maskTexture});
        if (!texture) {
            ScheduleBlend(timeline, *mask); // no mask: a cross-fade of the same time and easing
        } else {
            float soft = mask->soft;
            ScheduleOn(timeline, *mask, _maskTransition, [this, texture, soft](Captures&) {
                _maskTransition->SetTexture("Mask", texture);
                _maskTransition->SetFloat("Soft", soft);
            });
        }
        return true;
    }
    if (auto blend = std::dynamic_pointer_cast<ST::Blend>(command)) {
        ScheduleBlend(timeline, *blend);
        return true;
    }
    if (auto shader = std::dynamic_pointer_cast<ST::Shader>(command)) {
        ScheduleShader(timeline, *shader, shader->name);
        return true;
    }
    if (auto curl = std::dynamic_pointer_cast<ST::PageCurl>(command)) {
        ScheduleShader(timeline, *curl, PageCurlShader);
        return true;
    }
    if (auto drop = std::dynamic_pointer_cast<ST::WaterDrop>(command)) {
        ScheduleShader(timeline, *drop, WaterDropShader);
        return true;
    }
    if (auto zoom = std::dynamic_pointer_cast<ST::Zoom>(command)) {
        ScheduleShader(timeline, *zoom, ZoomShader);
        return true;
    }
    return false;
}

// Begin (capture, show), the progress lerp and End (hide, release) of the colour, mask and blend
// overlays.
void SceneTransitions::ScheduleOn(Timeline& timeline, const ST::TransitionCommand& command,
                                  SceneTransitionOverlay* overlay, std::function<void(Captures&)> begin) {
    if (!overlay) return;
    // The timeline may outlive the module, so the callbacks hold it weakly and return when it is
    // gone; the overlay pointer is touched only after that check.
    auto self = Weak<SceneTransitions>();
    // One set of captures is shared by the Begin and End callbacks of this command, so End
    // releases just what Begin took. With startTime 2 and time 0.5, Begin runs at 2 and End at
    // 2.5.
    auto captures = std::make_shared<Captures>();
    timeline.AddEvent({}, command.startTime, [self, overlay, captures, begin](float) {
        auto module = self.lock();
        if (!module) return;
        // A replay before the end: the earlier capture goes back first.
        module->ReleaseRT(captures->rt);
        captures->rt = module->RenderToTexture();
        overlay->SetMainTexture(captures->rt);
        begin(*captures);
        overlay->SetVisible(true);
    });
    timeline.AddLerp(command.id, command.startTime, command.time, command.easing, [self, overlay](float t) {
        if (self.lock()) overlay->SetProgress(t);
    });
    timeline.AddEvent({}, command.startTime + command.time, [self, overlay, captures](float) {
        auto module = self.lock();
        if (!module) return;
        overlay->SetVisible(false);
        // The material lets go of the target before the pool gets it back, as the pool may hand
        // the same target out for another capture.
        overlay->SetMainTexture(nullptr);
        module->ReleaseRT(captures->rt);
    });
}

void SceneTransitions::ScheduleBlend(Timeline& timeline, const ST::TransitionCommand& command) {
    ScheduleOn(timeline, command, _blendTransition, [](Captures&) {});
}

void SceneTransitions::ScheduleShader(Timeline& timeline, const ST::TransitionCommand& command,
                                      const std::string& shaderName) {
    if (!shaderCache) shaderCache.emplace();
    auto cached = shaderCache->find(shaderName);
    // Only the host's registry is searched; a miss is remembered too.
    if (cached == shaderCache->end()) cached = shaderCache->emplace(shaderName, Host::Shader::Find(shaderName)).first;
    Host::ShaderPtr shader = cached->second;
    if (!shader || !_shaderTransition) {
        ScheduleBlend(timeline, command);
        return;
    }
    auto self = Weak<SceneTransitions>();
    auto captures = std::make_shared<Captures>();
    SceneTransitionOverlay* overlay = _shaderTransition;
    timeline.AddEvent({}, command.startTime, [self, overlay, captures, shader](float) {
        auto module = self.lock();
        if (!module) return;
        // Comes first because it settles which property the progress goes to and, for a new
        // shader, whether it has a next-image texture, which the lerp below asks through
        // NeedsNextFrame.
        overlay->SetShader(shader, ShaderProgressProperty);
        module->ReleaseRT(captures->rt);
        captures->rt = module->RenderToTexture();
        overlay->SetMainTexture(captures->rt);
        overlay->SetVisible(true);
    });
    timeline.AddLerp(command.id, command.startTime, command.time, command.easing, [self, overlay, captures](float t) {
        auto module = self.lock();
        if (!module) return;
        // A shader that reads the live stage needs a fresh capture at each step, as the stage goes
        // on changing during the transition; other shaders keep to the one start image.
        if (overlay->NeedsNextFrame()) {
            // The frame's capture replaces the last one; handing that back first lets the pool
            // give the same target again, so playing makes no new target after the first.
            module->ReleaseRT(captures->next);
            captures->next = module->RenderToTexture();
            overlay->SetNextTexture(captures->next);
        }
        overlay->SetProgress(t);
    });
    timeline.AddEvent({}, command.startTime + command.time, [self, overlay, captures](float) {
        auto module = self.lock();
        if (!module) return;
        overlay->SetVisible(false);
        overlay->SetMainTexture(nullptr);
        overlay->SetNextTexture(nullptr);
        module->ReleaseRT(captures->rt);
        // Still empty if the shader never asked for the live stage or the lerp never ran;
        // ReleaseRT then does nothing.
        module->ReleaseRT(captures->next);
    });
}

} // namespace Quillora::Player
