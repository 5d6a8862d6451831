#pragma once

#include <memory>

#include "host/ui/Selectable.h"

namespace Host::UI {

// Which way a bar's value grows.
enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
// The axis a direction slides along (0: x, 1: y), whether it grows towards the lower left, and
// the step (+1, -1, or 0 across the axis) an arrow key makes along it.
inline int SlideAxis(SlideDirection d) { return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1; }
inline bool SlideReversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }
int SlideStep(SlideDirection d, MoveDirection move);

// A bar whose handle slides along its parent (the sliding area): value 0..1 is the handle's place,
// size 0..1 its length as a share of the area. Dragging the handle moves it with the pointer; a
// press on the area beside the handle moves one handle length towards the pointer; arrow keys
// along its axis step it while it is selected.
class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
    RectTransform* GetHandleRect() const { return handle.lock().get(); }
    void SetHandleRect(RectTransform* rect);
    SlideDirection GetDirection() const { return direction; }
    void SetDirection(SlideDirection value);
    float GetValue() const { return value; }
    // Clamped to 0..1 (and to the steps); listeners hear a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float GetSize() const { return size; }
    void SetSize(float v);
    // 0 or 1: continuous; n > 1: n evenly spaced values.
    int numberOfSteps = 0;
    UIEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnMove(AxisEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    int Axis() const { return SlideAxis(direction); }
    bool Reversed() const { return SlideReversed(direction); }
    RectTransform* Area() const;

    std::weak_ptr<RectTransform> handle;
    SlideDirection direction = SlideDirection::LeftToRight;
    float value = 0;
    float size = 0.2f;
    Vec2 dragOffset;
};

} // namespace Host::UI
