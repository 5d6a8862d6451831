/*
 * Maps linear progress to eased progress with one closed formula per curve. Wrap binds a curve to
 * a callback, and each call of the wrapper runs Apply before passing the value on. The Bounce
 * curves are all built from EaseOutBounce by mirroring and halving. Nothing is remembered between
 * calls.
 */
#include "player/story/Easing.h"

#include <cmath>

namespace Quillora::Player {

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr float BackOvershoot = 1.70158f;
constexpr float BackOvershootInOut = 2.5949094f; // 1.70158 x 1.525
constexpr float ElasticPeriod = 0.3f;
// A quarter of the period, so the sine stands at -1 when OutElastic starts: 1 * -1 + 1 = 0.
constexpr float ElasticPhase = 0.075f;

float Pow2(float x) { return std::exp2(x); }

} // namespace

// Four arcs of one parabola, each shifted to its own centre and raised. They meet at height 1; x =
// 0.5 falls in the second and gives 0.0156 + 0.75, about 0.766.
float Easings::EaseOutBounce(float x) {
    if (x < 0.36363637f) return 7.5625f * x * x;
    if (x < 0.72727275f) {
        x -= 0.54545456f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909094f) {
        x -= 0.8181818f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return 7.5625f * x * x + 0.984375f;
}

float Easings::Apply(Easing easing, float p) {
    switch (easing) {
    case Easing::InQuad: return p * p;
    case Easing::OutQuad: return (2.0f - p) * p;
    case Easing::InOutQuad: return p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f;
    case Easing::InCubic: return p * p * p;
    case Easing::OutCubic: {
        float u = p - 1.0f;
        return u * u * u + 1.0f;
    }
    case Easing::InOutCubic: {
        if (p < 0.5f) return 4.0f * p * p * p;
        float u = p - 1.0f;
        return 4.0f * u * u * u + 1.0f;
    }
    case Easing::InExpo: return Pow2(10.0f * (p - 1.0f));
    case Easing::OutExpo: return 1.0f - Pow2(-10.0f * p);
    case Easing::InOutExpo: {
        // Stretches p to -1..1 so that both halves meet at 0.5, where v is 0.
        float v = 2.0f * p - 1.0f;
        return p < 0.5f ? 0.5f * Pow2(10.0f * v) : 0.5f * (2.0f - Pow2(-10.0f * v));
    }
    case Easing::InBack: return p * p * ((BackOvershoot + 1.0f) * p - BackOvershoot);
    case Easing::OutBack: {
        float u = p - 1.0f;
        return u * u * ((BackOvershoot + 1.0f) * u + BackOvershoot) + 1.0f;
    }
    case Easing::InOutBack: {
        float v = 2.0f * p;
        if (v <= 1.0f) return 0.5f * v * v * ((BackOvershootInOut + 1.0f) * v - BackOvershootInOut);
        float w = v - 2.0f;
        return 0.5f * (w * w * ((BackOvershootInOut + 1.0f) * w + BackOvershootInOut) + 2.0f);
    }
    case Easing::InSine: return 1.0f - std::cos(p * Pi * 0.5f);
    case Easing::OutSine: return std::sin(p * Pi * 0.5f);
    case Easing::InOutSine: return (std::cos(p * Pi) - 1.0f) * -0.5f;
    case Easing::InElastic: {
        float u = p - 1.0f;
        return Pow2(10.0f * u) * std::sin((u - ElasticPhase) * -TwoPi / ElasticPeriod);
    }
    case Easing::OutElastic:
        return Pow2(-10.0f * p) * std::sin((p - ElasticPhase) * TwoPi / ElasticPeriod) + 1.0f;
    case Easing::InOutElastic: {
        float v = 2.0f * p - 1.0f;
        float a = (v - ElasticPhase) * TwoPi / ElasticPeriod;
        // At v = 0 the sine is -1, so both branches give 0.5 and the curve has no step.
        if (v < 0.0f) return -0.5f * Pow2(10.0f * v) * std::sin(a);
        return 0.5f * Pow2(-10.0f * v) * std::sin(a) + 1.0f;
    }
    case Easing::InBounce: return 1.0f - EaseOutBounce(1.0f - p);
    case Easing::OutBounce: return EaseOutBounce(p);
    case Easing::InOutBounce:
        return p < 0.5f ? 0.5f * (1.0f - EaseOutBounce(1.0f - 2.0f * p)) : 0.5f * EaseOutBounce(2.0f * p - 1.0f) + 0.5f;
    case Easing::Spring: {
        // Clamped because a p above 1 would make r negative, and pow of a negative base with
        // exponent 2.2 is NaN.
        float q = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
        float r = 1.0f - q;
        return (1.0f + 1.2f * r) * (q + std::pow(r, 2.2f) * std::sin(Pi * q * (0.2f + 2.5f * q * q * q)));
    }
    default: return p;
    }
}

std::function<void(float)> Easings::Wrap(Easing easing, std::function<void(float)> onLerp) {
    // An empty callback is returned as it is, so the caller can still test it; a wrapper would
    // look callable and throw when run.
    if (!IsCurve(easing) || !onLerp) return onLerp;
    return [easing, onLerp = std::move(onLerp)](float p) { onLerp(Apply(easing, p)); };
}

} // namespace Quillora::Player
