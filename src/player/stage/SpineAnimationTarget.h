#pragma once

#include <cstdint>
#include <string_view>

namespace Quillora::Player::Scene2DNodes {

// What the animation node needs of a Spine skeleton node: the node type that draws Spine
// skeletons implements it on its runtime node, and the animation node finds that node by id in
// its object's tree.
class SpineAnimationTarget {
public:
    virtual ~SpineAnimationTarget() = default;
    // Starts (or, for a looping animation already on the track, only retunes) an animation.
    // Nothing for an empty name or one the skeleton lacks. weight is passed on as given.
    virtual void Play(std::string_view animation, std::int32_t track, float weight, float speed, float mix,
                      bool loop) = 0;
};

} // namespace Quillora::Player::Scene2DNodes
