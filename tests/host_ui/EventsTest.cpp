/*
 * Feeds mouse, touch and key input into a small canvas and checks which object reacts and how.
 * Queued input takes effect in the next loop->Step(), so a gesture over several frames needs a
 * step after each part. Buttons count their clicks into local ints whose addresses go to
 * AddButton, so those ints must stay in scope as long as the button can be clicked. RoundImage
 * narrows a hit area and DragCounter records drag callbacks; the loop, the canvas and the event
 * system come from the UiTest fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/ui/TestDriver.h"
#include "UiSupport.h"

namespace Quillora::Testing {
namespace {

using namespace Host::UI;
using Host::Input;
using Host::Vec2;

class EventsTest : public UiTest {
protected:
    // Canvas coordinates (origin at the centre) to screen pixels.
    static Vec2 At(float x, float y) { return {32 + x, 32 + y}; }
    void Press(Vec2 p) {
        Input::QueuePointerMove(p);
        Input::QueuePointer(true, p);
        loop->Step();
    }
    // No move is queued here: the release carries its own position, and a running drag counts the
    // distance to it as a last move.
    void Release(Vec2 p) {
        Input::QueuePointer(false, p);
        loop->Step();
    }
    void MoveTo(Vec2 p) {
        Input::QueuePointerMove(p);
        loop->Step();
    }
};

// The press and the release decide, not the way between them. In "out and back" the held pointer
// is over B for a while, yet the release on A still gives A its one click.
TEST_F(EventsTest, ClickNeedsPressAndReleaseOverOneTarget) {
    struct Case {
        const char* name;
        Vec2 press, release;
        Vec2 wander; // where the pointer goes while held
        bool interactable;
        int clicksA, clicksB;
    } cases[] = {
        {"press and release on A", At(-20, 0), At(-20, 0), At(-20, 0), true, 1, 0},
        {"released over B", At(-20, 0), At(20, 0), At(20, 0), true, 0, 0},
        {"out and back", At(-20, 0), At(-20, 0), At(20, 0), true, 1, 0},
        {"pressed on nothing", At(0, 25), At(-20, 0), At(-20, 0), true, 0, 0},
        {"not interactable", At(-20, 0), At(-20, 0), At(-20, 0), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int a = 0, b = 0;
        auto* buttonA = AddButton("A", nullptr, -30, -5, 20, 10, &a);
        auto* buttonB = AddButton("B", nullptr, 10, -5, 20, 10, &b);
        buttonA->SetInteractable(c.interactable);
        loop->Step();
        Press(c.press);
        MoveTo(c.wander);
        MoveTo(c.release);
        Release(c.release);
        EXPECT_EQ(a, c.clicksA);
        EXPECT_EQ(b, c.clicksB);
        // The counters a and b live for one pass only, so the buttons that write to them go before
        // the next pass puts new ones in the same places.
        buttonA->GetGameObject()->Destroy();
        buttonB->GetGameObject()->Destroy();
        loop->Step();
    }
}

// Hits only inside the largest circle of its rectangle.
class RoundImage : public Image {
public:
    // Narrows the base test and never widens it: a point outside the rectangle is refused before
    // the circle is looked at. The camera is dereferenced, so it must not be null once the base
    // test has passed.
    bool Raycast(Vec2 screenPoint, const Host::Camera* camera) const override {
        if (!Image::Raycast(screenPoint, camera)) return false;
        Host::Vec3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 100});
        Host::Vec3 local = GetGameObject()->InverseTransformPoint(world);
        const Host::Rect& r = GetRectTransform()->GetRect();
        float dx = local.x - (r.x + r.width / 2), dy = local.y - (r.y + r.height / 2);
        // The radius is half the width. For the 40 x 40 graphic below it is 20: a tap at (-18,
        // -18) lies about 25.5 from the centre and misses, one at (0, 0) hits.
        return std::sqrt(dx * dx + dy * dy) <= r.width / 2;
    }
};

TEST_F(EventsTest, TopmostTargetTakesTheTapAndNonTargetsLetItThrough) {
    int under = 0, over = 0;
    AddButton("under", nullptr, -20, -20, 40, 40, &under);
    auto* overButton = AddButton("over", nullptr, -10, -10, 20, 20, &over);
    loop->Tap(At(0, 0));
    loop->Step();
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    // An image above both that is no raycast target: the tap reaches the button below it.
    auto* veil = AddImage("veil", nullptr, {1, 1, 1, 0.2f}, -30, -30, 60, 60);
    veil->SetRaycastTarget(false);
    loop->Tap(At(0, 0));
    loop->Step();
    EXPECT_EQ(over, 2);

    // A round graphic on top: its corner misses, so the square button under it gets that tap.
    overButton->GetGameObject()->SetActive(false);
    auto* round = RectTransform::Create("round", canvasRect);
    // With the pivot at the lower left this covers -20 to 20 on both axes, the same square as the
    // button "under", so the circle alone decides which of the two gets a tap.
    round->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {40, 40});
    int roundClicks = 0;
    round->GetGameObject()->AddComponent<RoundImage>();
    round->GetGameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++roundClicks; });
    loop->Tap(At(-18, -18));
    loop->Step();
    loop->Tap(At(0, 0));
    loop->Step();
    EXPECT_EQ(under, 1);
    EXPECT_EQ(roundClicks, 1);
}

TEST_F(EventsTest, FingersArePointersOfTheirOwn) {
    int left = 0, right = 0;
    AddButton("left", nullptr, -30, -5, 20, 10, &left);
    AddButton("right", nullptr, 10, -5, 20, 10, &right);
    // Two fingers down together, lifted together.
    Input::QueueTouch(1, Host::TouchPhase::Began, At(-20, 0));
    Input::QueueTouch(2, Host::TouchPhase::Began, At(20, 0));
    loop->Step();
    EXPECT_EQ(left + right, 0);
    Input::QueueTouch(1, Host::TouchPhase::Ended, At(-20, 0));
    Input::QueueTouch(2, Host::TouchPhase::Ended, At(20, 0));
    loop->Step();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    // A tap within one frame counts; a finger that slides off before lifting does not click.
    UITestDriver::TouchTapAt(3, At(-20, 0));
    loop->Step();
    EXPECT_EQ(left, 2);
    Input::QueueTouch(4, Host::TouchPhase::Began, At(-20, 0));
    loop->Step();
    Input::QueueTouch(4, Host::TouchPhase::Moved, At(0, 25));
    loop->Step();
    Input::QueueTouch(4, Host::TouchPhase::Ended, At(0, 25));
    loop->Step();
    EXPECT_EQ(left, 2);
    EXPECT_EQ(Input::TouchCount(), 1); // lifted this frame
    // An ended touch stays listed for the frame of its lift and is gone one step later.
    loop->Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(EventsTest, PointerOverUIAnswersForTargetsOnly) {
    int clicks = 0;
    auto* button = AddButton("button", nullptr, -10, -10, 20, 20, &clicks);
    auto* panel = AddImage("panel", nullptr, {1, 1, 1, 1}, -30, 15, 60, 10);
    panel->SetRaycastTarget(false);
    loop->Step();
    struct Probe {
        const char* name;
        Vec2 at;
        bool over;
    } probes[] = {{"button", At(0, 0), true}, {"panel without raycasts", At(0, 20), false}, {"nothing", At(-28, -28), false}};
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        Input::QueuePointerMove(p.at);
        loop->Step();
        EXPECT_EQ(EventSystem::IsPointerOverUI(), p.over);
    }
    // Parks the mouse away from the button, so that the answers from here on come from the finger
    // alone.
    Input::QueuePointerMove(At(-28, -28));
    loop->Step();
    // A finger that went down this frame counts.
    Input::QueueTouch(7, Host::TouchPhase::Began, At(0, 0));
    loop->Step();
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Input::QueueTouch(7, Host::TouchPhase::Ended, At(0, 0));
    // A button that hides itself when clicked still held the tap of this frame.
    button->onClick.SetListener([&] { button->GetGameObject()->SetActive(false); });
    bool askedAfter = false;
    loop->Step();
    askedAfter = EventSystem::IsPointerOverUI();
    // Shows that the listener did run, so the answer true was given with the button already
    // hidden.
    EXPECT_FALSE(button->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(askedAfter);
    loop->Step();
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(EventsTest, KeyboardMovesSelectionSubmitsAndGoesBack) {
    int a = 0, b = 0, c = 0, back = 0;
    auto* left = AddButton("left", nullptr, -30, 5, 20, 10, &a);
    auto* right = AddButton("right", nullptr, 10, 5, 20, 10, &b);
    auto* below = AddButton("below", nullptr, -30, -25, 20, 10, &c);
    events->SetFirstSelectedGameObject(left->GetGameObject());
    events->onBack.AddListener([&] { ++back; });
    // The steps build on each other: each key starts from the selection the one before it left, so
    // their order matters.
    struct Step {
        Host::Key key;
        Button* selected;
    } steps[] = {
        {Host::Key::Right, left},   // the first arrow selects the first selected
        {Host::Key::Right, right},  {Host::Key::Right, right}, // nothing further right
        {Host::Key::Left, left},    {Host::Key::Down, below},  {Host::Key::Up, left},
    };
    for (const auto& s : steps) {
        loop->PressKey(s.key);
        loop->Step();
        EXPECT_EQ(events->GetCurrentSelectedGameObject(), s.selected->GetGameObject());
    }
    loop->PressKey(Host::Key::Return);
    loop->Step();
    loop->PressKey(Host::Key::Space);
    loop->Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(left->CurrentState(), Selectable::SelectionState::Selected);
    loop->PressKey(Host::Key::Escape);
    loop->Step();
    EXPECT_EQ(back, 1);
    // A hidden selection submits nothing; a click elsewhere clears it.
    left->GetGameObject()->SetActive(false);
    // Hiding the selected object is enough to drop the selection: after this frame the getter
    // returns null, and Return has nothing to submit, so a stays at 2.
    loop->PressKey(Host::Key::Return);
    loop->Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(events->GetCurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(b + c, 0);
}

TEST_F(EventsTest, ButtonTintsFollowItsStateAndListenersCanBeReplaced) {
    int first = 0, second = 0;
    auto* button = AddButton("button", nullptr, -10, -10, 20, 20, &first);
    ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    button->SetColors(colors);
    auto* graphic = button->GetTargetGraphic();
    ASSERT_NE(graphic, nullptr);
    MoveTo(At(0, 0));
    EXPECT_FLOAT_EQ(graphic->GetTint().r, 0.9f);
    Press(At(0, 0));
    EXPECT_FLOAT_EQ(graphic->GetTint().r, 0.5f);
    Release(At(0, 0));
    // The pointer is still over the button, so the release goes back to the highlighted tint and
    // not to the normal one.
    EXPECT_FLOAT_EQ(graphic->GetTint().r, 0.9f);
    button->SetInteractable(false);
    // Read without a step in between: SetInteractable applies the tint at once. Of the colours set
    // above only disabledColor has alpha 0.5.
    EXPECT_FLOAT_EQ(graphic->GetTint().a, 0.5f);
    button->SetInteractable(true);

    // A listener that replaces the listeners while the click runs: the new one runs next time.
    button->onClick.SetListener([&] {
        ++first;
        // The lambda running here is itself the listener being replaced, so the call in progress
        // must survive the swap, and the replacement must not run within the same click.
        button->onClick.SetListener([&] { ++second; });
    });
    loop->Tap(At(0, 0));
    loop->Step();
    loop->Tap(At(0, 0));
    loop->Step();
    // One click comes from the press and release above, counted by the listener from AddButton,
    // and one from the first tap; the second tap goes to the replacement.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // A canvas group that forbids interaction greys it out and stops clicks.
    button->GetGameObject()->AddComponent<CanvasGroup>()->interactable = false;
    loop->Step();
    EXPECT_FLOAT_EQ(graphic->GetTint().r, 0.2f);
    loop->Tap(At(0, 0));
    loop->Step();
    EXPECT_EQ(second, 1);
}

// Counts drags on a panel that holds a button.
class DragCounter : public Host::Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    int begins = 0, ends = 0;
    float moved = 0;
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData& data) override { moved += data.delta.y; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
};

// The button is a child of the panel, so the press lands on the button while the drag goes to the
// DragCounter on its parent. Once the drag has begun the button loses the press: the release is
// over the button again, and still no click is counted.
TEST_F(EventsTest, DraggingPastTheThresholdTakesThePressFromAButton) {
    auto* panel = AddImage("panel", nullptr, {1, 1, 1, 1}, -30, -30, 60, 60);
    auto* drags = panel->GetGameObject()->AddComponent<DragCounter>();
    int clicks = 0;
    AddButton("button", panel->GetGameObject(), -10, -10, 20, 20, &clicks);
    Press(At(0, 0));
    MoveTo(At(0, 5)); // under the threshold
    EXPECT_EQ(drags->begins, 0);
    MoveTo(At(0, 15));
    MoveTo(At(0, 20));
    Release(At(0, 0));
    EXPECT_EQ(drags->begins, 1);
    EXPECT_EQ(drags->ends, 1);
    // The first 5 pixels are not counted. The moves from 5 to 15 and from 15 to 20 add 15, the
    // release from 20 to 0 takes 20 away, which leaves -5.
    EXPECT_FLOAT_EQ(drags->moved, 20 - 5 - 20); // the moves once dragging, the last one back down
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventsTest, DriverFindsClicksAndReads) {
    int clicks = 0;
    auto* panel = AddImage("Panel", nullptr, {0, 0, 1, 1}, -30, -30, 60, 60);
    auto* button = AddButton("Ok", panel->GetGameObject(), -10, -10, 20, 20, &clicks);
    auto* label = RectTransform::Create("Label", button->GetGameObject())->GetGameObject()->AddComponent<Text>();
    label->GetRectTransform()->Stretch();
    label->SetText("OK");
    EXPECT_EQ(UITestDriver::Find("Canvas/Panel/Ok"), button->GetGameObject());
    EXPECT_EQ(UITestDriver::Find("Panel/Ok/Label"), label->GetGameObject()); // from an inner name
    EXPECT_EQ(UITestDriver::Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(UITestDriver::ReadText("Canvas/Panel/Ok"), "OK");
    EXPECT_EQ(UITestDriver::ReadColor("Canvas/Panel")->b, 1);
    EXPECT_FALSE(UITestDriver::ReadColor("Canvas/Nope"));
    ASSERT_TRUE(UITestDriver::Click("Canvas/Panel/Ok"));
    loop->Step();
    EXPECT_EQ(clicks, 1);
    UITestDriver::TapAt(At(25, 25)); // the panel, not the button
    loop->Step();
    EXPECT_EQ(clicks, 1);
    panel->GetGameObject()->SetActive(false);
    // Only the panel was switched off, so the driver has to take the parents into account: a
    // button below a hidden panel is neither active nor clickable.
    EXPECT_FALSE(UITestDriver::IsActive("Canvas/Panel/Ok"));
    EXPECT_FALSE(UITestDriver::Click("Canvas/Panel/Ok"));
}

} // namespace
} // namespace Quillora::Testing
