/*
 * Checks that the random ranges repeat for equal seeds, keep to their bounds and cope with
 * reversed or extreme ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/core/Random.h"

namespace Quillora::Testing {
namespace {

TEST(RandomTest, SeededDrawsRepeatAndStayInRange) {
    Host::Random a(42), b(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        float x = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(x, b.Range(-1.0f, 1.0f));
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        int n = a.Range(3, 5);
        // Drawn only to keep both generators in step for the next comparison.
        b.Range(3, 5);
        EXPECT_TRUE(n == 3 || n == 4);
        sawLow |= n == 3;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(a.Range(3, 3), 3);
    // The upper int bound is exclusive, and reversed bounds give the first argument.
    EXPECT_EQ(a.Range(5, 2), 5);
    EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
    float reversed = a.Range(4.0f, 2.0f);
    EXPECT_TRUE(reversed >= 2.0f && reversed <= 4.0f);
}

TEST(RandomTest, ExtremeFiniteBoundsNeverGiveNaN) {
    Host::Random random(1);
    constexpr float Max = std::numeric_limits<float>::max();
    for (int i = 0; i < 1000; ++i) {
        // The width Max - (-Max) overflows to infinity, so a plain min + width x t would not stay
        // finite.
        float x = random.Range(-Max, Max);
        EXPECT_TRUE(std::isfinite(x));
    }
    int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

} // namespace
} // namespace Quillora::Testing
