// Object transitions: an object shown or hidden over a time, either by animating its root's
// transition scale or offset (flip, pop from an edge) or through an imposter drawn with a
// transition material (fade, blur, wipe).

#include <cmath>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/Shader.h"
#include "player/engine/Timeline.h"
#include "player/stage/ObjectImposter.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player {

namespace Cmd = Commands::Scene2D;
using TransitionType = Cmd::ObjectTransition::Type;

namespace {

// Strictly below this time (seconds) a transition acts at once.
constexpr float InstantTransitionTime = 0.001f;
constexpr const char* BlurShader = "ObjectTransition/Blur";
constexpr const char* WipeShader = "ObjectTransition/Wipe";
constexpr const char* WipeDirection = "_direction";

using TransformEffect = void (*)(Scene2D& stage, SceneObject& object, float p);

// Moves the object by d x (o + its size in canvas units).
void PopObject(Scene2D& stage, SceneObject& object, Host::Vec2 d, Host::Vec2 o) {
    // The size has to come from the bounds, since the distance to move depends on how large the
    // object is drawn.
    Bounds bounds = NoBounds;
    if (!object.root->GetBounds(bounds)) bounds = NoBounds;
    Host::Vec3 size = bounds.Size();
    float orthographic = stage._mainCamera ? stage._mainCamera->GetOrthographicSize() : 0;
    // The orthographic size is half the view height in world units: a canvas 1080 high with size 5
    // gives 1080 / 10 = 108.
    float k = static_cast<float>(Scene2D::CanvasHeight()) / (2 * orthographic); // canvas units per world unit
    object.root->SetTransitionOffset(d.x * (o.x + k * size.x), d.y * (o.y + k * size.y));
}

void FlipEffect(Scene2D&, SceneObject& object, float p) { object.root->FlipTransitionStep(p); }
// At p = 0 the object sits its full height below its place, at p = 0.25 three quarters of it, and
// at p = 1 the offset is 0.
void PopBottomEffect(Scene2D& stage, SceneObject& object, float p) { PopObject(stage, object, {0, p - 1}, {0, 0}); }
void PopLeftEffect(Scene2D& stage, SceneObject& object, float p) {
    // Root x plus the object's width is the full distance to the left: x = 300 and a width of 200
    // start at -500.
    PopObject(stage, object, {p - 1, 0}, {object.root->GetX(), 0});
}
void PopRightEffect(Scene2D& stage, SceneObject& object, float p) {
    // The mirror of the left case: the distance is what remains from the root's x to the right
    // canvas edge, plus the width.
    PopObject(stage, object, {1 - p, 0}, {static_cast<float>(Scene2D::CanvasWidth()) - object.root->GetX(), 0});
}

TransformEffect TransformEffectOf(TransitionType type) {
    switch (type) {
    case TransitionType::Flip: return FlipEffect;
    case TransitionType::PopBottom: return PopBottomEffect;
    case TransitionType::PopLeft: return PopLeftEffect;
    case TransitionType::PopRight: return PopRightEffect;
    // Null sends the caller on to the imposter route.
    default: return nullptr;
    }
}

} // namespace

std::shared_ptr<Host::Shader> Scene2D::FindShader(const std::string& name) {
    // Whatever Find returns is cached, null included, so a name is looked up once per stage.
    if (!shaderCache) shaderCache.emplace();
    auto it = shaderCache->find(name);
    if (it == shaderCache->end()) it = shaderCache->emplace(name, Host::Shader::Find(name)).first;
    return it->second;
}

