#pragma once

#include "player/stage/TransformNode.h"

namespace Quillora::Player {

// The root of a scene object's node tree: adds a transition offset and a transition scale on top
// of the object's own position and scale in every layer transform. Stays usable after Destroy:
// building into it again makes new layer transforms.
class ObjectRoot : public Scene2DNodes::TransformNodeInstance {
public:
    ObjectRoot(std::string_view id, TransformNodeInstance* parent) : TransformNodeInstance(id, parent) {}

    void SetTransitionOffset(float x, float y);
    void SetTransitionScale(float x, float y);
    // Narrows the object to a line at t = 0, full width at |t| = 1.
    void FlipTransitionStep(float t);
    Host::Vec2 GetTransitionScale() const { return transitionScale; }
    Host::Vec3 GetTransitionOffset() const { return transitionOffset; }

    void ApplyPosition() override;
    void ApplyScale() override;
    void ResetTransform() override;
    void Destroy() override;

private:
    Host::Vec2 transitionScale{1, 1};
    Host::Vec3 transitionOffset{0, 0, 0};
};

} // namespace Quillora::Player
