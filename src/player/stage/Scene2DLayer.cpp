/*
 * Fits a layer's root node to an orthographic camera's view so that its children can be placed in
 * canvas units; layout and depth are set independently, and both become no-ops after Destroy.
 */
#include "player/stage/Scene2DLayer.h"

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "player/stage/Scene2D.h"

namespace Quillora::Player {

Scene2DLayer::Scene2DLayer(std::string layerName, Host::Camera* layerCamera, Host::GameObject* parent)
    : name(std::move(layerName)), camera(layerCamera) {
    root = Host::GameObject::Create(RootNamePrefix + name + RootNameSuffix, parent);
    if (parent) root->SetLayer(parent->GetLayer());
    Relayout();
}

Scene2DLayer::~Scene2DLayer() = default;

void Scene2DLayer::Relayout() {
    int canvasHeight = Scene2D::CanvasHeight();
    // The height is the divisor below, so at zero the root keeps its current transform.
    if (!camera || canvasHeight == 0 || !root) return;
    // Orthographic size 5 and a 1920 x 1080 canvas give s = 10 / 1080, about 0.00926, and a root
    // at x -8.89, y -5.
    float s = 2 * camera->GetOrthographicSize() / static_cast<float>(canvasHeight);
    // Carried over so that a relayout keeps the depth given by SetZ.
    float z = root->GetLocalPosition().z;
    root->SetLocalScale({s, s, 1});
    root->SetLocalPosition({s * -0.5f * static_cast<float>(Scene2D::CanvasWidth()),
                            s * -0.5f * static_cast<float>(canvasHeight), z});
}

void Scene2DLayer::SetZ(float z) {
    if (!root) return;
    Host::Vec3 p = root->GetLocalPosition();
    root->SetLocalPosition({p.x, p.y, z});
}

void Scene2DLayer::Destroy() {
    if (!root) return;
    root->SetActive(false);
    root->Destroy();
    root.reset();
}

} // namespace Quillora::Player
