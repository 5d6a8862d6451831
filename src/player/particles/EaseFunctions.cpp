/*
 * Holds the easing curves and finds them by name or by a one-byte index. The curves are generated
 * by a macro that gives them all the same guard on the duration, then listed with their names in
 * Curves; Table repeats just the functions in the same order. A caller looks a name up once with
 * IndexOf, keeps the byte and runs the curve through Ease, so the order of Curves, the index
 * constants in the header and Count must agree.
 */
#include "player/particles/EaseFunctions.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace Quillora::Player::Particles {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float HalfPi = Pi / 2;
// How far the back curves overshoot: this value takes them about a tenth of c past the end.
constexpr float BackS = 1.70158f;
// Larger because each half of the in-out curve covers only c / 2; with this factor the overshoot
// is again about a tenth of the whole c.
constexpr float BackInOutS = 1.70158f * 1.525f;

// Written as !(d > 0) so that a NaN duration also takes the early return. Body is a single macro
// argument, so a comma outside parentheses would split it, braces or not; that is why the curves
// declare p and s in separate statements. The parameters are copies, which lets a body reuse t
// freely.
#define QUILLORA_EASE(Name, Body)                                  \
    float Name(float t, float b, float c, float d) {               \
        if (!(d > 0)) return b + c;                                \
        Body                                                       \
    }

// These two are the inline functions of the header, so the table and the shortcuts in Ease run the
// same code.
constexpr EaseFunction LinearEase = &EaseCurves::Linear;
constexpr EaseFunction OutQuad = &EaseCurves::OutQuad;

// Most bodies first scale t: to 0..1 for one-way curves, to 0..2 for in-out ones, whose halves
// meet at 1. InOutQuad with b = 0, c = 10, d = 2, t = 1.5 takes the second half: t becomes 0.5 and
// the result is -5 * (0.5 * -1.5 - 1) = 8.75. The expo curves test their ends because the power
// never reaches zero: InExpo would start at b + c / 1024. The circ curves need t within 0 to d, or
// the root is of a negative number. InBounce mirrors OutBounce, which must therefore be defined
// before it.
QUILLORA_EASE(InQuad, t /= d; return c * t * t + b;)
QUILLORA_EASE(InOutQuad, t /= d / 2; if (t < 1) return c / 2 * t * t + b; t -= 1;
              return -c / 2 * (t * (t - 2) - 1) + b;)
QUILLORA_EASE(InCubic, t /= d; return c * t * t * t + b;)
QUILLORA_EASE(OutCubic, t = t / d - 1; return c * (t * t * t + 1) + b;)
QUILLORA_EASE(InOutCubic, t /= d / 2; if (t < 1) return c / 2 * t * t * t + b; t -= 2;
              return c / 2 * (t * t * t + 2) + b;)
QUILLORA_EASE(InQuart, t /= d; return c * t * t * t * t + b;)
QUILLORA_EASE(OutQuart, t = t / d - 1; return -c * (t * t * t * t - 1) + b;)
QUILLORA_EASE(InOutQuart, t /= d / 2; if (t < 1) return c / 2 * t * t * t * t + b; t -= 2;
              return -c / 2 * (t * t * t * t - 2) + b;)
QUILLORA_EASE(InQuint, t /= d; return c * t * t * t * t * t + b;)
QUILLORA_EASE(OutQuint, t = t / d - 1; return c * (t * t * t * t * t + 1) + b;)
QUILLORA_EASE(InOutQuint, t /= d / 2; if (t < 1) return c / 2 * t * t * t * t * t + b; t -= 2;
              return c / 2 * (t * t * t * t * t + 2) + b;)

QUILLORA_EASE(InSine, return -c * std::cos(t / d * HalfPi) + c + b;)
QUILLORA_EASE(OutSine, return c * std::sin(t / d * HalfPi) + b;)
QUILLORA_EASE(InOutSine, return -c / 2 * (std::cos(Pi * t / d) - 1) + b;)

QUILLORA_EASE(InExpo, return t == 0 ? b : c * std::pow(2.0f, 10 * (t / d - 1)) + b;)
QUILLORA_EASE(OutExpo, return t == d ? b + c : c * (-std::pow(2.0f, -10 * t / d) + 1) + b;)
QUILLORA_EASE(InOutExpo, if (t == 0) return b; if (t == d) return b + c; t /= d / 2;
              if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b; t -= 1;
              return c / 2 * (-std::pow(2.0f, -10 * t) + 2) + b;)

QUILLORA_EASE(InCirc, t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b;)
QUILLORA_EASE(OutCirc, t = t / d - 1; return c * std::sqrt(1 - t * t) + b;)
QUILLORA_EASE(InOutCirc, t /= d / 2; if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b; t -= 2;
              return c / 2 * (std::sqrt(1 - t * t) + 1) + b;)

QUILLORA_EASE(InElastic, if (t == 0 || c == 0) return b; t /= d; if (t == 1) return b + c;
              float p = d * 0.3f; float s = p / 4; t -= 1;
              return -(c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * Pi) / p)) + b;)
