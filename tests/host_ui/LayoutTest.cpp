/*
 * Checks how layout groups turn sizes, padding and spacing into child rectangles, and when a
 * rebuild happens. The group tests force a rebuild and read the result at once, while the name
 * plate test steps the loop to see dirty layouts rebuilt once per frame. A root without a parent
 * is centred on the origin, so its edges lie at plus and minus half its size.
 */
#include <gtest/gtest.h>

#include "host/core/TestLoop.h"
#include "host/ui/Canvas.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/Text.h"

namespace Quillora::Testing {
namespace {

using namespace Host::UI;

// Only the chosen axis is set; the other keeps the defaults of LayoutElement. Children are laid
// out in the order of their creation, so the order of these calls is part of a test.
RectTransform* Child(RectTransform* parent, const char* name, float minSize, float preferred, float flexible,
                     bool horizontal) {
    auto* rt = RectTransform::Create(name, parent);
    auto* e = rt->GetGameObject()->AddComponent<LayoutElement>();
    (horizontal ? e->minWidth : e->minHeight) = minSize;
    (horizontal ? e->preferredWidth : e->preferredHeight) = preferred;
    (horizontal ? e->flexibleWidth : e->flexibleHeight) = flexible;
    return rt;
}

class LayoutTest : public ::testing::Test {
protected:
    Host::TestLoop loop;
};

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenWithPaddingAndSpacing) {
    auto* root = RectTransform::Create("list");
    root->SetSizeDelta({200, 300});
    auto* group = root->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 10, 10};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    auto* a = Child(root, "a", 0, 40, -1, false);
    auto* hidden = Child(root, "hidden", 0, 70, -1, false);
    hidden->GetGameObject()->SetActive(false);
    auto* ignored = Child(root, "ignored", 0, 70, -1, false);
    ignored->GetGameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
    ignored->SetSizeDelta({7, 7});
    auto* b = Child(root, "b", 0, 60, -1, false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);

    Host::Rect ra = a->WorldRect(), rb = b->WorldRect();
    EXPECT_FLOAT_EQ(ra.x, -90);
    EXPECT_FLOAT_EQ(ra.width, 180);
    // The root spans 150 down to -150. Less 10 of padding, the first child starts at 140 and ends
    // at 100; 5 of spacing then put b at 95.
    EXPECT_FLOAT_EQ(ra.YMax(), 140);
    EXPECT_FLOAT_EQ(ra.height, 40);
    EXPECT_FLOAT_EQ(rb.YMax(), 95);
    EXPECT_FLOAT_EQ(rb.height, 60);
    EXPECT_FLOAT_EQ(ignored->Width(), 7); // left alone
    // One gap for two children: the hidden and the ignored one add neither size nor spacing.
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 10 + 40 + 5 + 60 + 10);

    // Showing the hidden child closes no gap it did not open: it takes its place in order.
    hidden->GetGameObject()->SetActive(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    EXPECT_FLOAT_EQ(hidden->WorldRect().YMax(), 95);
    EXPECT_FLOAT_EQ(b->WorldRect().YMax(), 95 - 70 - 5);
}

