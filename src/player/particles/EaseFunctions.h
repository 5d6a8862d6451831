#pragma once

#include <string_view>

namespace Quillora::Player::Particles {

// A curve (t, b, c, d): b at t = 0, b + c at t = d. Every curve answers b + c when d <= 0, so a
// zero-length span (a particle of lifetime 0, a fade-in taking the whole lifetime) lands on its end.
using EaseFunction = float (*)(float t, float b, float c, float d);

// The particle system's easing curves by name. Single precision throughout.
class EaseFunctions {
public:
    static constexpr std::string_view Linear = "linear";
    static constexpr int Count = 31;

    // The curve named exactly (case-sensitive); linear for any other or an empty name.
    static EaseFunction Get(std::string_view name);
    // The n-th curve and its name, n from 0 to Count - 1 (tests and tools list them).
    static std::string_view NameAt(int n);
};

} // namespace Quillora::Player::Particles
