// The stage commands beyond adding, re-varying and removing objects: moves and follows, flips,
// draw order, colours, animations, clicks, camera moves, follows, shakes and tints, and the
// ad-hoc particle and video objects. Every callback looks its object up again when it runs and
// works from committed values, so replays after a jump give the same result.

#include <algorithm>

#include "host/core/GameObject.h"
#include "player/engine/Timeline.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageSpawners.h"
#include "resources/AssetCache.h"

namespace Quillora::Player {

using Scene2DNodes::AnchorNode;
namespace Cmd = Commands::Scene2D;

namespace {

// At or below this time (seconds) a command acts at once instead of over time.
constexpr float InstantTime = 0.001f;
constexpr const char* ParticleIdPrefix = "particle_";
constexpr const char* VideoIdPrefix = "video_";
constexpr float DegreesToRadians = 3.1415927f / 180;
// Second-pass orders of the timeline: object follows after every object move, camera moves to
// objects and camera follows after those, shakes last.
constexpr std::int32_t ObjectFollowOrder = 1;
constexpr std::int32_t CameraFollowOrder = 16;
constexpr std::int32_t ShakeOrder = 17;

using Callback = std::function<void(float)>;

// A callback that runs body(stage, command, t) while the stage lives.
template <class C, class F>
Callback ForStage(std::weak_ptr<Scene2D> self, std::shared_ptr<C> command, F body) {
    // The stage is held weakly, so scheduled callbacks do not keep it alive, while the command is
    // shared and lives as long as the callback. The lock keeps the stage in being until body
    // returns.
    return [self = std::move(self), command = std::move(command), body](float t) {
        if (auto stage = self.lock()) body(*stage, *command, t);
    };
}

// A callback that runs body(stage, command, object, t) while the stage lives and holds the
// command's object.
template <class C, class F>
Callback ForObject(std::weak_ptr<Scene2D> self, std::shared_ptr<C> command, F body) {
    // The object is found by ID on every run, so one that was removed makes the callback do
    // nothing, and one added again under the same ID is picked up.
    return ForStage(std::move(self), std::move(command), [body](Scene2D& stage, const C& c, float t) {
        if (SceneObject* object = stage.GetObject(c.objectID)) body(stage, c, *object, t);
    });
}

// The start point for a timed move. An object with nothing committed yet starts from a default
// MoveTarget, not from where its root stands.
Scene2D::MoveTarget Committed(const SceneObject& object) {
    if (!object.moveTarget) return {};
    return {object.moveTarget->x, object.moveTarget->y, object.moveTarget->scale};
}

// Records where the object rests without moving it; Place does the moving. An existing target is
// overwritten in place, and one is made only on the first commit.
void Commit(SceneObject& object, Scene2D::MoveTarget target) {
    if (!object.moveTarget) object.moveTarget = std::make_shared<Cmd::MoveObjectXY>();
    object.moveTarget->x = target.x;
    object.moveTarget->y = target.y;
    object.moveTarget->scale = target.scale;
}

// Changes only what is drawn. A caller that wants later moves to start from here must also call
// Commit.
void Place(SceneObject& object, Scene2D::MoveTarget target) {
    object.root->SetXY(target.x, target.y);
    object.root->SetScale(target.scale);
}

Host::Color Opaque(float r, float g, float b) { return {r, g, b, 1}; }

// Blends all four channels without clamping t, so callers clamp it first. For example, red from 1
// to 0.2 at t 0.25 gives 1 + (0.2 - 1) * 0.25 = 0.8.
Host::Color LerpColor(Host::Color from, Host::Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Calls f on every layer of the list whose name the command lists, in layer order.
template <class F>
void ForListedLayers(LayerList& layers, const std::vector<std::string>& names, F f) {
    // Walks the layers rather than the names, so a name listed twice still reaches its layer once,
    // and a name without a layer is ignored.
    for (auto& layer : layers)
        if (std::find(names.begin(), names.end(), layer->GetName()) != names.end()) f(*layer);
}

} // namespace

// ---- Move resolution ----

namespace {

// The named anchor of the target's tree, with the camera node's transform for its layer (where
// both exist): its place in canvas units is that transform's view of the anchor's world point.
struct AnchorPlace {
    // FindAnchor fills both pointers or neither, so callers need to test only layer before using
    // anchor and point.
    AnchorNode::Instance* anchor = nullptr;
    Host::GameObject* layer = nullptr;
    Host::Vec3 point{};
};

// A node that has this ID but is not an anchor counts as missing, as does a stage without a camera
// node. Each of these failures returns an empty place, on which the callers fall back to the
// root's own position.
AnchorPlace FindAnchor(ObjectRoot& root, CameraNode* cameraNode, std::string_view anchorId) {
    AnchorPlace place;
    place.anchor = dynamic_cast<AnchorNode::Instance*>(root.FindNode(anchorId));
    if (!place.anchor || !cameraNode) return {};
    place.layer = cameraNode->GetLayerTransform(place.anchor->GetLayer());
    if (!place.layer) return {};
    Host::Vec2 world = place.anchor->GetWorldPosition();
    // Going from world space into the layer's local space takes out the layer's own position and
    // scale, so the result does not shift when the camera moves that layer.
    place.point = place.layer->InverseTransformPoint({world.x, world.y, 0});
    return place;
}

} // namespace

// Turns either form of move into plain coordinates. An XY move is passed through; an ID move is
// worked out from where its target stands now, so calling this at each step tracks a moving
// target. An unknown target ID gives a default MoveTarget.
Scene2D::MoveTarget Scene2D::ResolveObjectMove(const Cmd::MoveObject& move) const {
    if (auto* xy = dynamic_cast<const Cmd::MoveObjectXY*>(&move)) return {xy->x, xy->y, xy->scale};
    auto* byId = dynamic_cast<const Cmd::MoveObjectID*>(&move);
    SceneObject* target = byId ? GetObject(byId->targetID) : nullptr;
    if (!target) return {};
    ObjectRoot& root = *target->root;
    AnchorPlace place = FindAnchor(root, cameraNode.get(), byId->anchor);
    if (!place.layer) return {root.GetX(), root.GetXY().y, root.GetScale()};
    // The anchor's scale multiplies the root's: a root at 2 with an anchor at 0.5 gives 1.
    return {place.point.x, place.point.y, root.GetScale() * place.anchor->GetScale()};
}

// The camera form of ResolveObjectMove. Positions taken from an object have half the canvas
// subtracted, so the object ends up in the middle of the view: with a canvas 1920 wide, an anchor
// at x 1200 gives 1200 - 960 = 240. XY moves already hold camera coordinates and are not shifted.
Scene2D::MoveTarget Scene2D::ResolveCameraMove(const Cmd::MoveCamera& move) const {
    if (auto* xy = dynamic_cast<const Cmd::MoveCameraXY*>(&move)) return {xy->x, xy->y, xy->scale};
    // A MoveCameraIDS is a MoveCameraID: its own scale is not read.
    auto* byId = dynamic_cast<const Cmd::MoveCameraID*>(&move);
    SceneObject* target = byId ? GetObject(byId->targetID) : nullptr;
    if (!target) return {};
    const float halfWidth = 0.5f * static_cast<float>(canvasWidth);
    const float halfHeight = 0.5f * static_cast<float>(canvasHeight);
    ObjectRoot& root = *target->root;
    AnchorPlace place = FindAnchor(root, cameraNode.get(), byId->anchor);
    if (!place.layer) return {root.GetX() - halfWidth, root.GetXY().y - halfHeight, root.GetScale()};
    // Dividing by the layer's world scale removes the camera's current zoom from the anchor's
    // scale: 1.5 over a layer at 0.5 gives 3. Without it, each step would feed the zoom back into
    // its own target. fabs drops the sign, so a mirrored scale cannot turn the camera scale
    // negative.
    return {place.point.x - halfWidth, place.point.y - halfHeight,
            std::fabs(place.anchor->GetWorldScale() / Scene2DNodes::WorldScaleX(*place.layer))};
}

// ---- Ad-hoc objects ----

SceneObject* Scene2D::AddAdHocObject(const std::string& id) {
    // A SceneObject is built on the camera node, so without one there is nothing to attach to and
    // callers must handle null.
    if (!cameraNode) return nullptr;
    if (!objects) objects.emplace();
    // No check for an existing ID is made here; the callers look the ID up first. The object sits
    // behind a unique_ptr, so the returned pointer stays good when the list grows, until the
    // object is removed.
    objects->push_back({id, std::make_unique<SceneObject>(id, *cameraNode)});
    return objects->back().object.get();
}

// Asks for the assets that the particle and video callbacks will need when they run. Other
// commands are skipped, and a kind whose spawner is not set requests nothing.
void Scene2D::CollectSpawnResources(const CommandList& commands, ResourceCollector& collector) {
    for (const auto& command : commands) {
        if (auto particles = std::dynamic_pointer_cast<Cmd::Particles>(command)) {
            if (ParticleSpawner* spawner = GetParticleSpawner())
                spawner->RequestBundle(collector, particles->path, particles->atlasPath);
        } else if (auto video = std::dynamic_pointer_cast<Cmd::Video>(command)) {
            if (VideoSpawner* spawner = GetVideoSpawner()) spawner->RequestVideo(collector, video->path);
        }
    }
}

// ---- Scheduling ----

bool Scene2D::ApplyStageCommand(Timeline& timeline, const CommandPtr& command, AssetSource& assets) {
    // Tries the command against each type in turn and only schedules work; the stage changes
    // later, when the timeline runs the callbacks. Most timed commands are a lerp that reads a
    // committed start, plus an event at the end that commits the result.
    auto self = Weak<Scene2D>();
    // The particle and video callbacks keep this raw pointer, so the asset source must outlive
    // every run of them.
    AssetSource* source = &assets;

    if (auto move = std::dynamic_pointer_cast<Cmd::MoveObject>(command)) {
        if (move->time <= InstantTime) {
            timeline.AddEvent(move->id, move->startTime,
                              ForObject(self, move, [](Scene2D& stage, const Cmd::MoveObject& c, SceneObject& o, float) {
                                  // Resolved at run time, not when scheduled, so an ID move sees
                                  // where its target is by then. Both calls are needed: Place
                                  // alone would leave the next timed move starting from the old
                                  // position.
                                  MoveTarget target = stage.ResolveObjectMove(c);
                                  Place(o, target);
                                  Commit(o, target);
                              }));
        } else {
            // Every step aims at the target of that moment, from the committed start.
            timeline.AddLerp(move->id, move->startTime, move->time, move->easing,
                             ForObject(self, move, [](Scene2D& stage, const Cmd::MoveObject& c, SceneObject& o, float t) {
                                 MoveTarget to = stage.ResolveObjectMove(c);
                                 // The committed start does not change while the lerp runs, so
                                 // each step depends only on t: from x 100 to x 300, t 0.25 gives
                                 // 150. Committing inside a step would move the start and bend the
                                 // path. t is not clamped, so an easing that goes past 1
                                 // overshoots the target.
                                 MoveTarget from = Committed(o);
                                 o.root->SetXY(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
                                 o.root->SetScale(from.scale + (to.scale - from.scale) * t);
                             }));
            // At the end time the target is resolved once more and stored as the start of the next
            // move. The object itself is not moved here.
            timeline.AddEvent({}, move->startTime + move->time,
                              ForObject(self, move, [](Scene2D& stage, const Cmd::MoveObject& c, SceneObject& o, float) {
                                  Commit(o, stage.ResolveObjectMove(c));
                              }));
        }
        return true;
    }
    if (auto follow = std::dynamic_pointer_cast<Cmd::FollowObject>(command)) {
        // Wraps the follow in an ID move so that ResolveObjectMove can serve both. It is made once
        // and shared by all steps; only its target ID and anchor are read.
        auto target = std::make_shared<Cmd::MoveObjectID>();
        target->targetID = follow->targetID;
        target->anchor = follow->anchor;
        timeline.AddLerp(follow->id, follow->startTime, follow->time,
                         ForObject(self, follow, [target](Scene2D& stage, const Cmd::FollowObject&, SceneObject& o, float) {
                             // t is ignored: the object sits on its target from the first step.
                             // Committing every step means that a later move starts from wherever
                             // the follow last put it.
                             MoveTarget to = stage.ResolveObjectMove(*target);
                             Place(o, to);
                             Commit(o, to);
                         }),
                         ObjectFollowOrder);
        return true;
    }
    if (auto flip = std::dynamic_pointer_cast<Cmd::FlipObject>(command)) {
        timeline.AddEvent(flip->id, flip->startTime,
                          ForObject(self, flip, [](Scene2D&, const Cmd::FlipObject&, SceneObject& o, float) {
                              // A toggle on the current state, so two flip commands cancel out.
                              o.root->SetFlip(!o.root->GetFlip());
                          }));
        return true;
    }
    if (auto front = std::dynamic_pointer_cast<Cmd::PushObjectFront>(command)) {
        timeline.AddEvent(front->id, front->startTime,
                          ForObject(self, front, [](Scene2D& stage, const Cmd::PushObjectFront&, SceneObject& o, float) {
                              // The object count serves as the new order, for example 5 on a stage
                              // of five. It must be set before UpdateDrawOrder, which is what puts
                              // the new order into effect.
                              o.order = static_cast<std::int32_t>(stage.objects->size());
                              stage.UpdateDrawOrder();
                          }));
        return true;
    }
    if (auto color = std::dynamic_pointer_cast<Cmd::SetObjectColor>(command)) {
        if (color->time <= InstantTime) {
            timeline.AddEvent(color->id, color->startTime,
                              ForObject(self, color, [](Scene2D& stage, const Cmd::SetObjectColor& c, SceneObject& o, float) {
                                  // The base values are the start of the next timed change, so an
                                  // instant change sets them together with the shown ones.
                                  o.color = o.baseColor = Opaque(c.r, c.g, c.b);
                                  o.saturation = o.baseSaturation = c.saturation;
                                  stage.ApplyObjectColor(o);
                              }));
        } else {
            timeline.AddLerp(color->id, color->startTime, color->time,
                             ForObject(self, color, [](Scene2D& stage, const Cmd::SetObjectColor& c, SceneObject& o, float t) {
                                 // LerpColor and the saturation sum would run past the target for
                                 // t outside 0 to 1. The base values stay fixed during the lerp:
                                 // saturation from 1 to 0 at t 0.25 is 0.75.
                                 t = std::clamp(t, 0.0f, 1.0f);
                                 o.color = LerpColor(o.baseColor, Opaque(c.r, c.g, c.b), t);
                                 o.saturation = o.baseSaturation + t * (c.saturation - o.baseSaturation);
                                 stage.ApplyObjectColor(o);
                             }));
            // Moves the base to the final colour only when the lerp's time is up, so that steps
            // before it keep their common start. The shown colour is not touched here.
            timeline.AddEvent({}, color->startTime + color->time,
                              ForObject(self, color, [](Scene2D&, const Cmd::SetObjectColor& c, SceneObject& o, float) {
                                  o.baseColor = Opaque(c.r, c.g, c.b);
                                  o.baseSaturation = c.saturation;
                              }));
        }
        return true;
    }
    if (auto transition = std::dynamic_pointer_cast<Cmd::ObjectTransition>(command)) {
        ScheduleObjectTransition(timeline, transition);
        return true;
    }
    if (auto animate = std::dynamic_pointer_cast<Cmd::AnimateObject>(command)) {
        if (animate->time <= InstantTime) {
            timeline.AddEvent(animate->id, animate->startTime,
                              ForObject(self, animate, [](Scene2D&, const Cmd::AnimateObject& c, SceneObject& o, float) {
                                  o.root->Animate(c.animation, -1); // from the start
                              }));
        } else {
            timeline.AddLerp(animate->id, animate->startTime, animate->time,
                             ForObject(self, animate, [](Scene2D&, const Cmd::AnimateObject& c, SceneObject& o, float t) {
                                 // Progress is handed to the nodes at each step, so the command's
                                 // time sets the pace, where the instant form gives a single -1.
                                 o.root->Animate(c.animation, t);
                             }));
        }
        return true;
    }
    if (auto clickable = std::dynamic_pointer_cast<Cmd::SetObjectClickable>(command)) {
        timeline.AddEvent(clickable->id, clickable->startTime,
                          ForObject(self, clickable, [](Scene2D&, const Cmd::SetObjectClickable& c, SceneObject& o, float) {
                              // Replaces any earlier click target; the value stays until another
                              // of these commands runs on the object.
                              o.clickTarget = c.nextID;
                          }));
        return true;
    }
    // The committed camera position, from which the next camera lerp starts.
    auto commitCamera = [](Scene2D& stage, MoveTarget target) {
        // Camera counterpart of Commit: it stores the position without moving the camera. The
        // lambda captures nothing and is copied into the callbacks, which run after this function
        // has returned.
        if (!stage.cameraTarget) stage.cameraTarget = std::make_shared<Cmd::MoveCameraXY>();
        stage.cameraTarget->x = target.x;
        stage.cameraTarget->y = target.y;
        stage.cameraTarget->scale = target.scale;
    };
    if (auto camera = std::dynamic_pointer_cast<Cmd::MoveCamera>(command)) {
        if (camera->time <= InstantTime) {
            timeline.AddEvent(camera->id, camera->startTime,
                              ForStage(self, camera, [commitCamera](Scene2D& stage, const Cmd::MoveCamera& c, float) {
                                  MoveTarget target = stage.ResolveCameraMove(c);
                                  // The view changes first and is then committed, as with an
                                  // instant object move; both use the one resolved target, so the
                                  // shown and the stored camera agree.
                                  stage.SetCamera({target.x, target.y}, target.scale);
                                  commitCamera(stage, target);
                              }));
        } else {
            // A move to an object has to read positions that this frame's object moves and follows
            // have already set, or it would trail a moving target by a frame. An XY move depends
            // on no object and keeps order 0.
            bool towardObject = dynamic_cast<const Cmd::MoveCameraID*>(camera.get()) != nullptr;
            timeline.AddLerp(camera->id, camera->startTime, camera->time, camera->easing,
                             ForStage(self, camera, [](Scene2D& stage, const Cmd::MoveCamera& c, float t) {
                                 // The target is worked out again at each step while the start
                                 // stays at the committed camera, so the path bends towards an
                                 // object that moves. With nothing committed, the start is a
                                 // default MoveTarget.
                                 MoveTarget to = stage.ResolveCameraMove(c);
                                 MoveTarget from;
                                 if (stage.cameraTarget)
                                     from = {stage.cameraTarget->x, stage.cameraTarget->y, stage.cameraTarget->scale};
                                 stage.LerpCamera({from.x, from.y}, from.scale, {to.x, to.y}, to.scale, t);
                             }),
                             towardObject ? CameraFollowOrder : 0);
            // Stores the end position for the next camera move, resolved at that moment so that an
            // object which moved during the lerp is taken where it now stands.
            timeline.AddEvent({}, camera->startTime + camera->time,
                              ForStage(self, camera, [commitCamera](Scene2D& stage, const Cmd::MoveCamera& c, float) {
                                  commitCamera(stage, stage.ResolveCameraMove(c));
                              }));
        }
        return true;
    }
    if (auto follow = std::dynamic_pointer_cast<Cmd::CameraFollow>(command)) {
        // The same wrapping as for object follows, with a camera move so that the target is
        // centred on the canvas.
        auto target = std::make_shared<Cmd::MoveCameraID>();
        target->targetID = follow->targetID;
        target->anchor = follow->anchor;
        timeline.AddLerp(follow->id, follow->startTime, follow->time,
                         ForStage(self, follow, [target, commitCamera](Scene2D& stage, const Cmd::CameraFollow&, float) {
                             MoveTarget to = stage.ResolveCameraMove(*target);
                             stage.SetCamera({to.x, to.y}, to.scale);
                             // Committed at each step, so a camera move after the follow starts
                             // from the last followed position.
                             commitCamera(stage, to);
                         }),
                         CameraFollowOrder);
        return true;
    }
    if (auto shake = std::dynamic_pointer_cast<Cmd::ShakeCamera>(command)) {
        timeline.AddLerp(shake->id, shake->startTime, shake->time,
                         ForStage(self, shake, [](Scene2D& stage, const Cmd::ShakeCamera& c, float t) {
                             if (!stage.cameraNode) return;
                             // New offsets are drawn at every step, and the factor 1 - t makes
                             // them fade: with an amount of 10, t 0.75 leaves at most 2.5 either
                             // way. At t 1 the offset is zero, so a finished shake leaves no
                             // displacement.
                             float dx = stage._random->Range(-c.amountX, c.amountX);
                             float dy = stage._random->Range(-c.amountY, c.amountY);
                             stage.cameraNode->Shake(c.layers, {(1 - t) * dx, (1 - t) * dy});
                         }),
                         ShakeOrder);
        return true;
    }
    if (auto tint = std::dynamic_pointer_cast<Cmd::CameraColor>(command)) {
        if (tint->time <= InstantTime) {
            timeline.AddEvent(tint->id, tint->startTime,
                              ForStage(self, tint, [](Scene2D& stage, const Cmd::CameraColor& c, float) {
                                  ForListedLayers(*stage.layers, c.layers, [&](Scene2DLayer& layer) {
                                      // Each listed layer keeps its own base, so layers that
                                      // started with different colours can be tinted together and
                                      // later blended from their own values.
                                      layer.color = layer.baseColor = Opaque(c.r, c.g, c.b);
                                      layer.saturation = layer.baseSaturation = c.saturation;
                                      stage.ApplyLayerColor(layer);
                                  });
                              }));
        } else {
            timeline.AddLerp(tint->id, tint->startTime, tint->time,
                             ForStage(self, tint, [](Scene2D& stage, const Cmd::CameraColor& c, float t) {
                                 // Clamped for the same reason as object colours. The base is only
                                 // read here, which keeps every step tied to the colour the layer
                                 // had before the tint.
                                 t = std::clamp(t, 0.0f, 1.0f);
                                 ForListedLayers(*stage.layers, c.layers, [&](Scene2DLayer& layer) {
                                     layer.color = LerpColor(layer.baseColor, Opaque(c.r, c.g, c.b), t);
                                     layer.saturation = layer.baseSaturation + t * (c.saturation - layer.baseSaturation);
                                     stage.ApplyLayerColor(layer);
                                 });
                             }));
            // Makes the finished tint the start of the next one, for the listed layers only;
            // nothing is redrawn.
            timeline.AddEvent({}, tint->startTime + tint->time,
                              ForStage(self, tint, [](Scene2D& stage, const Cmd::CameraColor& c, float) {
                                  ForListedLayers(*stage.layers, c.layers, [&](Scene2DLayer& layer) {
                                      layer.baseColor = Opaque(c.r, c.g, c.b);
                                      layer.baseSaturation = c.saturation;
                                  });
                              }));
        }
        return true;
    }
    if (auto particles = std::dynamic_pointer_cast<Cmd::Particles>(command)) {
        // A new id at every preparation: objects of an earlier one are never reused.
        std::string id = ParticleIdPrefix + Command::NewId();
        // The ID is made once while scheduling and captured, so every run of this event looks for
        // the same object.
        timeline.AddEvent(particles->id, particles->startTime,
                          ForStage(self, particles, [id, source](Scene2D& stage, const Cmd::Particles& c, float) {
                              if (stage.GetObject(id)) return; // a replay spawns no second effect
                              ParticleSpawner* spawner = GetParticleSpawner();
                              // Checked before the object is added, so a bundle that is not loaded
                              // leaves no empty object on the stage.
                              if (!spawner || !spawner->HasBundle(*source, c.path, c.atlasPath)) return;
                              SceneObject* object = stage.AddAdHocObject(id);
                              if (!object) return;
                              Host::GameObject* layer = object->root->GetOrAdd(c.layer);
                              if (!layer) return;
                              // Commands give the rotation in degrees and the placement takes
                              // radians: 90 becomes about 1.571.
                              ParticlePlacement placement{c.x, c.y, c.scale, c.rotation * DegreesToRadians};
                              if (!spawner->Spawn(*source, c.path, c.atlasPath, c.emitter, *layer, placement, id, c.layer,
                                                  *object->root))
                                  return;
                              // Set after the object has joined the list, so the count includes it
                              // and the effect is ordered like an object pushed to the front.
                              object->order = static_cast<std::int32_t>(stage.objects->size());
                              stage.UpdateDrawOrder();
                          }));
        return true;
    }
    if (auto video = std::dynamic_pointer_cast<Cmd::Video>(command)) {
        std::string id = VideoIdPrefix + Command::NewId();
        timeline.AddEvent(video->id, video->startTime,
                          ForStage(self, video, [id, source](Scene2D& stage, const Cmd::Video& c, float) {
                              // As with particles, the captured ID keeps a replay from adding a
                              // second video object.
                              if (stage.GetObject(id)) return;
                              SceneObject* object = stage.AddAdHocObject(id);
                              if (!object || !object->root->GetOrAdd(c.layer)) return;
                              // Full canvas height from the bottom edge, centred: the width comes
                              // from the video's aspect.
                              if (VideoSpawner* spawner = GetVideoSpawner()) {
                                  // Half the canvas width puts the video at the centre: 960 on a
                                  // canvas 1920 wide.
                                  float x = static_cast<float>(canvasWidth / 2);
                                  NodeDescriptionPtr description = spawner->MakeDescription(
                                      c.path, c.layer, false, x, 0, 0, static_cast<float>(canvasHeight));
                                  // The node must be built before UpdateZORder, which can only
                                  // place nodes that are already in the tree.
                                  BuildNode(*source, description, *object->root, ObjectVariables{});
                                  UpdateZORder(*object->root, stage._objectZSpacing);
                              }
                              // Outside the spawner test, so the object takes its place in the
                              // draw order even when no video node was built.
                              object->order = static_cast<std::int32_t>(stage.objects->size());
                              stage.UpdateDrawOrder();
                          }));
        return true;
    }
    // Nothing was scheduled: the command is none of the types above and is left to the caller.
    return false;
}

} // namespace Quillora::Player
