#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/RenderTarget.h"

namespace Host {
class Camera;
class GameObject;
} // namespace Host

namespace Quillora::Player {

class SceneObject;
namespace Scene2DNodes {
class TransformNodeInstance;
}

// Stands in for an object during a material transition: the object is rendered once per layer
// it draws into, through the imposter camera, into temporary targets; each image is drawn on a
// quad over the object's place with a copy of the transition material, whose "_k" then moves.
// An object without layers or bounds gets an empty imposter, which does nothing.
class ObjectImposter {
public:
    static constexpr const char* NodeIdPrefix = "Imposter<";
    static constexpr const char* NodeIdSuffix = ">";
    static constexpr const char* ProgressProperty = "_k";

    ObjectImposter(std::string_view objectID, SceneObject& object, const Host::MaterialPtr& material,
                   Host::Camera* camera);
    ObjectImposter(const ObjectImposter&) = delete;
    ObjectImposter& operator=(const ObjectImposter&) = delete;
    ~ObjectImposter();

    // p clamped to 0..1 into every material copy.
    void SetProgress(float p);
    // Destroys the node with its quads, frees the material copies and meshes and hands every
    // target back. Repeating it does nothing.
    void Destroy();

    const std::vector<Host::MaterialPtr>& Materials() const { return materials; }
    const std::vector<Host::RenderTargetPtr>& RenderTargets() const { return renderTargets; }
    const std::vector<Host::MeshPtr>& Meshes() const { return meshes; }
    Scene2DNodes::TransformNodeInstance* Node() const { return node.get(); }

    // Sets the render layer of t's scene object and of everything below it.
    static void SetLayers(Host::GameObject& t, int layer);
    // A float pixel extent truncated toward zero, saturating; NaN gives 0 (no pixels).
    static std::int32_t PixelExtent(float extent);

private:
    std::shared_ptr<Scene2DNodes::TransformNodeInstance> node;
    std::vector<Host::MaterialPtr> materials;
    std::vector<Host::RenderTargetPtr> renderTargets;
    std::vector<Host::MeshPtr> meshes;
    int progressProperty = -1;
};

} // namespace Quillora::Player
