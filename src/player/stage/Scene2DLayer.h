#pragma once

#include <memory>
#include <string>

#include "host/core/Math.h"

namespace Host {
class Camera;
class GameObject;
} // namespace Host

namespace Quillora::Player {

// One named layer of the stage: a scene-graph node scaled and placed so that the canvas height
// fills the stage camera's view height, the canvas centred horizontally.
class Scene2DLayer {
public:
    static constexpr const char* RootNamePrefix = "layer<";
    static constexpr const char* RootNameSuffix = ">";

    // Makes the root "layer<name>" under parent, with the parent's render layer, and lays it out.
    Scene2DLayer(std::string name, Host::Camera* camera, Host::GameObject* parent);
    ~Scene2DLayer();
    Scene2DLayer(const Scene2DLayer&) = delete;
    Scene2DLayer& operator=(const Scene2DLayer&) = delete;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    Host::GameObject* GetRoot() const { return root.get(); }

    // Scale 2 x orthographic size / canvas height; bottom-left canvas corner at the view's
    // bottom, canvas centred. Nothing without a camera or before the canvas height is set.
    void Relayout();
    // The root's local z (its draw depth), x and y kept.
    void SetZ(float z);
    void Destroy();

    Host::Color color{1, 1, 1, 1};     // applied tint
    Host::Color baseColor{1, 1, 1, 1}; // committed tint, where the next tint change starts
    float saturation = 1;
    float baseSaturation = 1;

private:
    std::string name;
    std::shared_ptr<Host::GameObject> root;
    Host::Camera* camera;
};

} // namespace Quillora::Player
