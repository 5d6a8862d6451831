/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into a
 * rectangle, how children follow a resized or changed parent, and how siblings are reordered. Each
 * test creates a TestLoop but never steps it, so the getters must give the new values straight
 * after a setter. The expected numbers rest on a parentless rectangle being centred on the origin.
 */
#include <gtest/gtest.h>

#include "host/core/TestLoop.h"
#include "host/ui/RectTransform.h"

namespace Quillora::Testing {
namespace {

using Host::Rect;
using Host::Vec2;
using Host::UI::RectTransform;

// A 200 x 100 parent whose pivot is its centre, and one child placed by each case.
struct Placement {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;          // the child's local rectangle
    Vec2 position;      // its pivot in the parent's space
    // Distances of the lower left corner from anchorMin and of the upper right corner from
    // anchorMax.
    Vec2 offsetMin, offsetMax;
};

TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheChild) {
    // The size is the part of the parent between the anchors plus sizeDelta. For the top edge
    // strip that is 200 * 1 + 0 = 200 wide and 100 * 0 + 30 = 30 high; its pivot lies at 50 - 4 =
    // 46, and the vertical offsets are -4 at the top and -4 - 30 = -34 at the bottom.
    const Placement cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {-20, -10, 40, 20}, {0, 0}, {-20, -10}, {20, 10}},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {10, 10}, {0, 0, 10, 10}, {-95, -44}, {5, 6}, {15, 16}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-90, -45, 180, 90}, {0, 0}, {10, 5}, {-10, -5}},
        {"top edge strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {0, 30}, {-100, -30, 200, 30}, {0, 46}, {-0, -34}, {0, -4}},
        {"pivot upper right", {1, 1}, {1, 1}, {1, 1}, {-2, -2}, {50, 20}, {-50, -20, 50, 20}, {98, 48}, {-52, -22}, {-2, -2}},
    };
    Host::TestLoop loop;
    auto* parent = RectTransform::Create("parent");
    parent->SetSizeDelta({200, 100});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* child = RectTransform::Create("child", parent);
        child->Set(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        EXPECT_EQ(child->GetRect(), c.rect);
        auto p = child->GetGameObject()->GetLocalPosition();
        EXPECT_FLOAT_EQ(p.x, c.position.x);
        EXPECT_FLOAT_EQ(p.y, c.position.y);
        EXPECT_FLOAT_EQ(child->GetOffsetMin().x, c.offsetMin.x);
        EXPECT_FLOAT_EQ(child->GetOffsetMin().y, c.offsetMin.y);
        EXPECT_FLOAT_EQ(child->GetOffsetMax().x, c.offsetMax.x);
        EXPECT_FLOAT_EQ(child->GetOffsetMax().y, c.offsetMax.y);
        child->GetGameObject()->DestroyImmediate();
    }
}

TEST(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    Host::TestLoop loop;
    auto* parent = RectTransform::Create("parent");
    parent->SetSizeDelta({200, 100});
    auto* child = RectTransform::Create("child", parent);
    // The pivot is off centre, and the offsets must not depend on it: they are measured between
    // edges and anchors.
    child->Set({0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0});
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -5});
    EXPECT_EQ(child->GetOffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(child->GetOffsetMax(), (Vec2{-30, -5}));
    // The parent's 200 less 10 and 30, and below its 100 less 20 and 5.
    EXPECT_FLOAT_EQ(child->Width(), 160);
    EXPECT_FLOAT_EQ(child->Height(), 75);
    // The world corners follow: lower left at (-100 + 10, -50 + 20).
    Host::Vec3 corners[4];
    child->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(corners[0].x, -90);
    EXPECT_FLOAT_EQ(corners[0].y, -30);
    // Index 2 is the upper right corner: 100 - 30 and 50 - 5.
    EXPECT_FLOAT_EQ(corners[2].x, 70);
    EXPECT_FLOAT_EQ(corners[2].y, 45);
}

TEST(RectTransformTest, ChildrenFollowTheirParentsSizeAndReparenting) {
    Host::TestLoop loop;
    auto* parent = RectTransform::Create("parent");
    parent->SetSizeDelta({100, 100});
    auto* child = RectTransform::Create("child", parent);
    child->Stretch(10, 10, 10, 10);
    auto* grandchild = RectTransform::Create("grandchild", child);
    grandchild->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {5, 5});
    // Nothing is called on the two rectangles below, so the resize has to reach both by itself.
    // The child becomes 300 - 20 by 50 - 20, and its upper right corner, where the grandchild's
    // pivot sits, moves to (140, 15).
    parent->SetSizeDelta({300, 50});
    EXPECT_FLOAT_EQ(child->Width(), 280);
    EXPECT_FLOAT_EQ(child->Height(), 30);
    EXPECT_FLOAT_EQ(grandchild->GetGameObject()->GetPosition().x, 140);
    EXPECT_FLOAT_EQ(grandchild->GetGameObject()->GetPosition().y, 15);

    // Moved under another parent, the stretched child takes that parent's size.
    auto* other = RectTransform::Create("other");
    other->SetSizeDelta({40, 40});
    child->SetParent(other);
    EXPECT_FLOAT_EQ(child->Width(), 20);
    // Moved through the scene tree directly, it catches up on a forced update.
    child->GetGameObject()->SetParent(parent->GetGameObject());
    child->ForceUpdateRectTransforms();
    EXPECT_FLOAT_EQ(child->Width(), 280);
    child->SetSizeWithCurrentAnchors(Host::UI::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(child->Width(), 50);
    // The anchors still span the parent's 300, so a width of 50 needs a delta of 50 - 300.
    EXPECT_FLOAT_EQ(child->GetSizeDelta().x, -250);
}

TEST(RectTransformTest, SiblingIndexReordersChildren) {
    Host::TestLoop loop;
    auto* parent = RectTransform::Create("parent");
    auto* a = RectTransform::Create("a", parent);
    auto* b = RectTransform::Create("b", parent);
    auto* c = RectTransform::Create("c", parent);
    a->GetGameObject()->SetAsLastSibling();
    auto names = [&] {
        std::string s;
        for (const auto& child : parent->GetGameObject()->GetChildren()) s += child->GetName();
        return s;
    };
    EXPECT_EQ(names(), "bca");
    c->GetGameObject()->SetAsFirstSibling();
    EXPECT_EQ(names(), "cba");
    // An index past the end is cut down to the last place, here 2.
    b->GetGameObject()->SetSiblingIndex(99);
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(b->GetGameObject()->GetSiblingIndex(), 2);
}

} // namespace
} // namespace Quillora::Testing
