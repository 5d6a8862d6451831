/*
 * Pins the easing curves to known values, then checks properties shared by groups of them, and
 * last how values outside the curves behave. The exponential and elastic curves are kept apart,
 * because they do not land exactly on 0 and 1.
 */
#include <gtest/gtest.h>

#include "player/story/Easing.h"

using Quillora::Player::Easing;
using Quillora::Player::Easings;

namespace {

// One sample: the curve, the progress put in and the eased value expected.
struct Point {
    Easing easing;
    float p;
    float expected;
};

TEST(Easing, ValuesAtTheEndsAndTheMiddle) {
    // Values follow from the formulas: InQuad at 0.5 is 0.5 squared, 0.25, and InExpo is 2 to the
    // power 10 * (p - 1), so 0.5 gives 2^-5 = 0.03125 and 0 gives 2^-10.
    const Point points[] = {
        {Easing::InQuad, 0.5f, 0.25f},         {Easing::OutQuad, 0.5f, 0.75f},
        {Easing::InCubic, 0.5f, 0.125f},       {Easing::OutCubic, 0.5f, 0.875f},
        {Easing::InExpo, 0.5f, 0.03125f},      {Easing::OutExpo, 0.5f, 0.96875f},
        {Easing::InSine, 0.5f, 0.292893f},     {Easing::OutSine, 0.5f, 0.707107f},
        {Easing::InElastic, 0.5f, -0.015625f}, {Easing::OutElastic, 0.5f, 1.015625f},
        {Easing::InBounce, 0.5f, 0.234375f},   {Easing::OutBounce, 0.5f, 0.765625f},
        {Easing::OutBack, 0.5f, 1.0877f},      {Easing::InBack, 0.5f, -0.0877f},
        {Easing::Spring, 0.5f, 1.051f},        {Easing::Spring, 1.0f, 1.0f},
        // The exponential and elastic curves miss the ends slightly.
        {Easing::InExpo, 0.0f, 0.0009765625f}, {Easing::OutExpo, 1.0f, 0.99902344f},
        {Easing::InOutExpo, 0.0f, 0.00048828125f}, {Easing::InOutExpo, 1.0f, 0.99951172f},
        {Easing::InElastic, 0.0f, -0.000488f}, {Easing::InElastic, 1.0f, 1.0f},
        {Easing::OutElastic, 0.0f, 0.0f},      {Easing::OutElastic, 1.0f, 1.000488f},
        {Easing::InOutElastic, 0.0f, -0.000244f}, {Easing::InOutElastic, 1.0f, 1.000244f},
    };
    for (const auto& pt : points)
        EXPECT_NEAR(Easings::Apply(pt.easing, pt.p), pt.expected, 1e-3f) << static_cast<int>(pt.easing) << " at " << pt.p;
}

TEST(Easing, InOutCurvesPassThroughTheMiddle) {
    for (Easing e : {Easing::InOutQuad, Easing::InOutCubic, Easing::InOutExpo, Easing::InOutBack, Easing::InOutSine,
                     Easing::InOutElastic, Easing::InOutBounce})
        EXPECT_NEAR(Easings::Apply(e, 0.5f), 0.5f, 1e-5f) << static_cast<int>(e);
}

TEST(Easing, NonExponentialCurvesMeetBothEnds) {
    // Walks the enum by number, so the skipped ranges depend on the order of its values. The
    // skipped curves miss an end by up to about 0.001, far more than the 1e-5 allowed here.
    for (int v = 0; v <= 22; ++v) {
        if (v >= 7 && v <= 9) continue;   // Expo
        if (v >= 16 && v <= 18) continue; // Elastic
        auto e = static_cast<Easing>(v);
        EXPECT_NEAR(Easings::Apply(e, 0.0f), 0.0f, 1e-5f) << v;
        EXPECT_NEAR(Easings::Apply(e, 1.0f), 1.0f, 1e-5f) << v;
    }
}

TEST(Easing, UnknownValuesAreLinearAndLinearIsNotWrapped) {
    // Zero is the linear value, 23 is one past the last curve and -1 lies below them all. Each
    // must hand the progress back unchanged.
    for (int v : {0, 23, -1}) {
        EXPECT_FALSE(Easings::IsCurve(static_cast<Easing>(v)));
        EXPECT_FLOAT_EQ(Easings::Apply(static_cast<Easing>(v), 0.3f), 0.3f);
    }
    // Starts at a value the curve does not give for 0.5, so the check proves that the wrapped
    // function was called and received the eased 0.25 rather than 0.5.
    float seen = -1;
    auto wrapped = Easings::Wrap(Easing::InQuad, [&](float p) { seen = p; });
    wrapped(0.5f);
    EXPECT_FLOAT_EQ(seen, 0.25f);
    // Wrapping a null callback gives an empty function, so callers can still test the result
    // before calling it.
    EXPECT_FALSE(Easings::Wrap(Easing::InQuad, nullptr));
}

} // namespace
