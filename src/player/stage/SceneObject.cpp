/*
 * Forwards visibility, depth and updates to a root node that the constructor hangs under the
 * camera node, so the object itself draws nothing.
 */
#include "player/stage/SceneObject.h"

#include "player/stage/CameraNode.h"
#include "player/stage/ObjectImposter.h"

namespace Quillora::Player {

SceneObject::SceneObject(std::string_view objectID, CameraNode& cameraNode) {
    std::string rootId = RootIdPrefix;
    rootId.append(objectID).append(RootIdSuffix);
    root = std::make_shared<ObjectRoot>(rootId, &cameraNode);
    cameraNode.AddChild(root);
}

void SceneObject::SetVisible(bool visible) { root->SetVisible(visible); }
bool SceneObject::IsVisible() const { return root->IsVisible(); }
void SceneObject::SetZ(float z) { root->SetZ(z); }
void SceneObject::UpdateNode(float dt) { root->UpdateNode(dt); }
void SceneObject::Destroy() {
    DestroyImposter();
    root->Destroy();
}

void SceneObject::DestroyImposter() {
    // Returning on null makes a repeated call harmless, and Destroy relies on it when no
    // transition is running.
    if (!imposter) return;
    imposter->Destroy();
    imposter.reset();
}

} // namespace Quillora::Player