QUILLORA_EASE(OutElastic, if (t == 0 || c == 0) return b; t /= d; if (t == 1) return b + c;
              float p = d * 0.3f; float s = p / 4;
              return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * Pi) / p) + c + b;)
QUILLORA_EASE(InOutElastic, if (t == 0 || c == 0) return b; t /= d / 2; if (t == 2) return b + c;
              float p = d * (0.3f * 1.5f); float s = p / 4;
              if (t < 1) { t -= 1; return -0.5f * (c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * Pi) / p)) + b; }
              t -= 1; return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * Pi) / p) * 0.5f + c + b;)

QUILLORA_EASE(InBack, t /= d; return c * t * t * ((BackS + 1) * t - BackS) + b;)
QUILLORA_EASE(OutBack, t = t / d - 1; return c * (t * t * ((BackS + 1) * t + BackS) + 1) + b;)
QUILLORA_EASE(InOutBack, t /= d / 2;
              if (t < 1) return c / 2 * (t * t * ((BackInOutS + 1) * t - BackInOutS)) + b; t -= 2;
              return c / 2 * (t * t * ((BackInOutS + 1) * t + BackInOutS) + 2) + b;)

QUILLORA_EASE(OutBounce, t /= d;
              if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
              if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return c * (7.5625f * t * t + 0.75f) + b; }
              if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return c * (7.5625f * t * t + 0.9375f) + b; }
              t -= 2.625f / 2.75f; return c * (7.5625f * t * t + 0.984375f) + b;)
QUILLORA_EASE(InBounce, return c - OutBounce(d - t, 0, c, d) + b;)
QUILLORA_EASE(InOutBounce, if (t < d / 2) return InBounce(t * 2, 0, c, d) * 0.5f + b;
              return OutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;)

#undef QUILLORA_EASE

constexpr std::array<std::pair<std::string_view, EaseFunction>, EaseFunctions::Count> Curves{{
    {"easeInQuad", InQuad}, {"easeOutQuad", OutQuad}, {"easeInOutQuad", InOutQuad},
    {"easeInCubic", InCubic}, {"easeOutCubic", OutCubic}, {"easeInOutCubic", InOutCubic},
    {"easeInQuart", InQuart}, {"easeOutQuart", OutQuart}, {"easeInOutQuart", InOutQuart},
    {"easeInQuint", InQuint}, {"easeOutQuint", OutQuint}, {"easeInOutQuint", InOutQuint},
    {"easeInSine", InSine}, {"easeOutSine", OutSine}, {"easeInOutSine", InOutSine},
    {"easeInExpo", InExpo}, {"easeOutExpo", OutExpo}, {"easeInOutExpo", InOutExpo},
    {"easeInCirc", InCirc}, {"easeOutCirc", OutCirc}, {"easeInOutCirc", InOutCirc},
    {"easeInElastic", InElastic}, {"easeOutElastic", OutElastic}, {"easeInOutElastic", InOutElastic},
    {"easeInBack", InBack}, {"easeOutBack", OutBack}, {"easeInOutBack", InOutBack},
    {"easeInBounce", InBounce}, {"easeOutBounce", OutBounce}, {"easeInOutBounce", InOutBounce},
    {EaseFunctions::Linear, LinearEase},
}};

// Ease compares against these indices without looking at the table, so reordering Curves must not
// move either curve. This check also catches an entry removed without lowering Count: linear would
// no longer be in the last slot.
static_assert(Curves[EaseFunctions::LinearIndex].second == LinearEase);
static_assert(Curves[EaseFunctions::OutQuadIndex].second == OutQuad);

} // namespace

// Filled at compile time, so it is ready even for static initialisers in other source files.
constinit const std::array<EaseFunction, EaseFunctions::Count> EaseFunctions::Table = [] {
    std::array<EaseFunction, Count> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = Curves[i].second;
    return table;
}();

std::uint8_t EaseFunctions::IndexOf(std::string_view name) {
    // Every particle asks on its start; the commonest answer first.
    if (name == Linear) return LinearIndex;
    // A plain search in table order: easeInCubic is the fourth entry and gives 3. Count stays far
    // below 255, so the cast loses nothing and no result equals NoCurve.
    for (std::size_t i = 0; i < Curves.size(); ++i)
        if (Curves[i].first == name) return std::uint8_t(i);
    return LinearIndex;
}

// The result is not null, since an unknown name falls back to linear and each slot of the table is
// filled.
EaseFunction EaseFunctions::Get(std::string_view name) { return Table[IndexOf(name)]; }

// An n out of range gives an empty view; the test comes before the cast, which would turn a
// negative n into a huge index. The names are literals, so the views stay valid.
std::string_view EaseFunctions::NameAt(int n) {
    return n >= 0 && n < Count ? Curves[std::size_t(n)].first : std::string_view{};
}

} // namespace Quillora::Player::Particles
