#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Quillora::Player::Particles {

// A curve (t, b, c, d): b at t = 0, b + c at t = d. Every curve answers b + c when d <= 0, so a
// zero-length span (a particle of lifetime 0, a fade-in taking the whole lifetime) lands on its end.
using EaseFunction = float (*)(float t, float b, float c, float d);

// The commonest curves, defined here so that a particle loop runs them without a call.
namespace EaseCurves {
inline float Linear(float t, float b, float c, float d) {
    if (!(d > 0)) return b + c;
    return c * t / d + b;
}
inline float OutQuad(float t, float b, float c, float d) {
    if (!(d > 0)) return b + c;
    t /= d;
    return -c * t * (t - 2) + b;
}
} // namespace EaseCurves

// The particle system's easing curves by name. Single precision throughout.
class EaseFunctions {
public:
    static constexpr std::string_view Linear = "linear";
    static constexpr int Count = 31;

    // The curve named exactly (case-sensitive); linear for any other or an empty name.
    static EaseFunction Get(std::string_view name);
    // The n-th curve and its name, n from 0 to Count - 1 (tests and tools list them).
    static std::string_view NameAt(int n);

    // A curve as a one-byte index (particles keep theirs small): Get(name) is Table[IndexOf(name)].
    static constexpr std::uint8_t NoCurve = 255;
    static constexpr std::uint8_t OutQuadIndex = 1;
    static constexpr std::uint8_t LinearIndex = Count - 1;
    static std::uint8_t IndexOf(std::string_view name);
    static const std::array<EaseFunction, Count> Table;
};

// The curve `index` (not NoCurve) at (t, b, c, d); the commonest curves inline, the others called.
inline float Ease(std::uint8_t index, float t, float b, float c, float d) {
    if (index == EaseFunctions::LinearIndex) return EaseCurves::Linear(t, b, c, d);
    if (index == EaseFunctions::OutQuadIndex) return EaseCurves::OutQuad(t, b, c, d);
    return EaseFunctions::Table[index](t, b, c, d);
}

} // namespace Quillora::Player::Particles
