/*
 * Builds the stage as one object tree and hands back a struct of raw pointers into it. Create
 * makes an inactive stage object, puts the layer root and the cameras below it, adds the node-type
 * components and the stage module, connects those that need each other and activates the whole at
 * the end. MakeCamera supplies the common camera settings, which Create then overrides for the
 * imposter and hit-test cameras. The connections have to precede activation because components act
 * on being enabled: TextNode, for one, registers its factory in OnEnable.
 */
#include "player/stage/StageScene.h"

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Shader.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/AnimationNode.h"
#include "player/stage/BreathNode.h"
#include "player/stage/CameraAlphaNode.h"
#include "player/stage/DragonbonesAnchorNode.h"
#include "player/stage/DragonbonesNode.h"
#include "player/stage/DragonbonesSkinNode.h"
#include "player/stage/DragonbonesTagsNode.h"
#include "player/stage/DragonbonesVariantsNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/ImageScrollNode.h"
#include "player/stage/ParticleCommandSpawner.h"
#include "player/stage/ParticlesNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/SceneTransitions.h"
#include "player/stage/SequenceNode.h"
#include "player/stage/SpineNode.h"
#include "player/stage/SpineSkinNode.h"
#include "player/stage/TextNode.h"
#include "player/stage/TransformNode.h"
#include "player/stage/VariantsNode.h"
#include "player/stage/VideoNode.h"

