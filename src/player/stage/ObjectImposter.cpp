/*
 * Captures a stage object into one textured quad per layer, so that a transition material can work
 * on the finished picture. The constructor does all the capturing: it borrows the given camera,
 * renders the object's part of each layer into a temporary target and shows the result on a quad
 * under a node of its own. SetProgress then drives the material copies, and Destroy, which the
 * destructor also runs, gives everything back. When the constructor returns early the lists stay
 * empty, which leaves the other two nothing to work on.
 */
#include "player/stage/ObjectImposter.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/render/Shader.h"
#include "player/stage/SceneObject.h"
#include "player/stage/TempRenderTexture.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player {

using Scene2DNodes::TransformNodeInstance;

namespace {

// The smallest bounds (length of the size vector) worth capturing.
constexpr float MinimumBoundsSize = 0.01f;

// Corner a gets texture coordinate (0, 0) and corner b gets (1, 1), so the quad spans the whole
// texture. Both triangles wind the same way, 0-2-1 and 2-3-1; reversing one would make it face
// away from the other.
Host::MeshPtr QuadBetween(Host::Vec3 a, Host::Vec3 b) {
    Host::MeshPtr mesh = Host::Mesh::Create();
    mesh->SetVertices({{a.x, a.y, 0}, {b.x, a.y, 0}, {a.x, b.y, 0}, {b.x, b.y, 0}});
    mesh->SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    return mesh;
}

} // namespace

std::int32_t ObjectImposter::PixelExtent(float extent) {
    // NaN compares false with both limits below, so it has to be caught before them.
    if (std::isnan(extent)) return 0;
    // 2147483520 is the largest float below 2^31. Casting a float outside the integer range is
    // undefined, so both ends are cut off before the cast; 12.9 passes through and gives 12.
    if (extent >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (extent <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(extent);
}

void ObjectImposter::SetLayers(Host::GameObject& t, int layer) {
    t.SetLayer(layer);
    for (const auto& child : t.GetChildren()) SetLayers(*child, layer);
}

ObjectImposter::ObjectImposter(std::string_view objectID, SceneObject& object, const Host::MaterialPtr& material,
                               Host::Camera* camera) {
    ObjectRoot& root = *object.root;
    std::vector<std::string> layers = root.GetLayers();
    if (layers.empty() || !material || !camera || !root.GetParent()) return;
    Bounds bounds;
    if (!root.GetBounds(bounds)) return;
    Host::Vec3 size = bounds.Size();
    if (std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z) < MinimumBoundsSize) return;
    progressProperty = Host::Shader::PropertyToID(ProgressProperty);

    std::string nodeId = NodeIdPrefix;
    nodeId.append(objectID).append(NodeIdSuffix);
    // Linked to the camera node for its layer transforms but kept out of its children: the
    // imposter owns the node and may outlive the camera node's list.
    node = std::make_shared<TransformNodeInstance>(nodeId, root.GetParent());
    node->SetXY(root.GetXY().x, root.GetXY().y);
    node->SetScale(root.GetScale());
    node->SetRotation(root.GetRotation());
    node->SetZ(root.GetZ());

    bool wasVisible = root.IsVisible();
    // A hidden root is shown for the capture only, and hidden again after the last layer.
    if (!wasVisible) root.SetVisible(true);
    root.UpdateNode(0);

    Host::GameObject* cameraObject = camera->GetGameObject();
    const int captureLayer = cameraObject ? cameraObject->GetLayer() : 0;
    for (const auto& layerName : layers) {
        Host::Vec3 max = camera->WorldToScreenPoint(bounds.max);
        Host::Vec3 min = camera->WorldToScreenPoint(bounds.min);
        std::int32_t width = PixelExtent(max.x - min.x);
        std::int32_t height = PixelExtent(max.y - min.y);
        // A side shorter than one pixel, such as 0.9, truncates to 0, and the layer is left
        // without a quad.
        if (height < 1 || width < 1) continue;
        Host::MaterialPtr copy = Host::Material::Copy(*material);
        materials.push_back(copy);
        Host::GameObject* lt = node->GetOrAdd(layerName);
        if (!lt) continue;
        // A layer the root has no transform for has nothing of the object to capture.
        Host::GameObject* src = root.GetLayerTransform(layerName);
        if (!src || !cameraObject) continue;
        SetLayers(*src, captureLayer);
        Host::RenderTargetPtr rt = TempRenderTexture::Get(width, height, false, false, true);
        renderTargets.push_back(rt);

        // The camera is borrowed: position, size and target are put back before the next layer,
        // whose WorldToScreenPoint calls need the original view.
        Host::Vec3 savedPosition = cameraObject->GetLocalPosition();
        float savedSize = camera->GetOrthographicSize();
        Host::Vec3 centre = bounds.Center();
        cameraObject->SetLocalPosition({centre.x, centre.y, savedPosition.z});
        // Orthographic size is half the visible height. Scaling it by the target's share of the
        // camera's pixel height keeps the pixel scale: size 5, 1080 pixels and a 216 pixel target
        // give 1.
        camera->SetOrthographicSize(savedSize * static_cast<float>(height) / static_cast<float>(camera->PixelHeight()));
        camera->SetTargetTexture(rt);
        camera->Render();
        camera->SetTargetTexture(nullptr);
        camera->SetOrthographicSize(savedSize);
        cameraObject->SetLocalPosition(savedPosition);

        copy->SetTexture(Host::Material::MainTexId(), rt);
        // The render layer is taken from lt, the transform of the same stage layer, and not from a
        // saved value.
        SetLayers(*src, lt->GetLayer());
        // The quad is drawn through lt's transform, so the world corners are first taken back into
        // lt's space.
        Host::Vec3 a = lt->InverseTransformPoint(bounds.min);
        Host::Vec3 b = lt->InverseTransformPoint(bounds.max);
        Host::MeshPtr mesh = QuadBetween(a, b);
        meshes.push_back(mesh);
        auto* renderer = lt->AddComponent<Host::MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetMaterial(copy);
    }
    if (!wasVisible) root.SetVisible(false);
}

ObjectImposter::~ObjectImposter() { Destroy(); }

void ObjectImposter::SetProgress(float p) {
    if (materials.empty()) return;
    // fmax returns the other operand for a NaN, so a NaN p ends up as 0.
    p = std::fmin(std::fmax(p, 0.0f), 1.0f);
    for (const auto& m : materials) m->SetFloat(progressProperty, p);
}

void ObjectImposter::Destroy() {
    if (node) {
        // The node goes first, because its renderers refer to the materials, meshes and targets
        // released after it.
        node->Destroy();
        node.reset();
    }
    for (const auto& m : materials) Host::Material::Destroy(m);
    materials.clear();
    for (const auto& m : meshes) Host::Mesh::Destroy(m);
    meshes.clear();
    for (const auto& rt : renderTargets) TempRenderTexture::Release(rt);
    renderTargets.clear();
}

} // namespace Quillora::Player
