#include <gtest/gtest.h>

#include <string>

#include "host/core/Log.h"
#include "host/ui/DynamicScrollView.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/TestDriver.h"
#include "UiSupport.h"

namespace Quillora::Testing {
namespace {

using namespace Host::UI;
using Host::Input;
using Host::Vec2;

// Remembers the entry it shows and how often it was told.
class LineItem : public Host::Component, public IDynamicScrollItem {
public:
    int index = -1;
    int updates = 0;
    void UpdateItem(int i, DynamicScrollView&) override {
        index = i;
        ++updates;
    }
};

// A 40 x 64 viewport (the whole canvas height) with a scroll rect, a content and a vertical
// scrollbar at the right edge.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        viewport = RectTransform::Create("Viewport", canvasRect);
        viewport->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {40, 0});
        viewport->GetGameObject()->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.1f, 1});
        viewport->GetGameObject()->AddComponent<RectMask>();
        scroll = viewport->GetGameObject()->AddComponent<ScrollRect>();
        content = RectTransform::Create("Content", viewport);
        content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
        scroll->SetContent(content);

        auto* track = RectTransform::Create("Scrollbar", canvasRect);
        track->Set({1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {8, 0});
        track->GetGameObject()->AddComponent<Image>()->SetColor({0.3f, 0.3f, 0.3f, 1});
        auto* handle = RectTransform::Create("Handle", track);
        handle->GetGameObject()->AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.9f, 1});
        bar = track->GetGameObject()->AddComponent<Scrollbar>();
        bar->SetHandleRect(handle);
        bar->SetDirection(SlideDirection::BottomToTop);
        bar->SetTargetGraphic(handle->GetGameObject()->GetComponent<Image>());
        scroll->SetVerticalScrollbar(bar);
        scroll->inertia = false;
        loop->Step();
    }
    static Vec2 At(float x, float y) { return {x, y}; } // screen pixels
    float Offset() const { return content->GetAnchoredPosition().y; }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    Scrollbar* bar = nullptr;
};

TEST_F(ScrollTest, WheelPagesAndBoundsMoveTheContent) {
    EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 1); // at the top
    EXPECT_NEAR(bar->GetSize(), 64.0f / 200, 1e-5);
    struct Step {
        const char* name;
        Vec2 wheel;
        Host::Key key;
        float offset; // content moved up by
    } steps[] = {
        {"wheel down", {0, -1}, Host::Key::None, 20},
        {"wheel down again", {0, -2}, Host::Key::None, 60},
        {"wheel up past the top", {0, 9}, Host::Key::None, 0},
        {"page down", {}, Host::Key::PageDown, 64},
        {"page down", {}, Host::Key::PageDown, 128},
        {"page down to the bottom", {}, Host::Key::PageDown, 136},
        {"page up", {}, Host::Key::PageUp, 72},
    };
    Input::QueuePointerMove(At(20, 32));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.key != Host::Key::None) loop->PressKey(s.key);
        else Input::QueueScroll(s.wheel);
        loop->Step();
        EXPECT_FLOAT_EQ(Offset(), s.offset);
        EXPECT_NEAR(bar->GetValue(), 1 - s.offset / 136, 1e-4);
    }
}

TEST_F(ScrollTest, DragMovesContentAndInertiaCarriesOn) {
    Input::QueuePointerMove(At(20, 20));
    Input::QueuePointer(true, At(20, 20));
    loop->Step();
    for (float y = 24; y <= 50; y += 6) {
        Input::QueuePointerMove(At(20, y));
        loop->Step();
    }
    // The drag begins 10 px from the press (at 30); from there the content follows the pointer.
    EXPECT_FLOAT_EQ(Offset(), 48 - 30);
    Input::QueuePointer(false, At(20, 50)); // the last move comes with the release
    loop->Step();
    EXPECT_FLOAT_EQ(Offset(), 50 - 30);

    // With inertia, a quick flick keeps going after the release, slows down and stops in bounds.
    scroll->inertia = true;
    Input::QueuePointer(true, At(20, 10));
    loop->Step();
    for (float y = 22; y <= 46; y += 12) {
        Input::QueuePointerMove(At(20, y));
        loop->Step();
    }
    float released = Offset();
    Input::QueuePointer(false, At(20, 46));
    loop->Step();
    loop->Step();
    EXPECT_GT(Offset(), released);
    loop->Step(120);
    EXPECT_EQ(scroll->GetVelocity().y, 0);
    EXPECT_LE(Offset(), 136);
}

TEST_F(ScrollTest, ScrollbarDrivesTheContentAndItsHandleDrags) {
    bar->SetValue(0);
    EXPECT_FLOAT_EQ(Offset(), 136); // value 0: the bottom
    bar->SetValue(1);
    EXPECT_FLOAT_EQ(Offset(), 0);
    // The handle spans the top 64/200 of the track; dragging it down by half the free travel.
    float travel = 64 * (1 - 64.0f / 200);
    float handleCentre = 64 - 64 * (64.0f / 200) / 2;
    Input::QueuePointerMove(At(60, handleCentre));
    Input::QueuePointer(true, At(60, handleCentre));
    loop->Step();
    Input::QueuePointerMove(At(60, handleCentre - travel / 2));
    loop->Step();
    Input::QueuePointer(false, At(60, handleCentre - travel / 2));
    loop->Step();
    EXPECT_NEAR(bar->GetValue(), 0.5f, 0.02f);
    EXPECT_NEAR(Offset(), 68, 3);
    // A press on the track below the handle pages down by one handle length.
    loop->Tap(At(60, 2));
    loop->Step();
    EXPECT_NEAR(bar->GetValue(), 0.5f - 64.0f / 200, 0.02f);
}