namespace Quillora::Player {

namespace {

// Makes a child object of parent carrying a camera set up for the stage's layer. The pointer
// returned is not owning: the camera lives as long as its object, which the parent keeps once the
// local handle is gone.
Host::Camera* MakeCamera(const char* name, Host::GameObject* parent, bool everyFrame) {
    auto object = Host::GameObject::Create(name, parent);
    object->SetLocalPosition({0, 0, StageScene::CameraZ});
    auto* camera = object->AddComponent<Host::Camera>();
    // The size is half the view height, so 5 shows 10 world units from top to bottom.
    camera->SetOrthographicSize(StageScene::OrthographicSize);
    // The mask has one bit per layer: layer 8 gives 1 << 8 = 256, so objects on other layers are
    // not drawn.
    camera->SetCullingMask(1u << StageScene::RenderLayer);
    // From z = -100 these planes cover z from -99.7 to 900 in the parent's space; a layer placed
    // outside that range would be clipped.
    camera->SetClipPlanes(0.3f, 1000);
    camera->SetBackgroundColor(StageScene::BackgroundColor);
    // Cameras that render only on request stay disabled.
    camera->SetEnabled(everyFrame);
    return camera;
}

} // namespace

StageScene StageScene::Create() {
    StageScene scene;
    scene.object = Host::GameObject::Create("Stage");
    // The settings are in place before the components wake and register.
    scene.object->SetActive(false);
    auto root = Host::GameObject::Create("StageRoot", scene.object.get());
    root->SetLayer(RenderLayer);
    scene.root = root.get();
    scene.mainCamera = MakeCamera("StageCamera", scene.object.get(), true);
    scene.sceneRenderCamera = MakeCamera("SceneRenderCamera", scene.object.get(), false);
    // Sees only the layer an object is moved into for its capture, on a transparent ground.
    scene.imposterRenderCamera = MakeCamera("ImposterRenderCamera", scene.object.get(), false);
    // Setting the layer on the camera's object does not change what the camera sees. The mask
    // below does that, replacing the stage layer's bit that MakeCamera set.
    scene.imposterRenderCamera->GetGameObject()->SetLayer(ImposterRenderLayer);
    scene.imposterRenderCamera->SetCullingMask(1u << ImposterRenderLayer);
    scene.imposterRenderCamera->SetBackgroundColor({0, 0, 0, 0});
    scene.transformNodes = scene.object->AddComponent<Scene2DNodes::TransformNode>();
    scene.imageNodes = scene.object->AddComponent<Scene2DNodes::ImageNode>();
    scene.sequenceNodes = scene.object->AddComponent<Scene2DNodes::SequenceNode>();
    scene.imageScrollNodes = scene.object->AddComponent<Scene2DNodes::ImageScrollNode>();
    // The scroll component borrows the image component, so the image component has to be added
    // first.
    scene.imageScrollNodes->_imageNode = scene.imageNodes;
    scene.textNodes = scene.object->AddComponent<Scene2DNodes::TextNode>();
    scene.cameraAlphaNodes = scene.object->AddComponent<Scene2DNodes::Legacy::CameraAlphaNode>();
    scene.dragonbonesTagsNodes = scene.object->AddComponent<Scene2DNodes::Legacy::DragonbonesTagsNode>();
    scene.breathNodes = scene.object->AddComponent<Scene2DNodes::Legacy::BreathNode>();
    scene.anchorNodes = scene.object->AddComponent<Scene2DNodes::AnchorNode>();
    scene.animationNodes = scene.object->AddComponent<Scene2DNodes::AnimationNode>();
    scene.variantsNodes = scene.object->AddComponent<Scene2DNodes::VariantsNode>();
    // Starts with the stage layer's mask and opaque background like the others; both are replaced
    // below, so ordinary stage content stays out of its renders.
    scene.hitTestCamera = MakeCamera("HitTestCamera", scene.object.get(), false);
    scene.hitTestCamera->GetGameObject()->SetLayer(HitTestRenderLayer);
    scene.hitTestCamera->SetCullingMask(1u << HitTestRenderLayer);
    scene.hitTestCamera->SetBackgroundColor({0, 0, 0, 0});
    scene.dragonbonesNodes = scene.object->AddComponent<Scene2DNodes::DragonbonesNode>();
    // Assigned while the stage object is still inactive, like the other references between
    // components.
    scene.dragonbonesNodes->__hitTestCamera = scene.hitTestCamera;
    scene.dragonbonesAnchorNodes = scene.object->AddComponent<Scene2DNodes::DragonbonesAnchorNode>();
    scene.dragonbonesSkinNodes = scene.object->AddComponent<Scene2DNodes::DragonbonesSkinNode>();
    scene.dragonbonesVariantsNodes = scene.object->AddComponent<Scene2DNodes::DragonbonesVariantsNode>();
    scene.spineNodes = scene.object->AddComponent<Scene2DNodes::SpineNode>();
    scene.spineSkinNodes = scene.object->AddComponent<Scene2DNodes::SpineSkinNode>();
    scene.particlesNodes = scene.object->AddComponent<Scene2DNodes::ParticlesNode>();
    scene.particleSpawner = scene.object->AddComponent<Scene2DNodes::ParticleCommandSpawner>();
    scene.videoNodes = scene.object->AddComponent<Scene2DNodes::VideoNode>(); // also the video spawner
    // The module comes after the root and cameras because the fields filled in next point at them.
    scene.stage = scene.object->AddComponent<Scene2D>();
    scene.stage->_root = scene.root;
    scene.stage->_mainCamera = scene.mainCamera;
    scene.stage->_sceneRenderCamera = scene.sceneRenderCamera;
    scene.stage->_imposterRenderCamera = scene.imposterRenderCamera;
    scene.stage->_objectFadeShader = Host::Shader::Find(Host::TransitionShaders::ObjectFade);
    // Needs the finished stage pointer and the main camera's depth, so a change to that depth
    // belongs above this call.
    scene.transitions = SceneTransitions::Create(scene.object.get(), scene.stage, scene.mainCamera->GetDepth());
    // From here on the components are live; a reference assigned later would be missing while they
    // are being enabled.
    scene.object->SetActive(true);
    // The struct's raw pointers stay valid only while some copy of the shared object pointer is
    // held.
    return scene;
}

} // namespace Quillora::Player
