/*
 * Checks the easing curves by name against separate formulas in double precision. A curve takes
 * the time t, start value b, change c and duration d; a reference takes just the progress x = t /
 * d, and the test scales its result to b + c * x'. The first test walks through the whole list of
 * curves, while the others pin exact end values and the fallback for unknown names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "player/particles/EaseFunctions.h"

namespace Quillora::Testing {
namespace {

using Quillora::Player::Particles::EaseFunctions;

// Double-precision references written over x = t / d in [0, 1], apart from the code under test.
double BounceOut(double x) {
    // 7.5625 is 2.75 squared, so the first arc reaches exactly 1 at x = 1 / 2.75. The later arcs
    // are the same parabola moved right and up, with low points at 0.75, 0.9375 and 0.984375, and
    // neighbours meet at 1. At x = 1 the last one gives 0.015625 + 0.984375 = 1.
    const double k = 7.5625;
    if (x < 1 / 2.75) return k * x * x;
    if (x < 2 / 2.75) { x -= 1.5 / 2.75; return k * x * x + 0.75; }
    if (x < 2.5 / 2.75) { x -= 2.25 / 2.75; return k * x * x + 0.9375; }
    x -= 2.625 / 2.75;
    return k * x * x + 0.984375;
}

const std::map<std::string, std::function<double(double)>>& References() {
    // The lambdas that use these constants must capture them by value: the map is static and
    // outlives this call's locals.
    const double pi = 3.14159265358979323846, s = 1.70158, s2 = 1.70158 * 1.525;
    static const std::map<std::string, std::function<double(double)>> refs = {
        {"linear", [](double x) { return x; }},
        {"easeInQuad", [](double x) { return x * x; }},
        {"easeOutQuad", [](double x) { return 1 - (1 - x) * (1 - x); }},
        {"easeInOutQuad", [](double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x); }},
        {"easeInCubic", [](double x) { return std::pow(x, 3); }},
        {"easeOutCubic", [](double x) { return 1 - std::pow(1 - x, 3); }},
        {"easeInOutCubic", [](double x) { return x < 0.5 ? 4 * std::pow(x, 3) : 1 - 4 * std::pow(1 - x, 3); }},
        {"easeInQuart", [](double x) { return std::pow(x, 4); }},
        {"easeOutQuart", [](double x) { return 1 - std::pow(1 - x, 4); }},
        {"easeInOutQuart", [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - 8 * std::pow(1 - x, 4); }},
        {"easeInQuint", [](double x) { return std::pow(x, 5); }},
        {"easeOutQuint", [](double x) { return 1 - std::pow(1 - x, 5); }},
        {"easeInOutQuint", [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - 16 * std::pow(1 - x, 5); }},
        {"easeInSine", [=](double x) { return 1 - std::cos(x * pi / 2); }},
        {"easeOutSine", [=](double x) { return std::sin(x * pi / 2); }},
        {"easeInOutSine", [=](double x) { return (1 - std::cos(pi * x)) / 2; }},
        {"easeInExpo", [](double x) { return x == 0 ? 0 : std::pow(2, 10 * (x - 1)); }},
        {"easeOutExpo", [](double x) { return x == 1 ? 1 : 1 - std::pow(2, -10 * x); }},
        {"easeInOutExpo", [](double x) {
             // The formula alone misses the ends slightly: at x = 0 it gives 2^-10 / 2, about
             // 0.0005, instead of 0.
             if (x == 0 || x == 1) return x;
             // Both halves give 0.5 at the middle, so the curve has no step there.
             return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, 10 - 20 * x)) / 2;
         }},
        {"easeInCirc", [](double x) { return 1 - std::sqrt(1 - x * x); }},
        {"easeOutCirc", [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
        {"easeInOutCirc", [](double x) {
             return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - (2 * x - 2) * (2 * x - 2)) + 1) / 2;
         }},
        {"easeInElastic", [=](double x) {
             // Without this the start would be about -0.0005, since the wave is not at zero there.
             if (x == 0 || x == 1) return x;
             return -std::pow(2, 10 * (x - 1)) * std::sin((x - 1 - 0.075) * 2 * pi / 0.3);
         }},
        {"easeOutElastic", [=](double x) {
             // At x = 1 the wave still adds about 0.0005, so the end is set by hand.
             if (x == 0 || x == 1) return x;
             return std::pow(2, -10 * x) * std::sin((x - 0.075) * 2 * pi / 0.3) + 1;
         }},
        {"easeInOutElastic", [=](double x) {
             if (x == 0 || x == 1) return x;
             // Moves the middle to y = 0. The shift 0.1125 is a quarter of the period 0.45, so the
             // wave is -1 there and both halves give 0.5.
             double y = 2 * x - 1;
             double wave = std::sin((y - 0.1125) * 2 * pi / 0.45);
             return y < 0 ? -0.5 * std::pow(2, 10 * y) * wave : 0.5 * std::pow(2, -10 * y) * wave + 1;
         }},
        {"easeInBack", [=](double x) { return x * x * ((s + 1) * x - s); }},
        {"easeOutBack", [=](double x) { return 1 + (x - 1) * (x - 1) * ((s + 1) * (x - 1) + s); }},
        {"easeInOutBack", [=](double x) {
             double y = 2 * x;
             if (y < 1) return y * y * ((s2 + 1) * y - s2) / 2;
             // The second half counts from the end, y running from -1 to 0. At the middle it gives
             // (-1 + 2) / 2 = 0.5, the same as the first half.
             y -= 2;
             return (y * y * ((s2 + 1) * y + s2) + 2) / 2;
         }},
        {"easeInBounce", [](double x) { return 1 - BounceOut(1 - x); }},
        {"easeOutBounce", [](double x) { return BounceOut(x); }},
        {"easeInOutBounce", [](double x) {
             // The first half is the bounce mirrored and halved: x = 0.25 gives (1 - 0.765625) /
             // 2, about 0.117.
             return x < 0.5 ? (1 - BounceOut(1 - 2 * x)) / 2 : BounceOut(2 * x - 1) / 2 + 0.5;
         }},
    };
    return refs;
}

TEST(EaseFunctionsTest, EveryCurveMatchesItsReference) {
    // Catches a reference without a curve; the name check in the loop catches a curve without a
    // reference.
    ASSERT_EQ(References().size(), std::size_t(EaseFunctions::Count));
    const float b = 2, c = 3, d = 1.5f;
    for (int n = 0; n < EaseFunctions::Count; ++n) {
        std::string name(EaseFunctions::NameAt(n));
        ASSERT_TRUE(References().count(name)) << name;
        auto curve = EaseFunctions::Get(name);
        const auto& ref = References().at(name);
        // With d = 1.5 the progress is 0, 0.2, 0.5, 0.8 and 1: both ends, the middle where the
        // in-out curves change formula, and a point in each half.
        for (float t : {0.0f, 0.3f, d / 2, 1.2f, d}) {
            // For "linear" at t = 0.3 this is 2 + 3 * 0.2 = 2.6.
            double expected = b + c * ref(double(t) / d);
            EXPECT_NEAR(curve(t, b, c, d), expected, 1e-4) << name << " at t = " << t;
        }
        // A duration of zero or less counts as finished, whatever t is: the result is the end
        // value 5, with no division by d.
        EXPECT_EQ(curve(0, b, c, 0), b + c) << name << " with d = 0";
        EXPECT_EQ(curve(0.5f, b, c, -1), b + c) << name << " with d < 0";
    }
}

TEST(EaseFunctionsTest, EndValuesAndConstants) {
    // Compared exactly, because a curve must start and end on its values: a bare 2^-10 at the
    // start would give about 5.003 here.
    EXPECT_EQ(EaseFunctions::Get("easeInExpo")(0, 5, 3, 2), 5.0f);
    EXPECT_EQ(EaseFunctions::Get("easeOutExpo")(2, 5, 3, 2), 8.0f);
    EXPECT_EQ(EaseFunctions::Get("easeOutBounce")(2, 5, 3, 2), 8.0f);
    EXPECT_EQ(EaseFunctions::Get("easeInBounce")(0, 5, 3, 2), 5.0f);
    // Goes beyond the end value before settling: 1 + 0.25 * (1.70158 - 1.35079) is about 1.0877.
    EXPECT_NEAR(EaseFunctions::Get("easeOutBack")(0.5f, 0, 1, 1), 1.0877f, 1e-4);
    // With no change to make, the swings are multiplied by zero and the value must stay at 4.
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
        EXPECT_EQ(EaseFunctions::Get("easeInOutElastic")(t, 4, 0, 1), 4.0f);
}

TEST(EaseFunctionsTest, UnknownNamesGiveLinear) {
    // Names are case-sensitive. Linear gives 0.25 at this time where easeInQuad would give 0.0625,
    // so the two cannot be confused.
    for (const char* name : {"EaseInQuad", "easeinquad", "", "bogus"})
        EXPECT_EQ(EaseFunctions::Get(name)(0.25f, 0, 1, 1), 0.25f) << name;
    // The correct spelling does find its curve: linear would return 0.5 here.
    EXPECT_EQ(EaseFunctions::Get("easeInQuad")(0.5f, 0, 1, 1), 0.25f);
}

} // namespace
} // namespace Quillora::Testing
