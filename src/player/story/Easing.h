#pragma once

#include <cstdint>
#include <functional>

#include "resources/Record.h"

namespace Quillora::Player {

// Easing curves of eased lerps. The numbers are stored in story data: never renumber them.
enum class Easing : std::int32_t {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InExpo = 7,
    OutExpo = 8,
    InOutExpo = 9,
    InBack = 10,
    OutBack = 11,
    InOutBack = 12,
    InSine = 13,
    OutSine = 14,
    InOutSine = 15,
    InElastic = 16,
    OutElastic = 17,
    InOutElastic = 18,
    InBounce = 19,
    OutBounce = 20,
    InOutBounce = 21,
    Spring = 22,
};
QUILLORA_ENUM(Easing, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InExpo, OutExpo, InOutExpo,
              InBack, OutBack, InOutBack, InSine, OutSine, InOutSine, InElastic, OutElastic, InOutElastic, InBounce,
              OutBounce, InOutBounce, Spring)

class Easings {
public:
    // The eased value of linear progress p (already clamped by the caller). Values outside 1..22
    // are linear. Results of the overshooting curves (Back, Elastic, Spring) leave [0, 1].
    static float Apply(Easing easing, float p);
    // The bounce shape shared by the Bounce curves.
    static float EaseOutBounce(float x);
    // The callback a lerp stores: onLerp itself for Linear and unknown values, else a wrapper that
    // passes the eased value on.
    static std::function<void(float)> Wrap(Easing easing, std::function<void(float)> onLerp);
    static bool IsCurve(Easing easing) {
        auto v = static_cast<std::int32_t>(easing);
        return v >= 1 && v <= 22;
    }
};

} // namespace Quillora::Player
