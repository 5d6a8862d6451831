#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "player/stage/Scene2DLayer.h"
#include "player/stage/TransformNode.h"

namespace Quillora::Player {

using LayerList = std::vector<std::unique_ptr<Scene2DLayer>>;

// The container above every object root. Its position and zoom are the camera's; each layer gets
// its own copy of them (its "camera" transform under the layer root), moved by the layer's
// influence times the camera position and zoomed by 1 + (zoom - 1) x influence clamped to 0..1.
class CameraNode : public Scene2DNodes::TransformNodeInstance {
public:
    static constexpr const char* NodeId = "Camera";
    static constexpr const char* TransformName = "camera";

    struct LayerInfluence {
        Host::GameObject* transform;
        float factor;
    };

    // Keeps the stage's layer list itself (shared, not copied).
    explicit CameraNode(std::shared_ptr<const LayerList> layers);

    // The camera's transform for a layer of the list, under that layer's root; null for a name
    // no layer has.
    Host::GameObject* GetOrAdd(std::string_view layer) override;
    void SetInfluence(std::string_view layer, float factor);
    // 1 unless a factor was recorded for the layer.
    float GetInfluence(std::string_view layer) const;
    // Re-applies the camera position (dropping any earlier shake), then offsets each listed
    // layer's camera transform by offset x that layer's influence.
    void Shake(std::span<const std::string> layers, Host::Vec2 offset);

    void ApplyPosition() override;
    void ApplyScale() override;
    void Destroy() override;

private:
    std::shared_ptr<const LayerList> layers;
    std::vector<LayerInfluence> influenceEntries;
    std::optional<std::map<std::string, float, std::less<>>> influences;
};

} // namespace Quillora::Player
