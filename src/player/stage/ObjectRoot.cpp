/*
 * Keeps transition movement apart from the object's own placement: setters store the transition
 * values, and the Apply methods combine them with the base position and scale in each layer
 * transform.
 */
#include "player/stage/ObjectRoot.h"

#include <cmath>

#include "host/core/GameObject.h"

namespace Quillora::Player {

void ObjectRoot::SetTransitionOffset(float x, float y) {
    transitionOffset = {x, y, 0};
    ApplyPosition();
}

void ObjectRoot::SetTransitionScale(float x, float y) {
    transitionScale = {x, y};
    ApplyScale();
}

// The sine eases the width: t = 0.5 gives about 0.71.
void ObjectRoot::FlipTransitionStep(float t) {
    SetTransitionScale(std::sin(std::fabs(t) * 3.1415927f * 0.5f), transitionScale.y);
}

void ObjectRoot::ApplyPosition() {
    for (const auto& t : LayerTransforms()) t.object->SetLocalPosition(position + transitionOffset);
}

void ObjectRoot::ApplyScale() {
    // The stored scale stays free of the transition factor, so repeated calls do not multiply it
    // up.
    scale = ScaleVector();
    for (const auto& t : LayerTransforms())
        t.object->SetLocalScale({scale.x * transitionScale.x, scale.y * transitionScale.y, scale.z});
}

void ObjectRoot::ResetTransform() {
    transitionOffset = {0, 0, 0};
    transitionScale = {1, 1};
    TransformNodeInstance::ResetTransform();
}

void ObjectRoot::Destroy() {
    TransformNodeInstance::Destroy();
    ClearDestroyed();
}

} // namespace Quillora::Player