// Puts the transition on the timeline by one of three routes: a plain visibility switch when the
// time is too short, a root animation for flip and pops, or an imposter for the rest. Nothing on
// the stage changes here; the callbacks do that when the timeline runs them.
void Scene2D::ScheduleObjectTransition(Timeline& timeline, const std::shared_ptr<Cmd::ObjectTransition>& command) {
    // Callbacks hold the stage weakly and find the object by id on each run, so a stage or object
    // that is gone by then turns them into no-ops.
    auto self = Weak<Scene2D>();
    auto withObject = [self, command](auto body) {
        return [self, command, body](float t) {
            auto stage = self.lock();
            if (!stage) return;
            if (SceneObject* object = stage->GetObject(command->objectID)) body(*stage, *object, t);
        };
    };
    const bool out = command->outTransition;
    if (command->time < InstantTransitionTime) {
        timeline.AddEvent(command->id, command->startTime,
                          withObject([out](Scene2D&, SceneObject& o, float) { o.SetVisible(!out); }));
        return;
    }
    const float end = command->startTime + command->time;

    if (TransformEffect effect = TransformEffectOf(command->type)) {
        timeline.AddEvent(command->id, command->startTime, withObject([](Scene2D&, SceneObject& o, float) { o.SetVisible(true); }));
        // Hiding plays the same effect backwards: t = 0.25 becomes p = 0.75.
        timeline.AddLerp(command->id, command->startTime, command->time,
                         withObject([effect, out](Scene2D& stage, SceneObject& o, float t) { effect(stage, o, out ? 1 - t : t); }));
        // Showing needs no end event, as the effect at p = 1 leaves the object in its normal
        // place.
        if (out)
            timeline.AddEvent(command->id, end, withObject([](Scene2D&, SceneObject& o, float) { o.SetVisible(false); }));
        return;
    }

    // The material is made once here and shared by every run of the callbacks.
    auto createMaterial = [this](const char* shaderName) -> Host::MaterialPtr {
        std::shared_ptr<Host::Shader> shader = FindShader(shaderName);
        // A shader that is not found gives no material, and the fade material further down takes
        // its place.
        if (!shader) return nullptr;
        Host::MaterialPtr material = Host::Material::Create(shader);
        material->SetName(shaderName);
        return material;
    };
    Host::MaterialPtr material;
    switch (command->type) {
    case TransitionType::Blur: material = createMaterial(BlurShader); break;
    case TransitionType::WipeBottom:
    case TransitionType::WipeLeft:
    case TransitionType::WipeRight:
        material = createMaterial(WipeShader);
        if (material) {
            Host::Vec4 direction = command->type == TransitionType::WipeBottom ? Host::Vec4{0, 1, 0, 0}
                                   : command->type == TransitionType::WipeLeft ? Host::Vec4{1, 0, 0, 0}
                                                                               : Host::Vec4{-1, 0, 0, 0};
            // The three wipes share one shader and differ only in this vector.
            material->SetVector(WipeDirection, direction);
        }
        break;
    default: break; // Fade, and the values that never should reach the stage
    }
    // Serves fade as well as a blur or wipe without its shader. With no fade shader either, the
    // material stays null and the imposter empty, so the object is just hidden for the duration.
    if (!material && _objectFadeShader) material = Host::Material::Create(_objectFadeShader);

    timeline.AddEvent(command->id, command->startTime,
                      withObject([material, command](Scene2D& stage, SceneObject& o, float) {
                          // An imposter left from an earlier transition returns its targets before
                          // the new one asks for more.
                          o.DestroyImposter();
                          o.SetVisible(true); // the capture needs the object shown
                          o.imposter = std::make_shared<ObjectImposter>(command->objectID, o, material,
                                                                        stage._imposterRenderCamera);
                          // From here the quads stand in for the object; leaving it visible would
                          // draw both.
                          o.SetVisible(false);
                      }));
    timeline.AddLerp(command->id, command->startTime, command->time, withObject([out](Scene2D&, SceneObject& o, float t) {
                         if (o.imposter) o.imposter->SetProgress(out ? 1 - t : t);
                     }));
    timeline.AddEvent(command->id, end, withObject([out](Scene2D&, SceneObject& o, float) {
                          // The imposter may have been dropped meanwhile, as a timeline start
                          // does; visibility is then left alone.
                          if (!o.imposter) return;
                          o.DestroyImposter();
                          // After a hiding transition the object is already hidden by the start
                          // event.
                          if (!out) o.SetVisible(true);
                      }));
}

} // namespace Quillora::Player