TEST_F(ScrollTest, ViewportClipsDrawingAndHits) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    // The viewport shrinks to the lower half of the canvas; a tall item in it reaches above.
    viewport->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 32});
    int clicks = 0;
    auto* button = AddButton("Item", content->GetGameObject(), 0, 0, 40, 60, &clicks);
    RectTransform::Of(button->GetGameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60});
    button->GetTargetGraphic()->SetColor({1, 0, 0, 1});
    button->SetTransition(Selectable::Transition::None);
    Host::Image frame = Frame();
    EXPECT_EQ(frame.At(20, 10), (Host::Color32{255, 0, 0, 255}));  // inside the viewport
    EXPECT_EQ(frame.At(20, 45), (Host::Color32{0, 0, 0, 255}));    // the item's part above it
    loop->Tap(At(20, 45));
    loop->Step();
    EXPECT_EQ(clicks, 0);
    loop->Tap(At(20, 10));
    loop->Step();
    EXPECT_EQ(clicks, 1);
}

class DynamicListTest : public ScrollTest {
protected:
    void Build(int count, float itemSize) {
        list = viewport->GetGameObject()->AddComponent<DynamicScrollView>();
        list->SetViewport(viewport);
        list->SetContent(content);
        templateRect = RectTransform::Create("Template", canvasRect);
        templateRect->SetSizeDelta({40, itemSize});
        templateRect->GetGameObject()->SetActive(false);
        list->SetItemTemplate(templateRect, [this](RectTransform* parent) {
            ++made;
            auto* rt = RectTransform::Create("Line", parent);
            rt->GetGameObject()->AddComponent<LineItem>();
            return rt;
        });
        list->SetTotalItemCount(count);
        list->Refresh();
        loop->Step();
    }
    int VisibleIndexAt(float offsetInContent) const {
        for (std::size_t i = 0; i < list->ItemCount(); ++i) {
            RectTransform* item = list->Item(i);
            if (!item->GetGameObject()->ActiveSelf()) continue;
            float top = -item->GetAnchoredPosition().y;
            if (offsetInContent >= top && offsetInContent < top + list->GetItemSize())
                return item->GetGameObject()->GetComponent<LineItem>()->index;
        }
        return -1;
    }

    DynamicScrollView* list = nullptr;
    RectTransform* templateRect = nullptr;
    int made = 0;
};

TEST_F(DynamicListTest, TenThousandLinesShowTheRightLineAtEveryIndexFromAFixedPool) {
    Build(10000, 10);
    EXPECT_FLOAT_EQ(content->Height(), 100000);
    EXPECT_EQ(made, 8); // ceil(64 / 10) + 1
    EXPECT_EQ(VisibleIndexAt(0), 0);
    // Every scroll position shows, at every spot of the view, the line that belongs there.
    for (float offset : {0.0f, 5.0f, 10.0f, 37.0f, 1234.5f, 50000.0f, 99930.0f, 99936.0f}) {
        SCOPED_TRACE(offset);
        content->SetAnchoredPosition({0, offset});
        loop->Step();
        for (float y = 0; y < 64; y += 5) {
            float inContent = offset + y;
            EXPECT_EQ(VisibleIndexAt(inContent), static_cast<int>(inContent / 10)) << y;
        }
    }
    EXPECT_EQ(made, 8);
    // Scrolling by one line recycles one item; the others keep their lines and are not told again.
    content->SetAnchoredPosition({0, 0});
    loop->Step();
    int updates = 0;
    for (std::size_t i = 0; i < list->ItemCount(); ++i) updates += list->Item(i)->GetGameObject()->GetComponent<LineItem>()->updates;
    content->SetAnchoredPosition({0, 10});
    loop->Step();
    int after = 0;
    for (std::size_t i = 0; i < list->ItemCount(); ++i) after += list->Item(i)->GetGameObject()->GetComponent<LineItem>()->updates;
    EXPECT_EQ(after - updates, 1);
    // The wheel and the scrollbar reach the end of the list.
    bar->SetValue(0);
    loop->Step();
    EXPECT_EQ(VisibleIndexAt(100000 - 1), 9999);
}

TEST_F(DynamicListTest, ShortListsAndBadItemSizes) {
    Build(3, 10);
    EXPECT_EQ(made, 3); // never more items than entries
    list->SetTotalItemCount(0);
    list->Refresh();
    for (std::size_t i = 0; i < list->ItemCount(); ++i) EXPECT_FALSE(list->Item(i)->GetGameObject()->ActiveSelf());

    int errors = 0;
    Host::Log::SetSink([&](Host::LogLevel level, std::string_view) { errors += level == Host::LogLevel::Error; });
    list->SetTotalItemCount(50);
    list->SetItemSize(0);
    list->Refresh();
    loop->Step(3);
    Host::Log::SetSink({});
    EXPECT_EQ(errors, 1);
    for (std::size_t i = 0; i < list->ItemCount(); ++i) EXPECT_FALSE(list->Item(i)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(made, 3);
}

} // namespace
} // namespace Quillora::Testing
