#pragma once

#include <memory>

#include "host/ui/Scrollbar.h"

namespace Host::UI {

// A value between minValue and maxValue (whole numbers when asked) set by dragging or pressing
// anywhere on its area, or by the arrow keys along its axis while selected (a tenth of the range,
// or one for whole numbers). The fill rectangle spans from the start to the value, the handle
// sits at the value; both are children of areas that set the slider's travel.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    RectTransform* GetFillRect() const { return fill.lock().get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* GetHandleRect() const { return handle.lock().get(); }
    void SetHandleRect(RectTransform* rect);
    SlideDirection GetDirection() const { return direction; }
    void SetDirection(SlideDirection value);
    float GetMinValue() const { return minValue; }
    float GetMaxValue() const { return maxValue; }
    void SetRange(float min, float max, bool wholeNumbers = false);
    float GetValue() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a share 0..1 of the range.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float v);
    UIEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
    void OnDrag(PointerEventData& data) override;
    void OnMove(AxisEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(Vec2 screen);
    int Axis() const { return SlideAxis(direction); }
    bool Reversed() const { return SlideReversed(direction); }

    std::weak_ptr<RectTransform> fill, handle;
    SlideDirection direction = SlideDirection::LeftToRight;
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
};

class ToggleGroup;

// An on/off switch: a click or submit flips it, its graphic (a check mark) shows while it is on.
// In a group, turning one on turns the others off, and the last one on stays on unless the group
// allows all off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Graphic* GetGraphic() const { return graphic.lock().get(); }
    void SetGraphic(Graphic* value);
    ToggleGroup* GetGroup() const { return group.lock().get(); }
    void SetGroup(ToggleGroup* value);
    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData&) override { Flip(); }
    void OnSubmit() override { Flip(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Flip();
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn = false;
    std::weak_ptr<Graphic> graphic;
    std::weak_ptr<ToggleGroup> group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    // The toggle that is on (the first when several are), or null.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyOn(Toggle* toggle, bool notify);
    std::vector<Toggle*> toggles;
};

} // namespace Host::UI
