/*
 * Checks LayoutFor, which works out the canvas rectangle and scale for drawing the UI into a
 * target of another size. It works on numbers alone, so no objects are created and nothing is
 * drawn. Usable input gives a layout; a size or scale that cannot be divided by gives an empty
 * result and a logged error.
 */
#include <gtest/gtest.h>

#include <limits>

#include "host/core/Log.h"
#include "ui/GameUIView.h"

using namespace Quillora::Player::UI;
using Layout = UiCanvas::Layout;
using Scaler = UiCanvas::Scaler;
using Mode = UiCanvas::ScaleMode;

TEST(GameUIView, LayoutForATargetFollowsTheScalerMode) {
    // A canvas laid out for a 1280 x 720 screen with a reference height of 1080: 1920 x 1080.
    const Layout screen{{-960, -540}, {960, 540}, {0.5f, 0.5f}, {1, 1, 1}};
    const Scaler withScreen{Mode::ScaleWithScreenSize, {1920, 1080}, 1};
    struct Case {
        const char* name;
        int w, h;
        std::optional<Scaler> scaler;
        Layout expected;
    };
    // The last argument, 5, is half the world height, so the scale is 10 divided by the canvas
    // height. Without a scaler that is 10 / 100 = 0.1. At a scale factor of 2 the 200 x 100 target
    // becomes a 100 x 50 canvas, and 10 / 50 = 0.2.
    const Case cases[] = {
        // 4:3 at the reference height: 1440 wide, 10 world units high.
        {"scale with screen", 640, 480, withScreen, {{-720, -540}, {720, 540}, {0.5f, 0.5f}, {10.f / 1080, 10.f / 1080, 10.f / 1080}}},
        {"no scaler", 200, 100, std::nullopt, {{-100, -50}, {100, 50}, {0.5f, 0.5f}, {0.1f, 0.1f, 0}}},
        {"constant pixel size x2", 200, 100, Scaler{Mode::ConstantPixelSize, {}, 2},
         {{-50, -25}, {50, 25}, {0.5f, 0.5f}, {0.2f, 0.2f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = GameUIView::LayoutFor(c.w, c.h, screen, c.scaler, 5);
        ASSERT_TRUE(layout);
        EXPECT_NEAR(layout->offsetMin.x, c.expected.offsetMin.x, 1e-3f);
        EXPECT_NEAR(layout->offsetMin.y, c.expected.offsetMin.y, 1e-3f);
        EXPECT_NEAR(layout->offsetMax.x, c.expected.offsetMax.x, 1e-3f);
        EXPECT_NEAR(layout->offsetMax.y, c.expected.offsetMax.y, 1e-3f);
        EXPECT_NEAR(layout->scale.x, c.expected.scale.x, 1e-6f);
        EXPECT_NEAR(layout->scale.z, c.expected.scale.z, 1e-6f);
    }
    // An off-centre pivot takes the change on its sides in proportion.
    Layout corner = screen;
    // The width shrinks from 1920 to 1440. With the pivot at x = 0 the left edge stays at -960 and
    // the right one takes all 480: 960 - 480 = 480. A centred pivot would move each side by 240.
    corner.pivot = {0, 1};
    auto moved = GameUIView::LayoutFor(640, 480, corner, withScreen, 5);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->offsetMin.x, -960, 1e-3f);
    EXPECT_NEAR(moved->offsetMax.x, 480, 1e-3f);
}

TEST(GameUIView, TargetsOrScalersThatCannotBeDividedByDrawNothing) {
    const Layout screen{{-960, -540}, {960, 540}, {0.5f, 0.5f}, {1, 1, 1}};
    Host::LogCapture log;
    EXPECT_FALSE(GameUIView::LayoutFor(0, 480, screen, std::nullopt, 5));
    EXPECT_FALSE(GameUIView::LayoutFor(640, 0, screen, Scaler{}, 5));
    EXPECT_FALSE(GameUIView::LayoutFor(640, 480, screen, Scaler{Mode::ScaleWithScreenSize, {800, 0}, 1}, 5));
    EXPECT_FALSE(GameUIView::LayoutFor(640, 480, screen, Scaler{Mode::ConstantPixelSize, {}, 0}, 5));
    // NaN needs its own case, because a comparison such as "not above zero" written as x <= 0 is
    // false for it.
    EXPECT_FALSE(GameUIView::LayoutFor(640, 480, screen,
                                       Scaler{Mode::ConstantPixelSize, {}, std::numeric_limits<float>::quiet_NaN()}, 5));
    // One error for each of the five rejected calls, counted before the unsupported mode below
    // logs another.
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 5u);
    // A mode it does not lay out: said so, and drawn as it is.
    auto same = GameUIView::LayoutFor(640, 480, screen, Scaler{Mode::ConstantPhysicalSize, {}, 1}, 5);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->offsetMax.x, 960);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Canvas Scaler mode not supported."));
}
