#pragma once

#include <memory>

#include "host/core/Math.h"

namespace Host {
class Camera;
class GameObject;
} // namespace Host

namespace Quillora::Player {

class Scene2D;
class SceneTransitions;
namespace Scene2DNodes {
class TransformNode;
class ImageNode;
class ImageScrollNode;
class SequenceNode;
class TextNode;
class AnchorNode;
class AnimationNode;
class VariantsNode;
class ParticlesNode;
class ParticleCommandSpawner;
class VideoNode;
namespace Legacy {
class BreathNode;
class CameraAlphaNode;
class DragonbonesTagsNode;
} // namespace Legacy
class DragonbonesNode;
class DragonbonesAnchorNode;
class DragonbonesSkinNode;
class DragonbonesVariantsNode;
class SpineNode;
class SpineSkinNode;
} // namespace Scene2DNodes

// The stage's scene, set up in code: the stage object with its module and node-type components,
// the root of the layers, and the cameras that look at them.
struct StageScene {
    // The render layer of everything the stage draws.
    static constexpr int RenderLayer = 8;
    // The render layer an object moves into while the imposter camera captures it.
    static constexpr int ImposterRenderLayer = 9;
    // The only layer the hit-test camera draws: a node moves there for one pixel's render.
    static constexpr int HitTestRenderLayer = 30;
    // Half the view height in world units (the stage camera's orthographic size).
    static constexpr float OrthographicSize = 5;
    // Where the cameras stand, in front of every layer (smaller z is nearer).
    static constexpr float CameraZ = -100;
    // What shows where no layer draws.
    static constexpr Host::Color BackgroundColor{0.08f, 0.09f, 0.12f, 1};

    std::shared_ptr<Host::GameObject> object; // owns everything below
    Scene2D* stage = nullptr;
    Host::GameObject* root = nullptr;
    Host::Camera* mainCamera = nullptr;
    Host::Camera* sceneRenderCamera = nullptr;
    Host::Camera* imposterRenderCamera = nullptr;
    Host::Camera* hitTestCamera = nullptr; // renders on request, clears to transparent
    Scene2DNodes::TransformNode* transformNodes = nullptr;
    Scene2DNodes::ImageNode* imageNodes = nullptr;
    Scene2DNodes::SequenceNode* sequenceNodes = nullptr;
    Scene2DNodes::ImageScrollNode* imageScrollNodes = nullptr;
    Scene2DNodes::TextNode* textNodes = nullptr;
    Scene2DNodes::Legacy::BreathNode* breathNodes = nullptr;
    Scene2DNodes::Legacy::CameraAlphaNode* cameraAlphaNodes = nullptr;
    Scene2DNodes::Legacy::DragonbonesTagsNode* dragonbonesTagsNodes = nullptr;
    SceneTransitions* transitions = nullptr;
    Scene2DNodes::AnchorNode* anchorNodes = nullptr;
    Scene2DNodes::AnimationNode* animationNodes = nullptr;
    Scene2DNodes::VariantsNode* variantsNodes = nullptr;
    Scene2DNodes::ParticlesNode* particlesNodes = nullptr;
    Scene2DNodes::ParticleCommandSpawner* particleSpawner = nullptr;
    Scene2DNodes::DragonbonesNode* dragonbonesNodes = nullptr;
    Scene2DNodes::DragonbonesAnchorNode* dragonbonesAnchorNodes = nullptr;
    Scene2DNodes::DragonbonesSkinNode* dragonbonesSkinNodes = nullptr;
    Scene2DNodes::DragonbonesVariantsNode* dragonbonesVariantsNodes = nullptr;
    Scene2DNodes::SpineNode* spineNodes = nullptr;
    Scene2DNodes::SpineSkinNode* spineSkinNodes = nullptr;
    Scene2DNodes::VideoNode* videoNodes = nullptr;

    static StageScene Create();
};

} // namespace Quillora::Player