// The three minimums add up to 60, the preferred sizes to 150. Width 300 leaves 150, split 0 : 1 :
// 2 into 0, 50 and 100 on top of 50 each. Width 105 is halfway between the totals, so each child
// gets 20 + 0.5 * 30 = 35. Width 30 is too small: the children keep 20 and run past the right
// edge.
TEST_F(LayoutTest, HorizontalGroupSharesRoomBySizes) {
    struct Case {
        const char* name;
        float width;
        float expect[3];
    } cases[] = {
        // min 20, preferred 50, flexible 0 / 1 / 2: surplus goes by flexible size.
        {"surplus to flexible", 300, {50, 100, 150}},
        {"exactly preferred", 150, {50, 50, 50}},
        // Between the minimum and preferred totals each child gets the same share of its range.
        {"between min and preferred", 105, {35, 35, 35}},
        {"below the minimum", 30, {20, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* root = RectTransform::Create("row");
        root->SetSizeDelta({c.width, 50});
        auto* group = root->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        group->childForceExpandWidth = false;
        RectTransform* children[3] = {Child(root, "a", 20, 50, 0, true), Child(root, "b", 20, 50, 1, true),
                                      Child(root, "c", 20, 50, 2, true)};
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        // The row's left edge. No padding or spacing is set, so each child starts where the one
        // before it ends.
        float x = -c.width / 2;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(children[i]->Width(), c.expect[i]) << i;
            EXPECT_FLOAT_EQ(children[i]->WorldRect().x, x) << i;
            EXPECT_FLOAT_EQ(children[i]->Height(), 50) << i; // force expand across the row
            x += c.expect[i];
        }
        root->GetGameObject()->DestroyImmediate();
    }
}

TEST_F(LayoutTest, UncontrolledChildIsAlignedInItsCell) {
    auto* root = RectTransform::Create("row");
    root->SetSizeDelta({100, 60});
    auto* group = root->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    // The group now places the child but leaves its 20 x 10 size alone. Centred in the 100 x 60
    // row, its lower left corner comes to (-10, -5).
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->childAlignment = Host::TextAnchor::MiddleCenter;
    auto* child = RectTransform::Create("child", root);
    child->SetSizeDelta({20, 10});
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    Host::Rect r = child->WorldRect();
    EXPECT_FLOAT_EQ(r.x, -10);
    EXPECT_FLOAT_EQ(r.y, -5);
    EXPECT_FLOAT_EQ(r.width, 20);
}

// A name plate: a row with padding around a text, sized to fit it.
TEST_F(LayoutTest, FitterSizesToTextAndDirtyLayoutsRebuildOncePerFrame) {
    auto* canvasRect = RectTransform::Create("Canvas");
    canvasRect->GetGameObject()->AddComponent<Canvas>();
    auto* plate = RectTransform::Create("plate", canvasRect);
    auto* group = plate->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    // Left 12 and right 8 make the 20 added to the text's width, top and bottom the 4 added to its
    // height.
    group->padding = {12, 8, 2, 2};
    auto* fitter = plate->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetFit(ContentSizeFitter::FitMode::PreferredSize, ContentSizeFitter::FitMode::PreferredSize);
    auto* label = RectTransform::Create("label", plate)->GetGameObject()->AddComponent<Text>();
    label->SetFontSize(20);
    label->SetText("Speaker");
    loop.Step();
    float width = label->PreferredWidth();
    // Guards the checks below: with a text measured as 0 wide they could pass without showing
    // anything.
    ASSERT_GT(width, 20);
    EXPECT_FLOAT_EQ(plate->Width(), width + 20);
    EXPECT_FLOAT_EQ(label->GetRectTransform()->Width(), width);
    EXPECT_FLOAT_EQ(plate->Height(), label->PreferredHeight() + 4);

    // Two changes in one frame: one rebuild of the plate, before drawing.
    auto before = LayoutRebuilder::RebuildCount();
    label->SetText("A much longer speaker");
    group->padding.left = 30;
    // padding is a plain field, so writing to it tells the group nothing; SetDirty reports the
    // change.
    group->SetDirty();
    EXPECT_FLOAT_EQ(plate->Width(), width + 20); // nothing yet
    loop.Step();
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), before + 1);
    EXPECT_FLOAT_EQ(plate->Width(), label->PreferredWidth() + 38);
    loop.Step();
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), before + 1); // a clean frame lays out nothing

    // A forced rebuild answers at once.
    label->SetText("B");
    LayoutRebuilder::ForceRebuildLayoutImmediate(plate);
    EXPECT_FLOAT_EQ(plate->Width(), label->PreferredWidth() + 38);
}

} // namespace
} // namespace Quillora::Testing
