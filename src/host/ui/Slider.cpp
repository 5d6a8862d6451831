/*
 * Turns pointer, arrow-key and code input into a clamped slider value or a toggle's on/off state,
 * and moves the rectangles or graphic that show it. Slider input ends in Slider::Set, which stores
 * the value, redraws and then notifies. Toggle changes go through Toggle::Set, except that
 * NotifyOn clears a group's other members directly. A group holds raw pointers, so toggles
 * register when enabled and unregister when disabled.
 */
#include "host/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Canvas.h"

namespace Host::UI {

// ---- Slider ----

void Slider::SetFillRect(RectTransform* rect) {
    fill = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handle = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
    UpdateVisuals();
}

void Slider::SetDirection(SlideDirection v) {
    direction = v;
    UpdateVisuals();
}

// Reversed bounds are swapped, which keeps minValue <= maxValue as std::clamp in Set requires. The
// value is refitted silently: with a value of 8, a new range of 0..5 leaves 5.
void Slider::SetRange(float min, float max, bool whole) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    minValue = std::min(min, max);
    maxValue = std::max(min, max);
    wholeNumbers = whole;
    Set(value, false);
    // Set returns early when the value still fits, yet its share may have changed: 5 is half of
    // 0..10 but a quarter of 0..20.
    UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::GetNormalizedValue() const {
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetNormalizedValue(float v) {
    if (std::isfinite(v)) SetValue(minValue + std::clamp(v, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    // Listeners hear real changes only, and the new value is stored and drawn before they run.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    float n = GetNormalizedValue();
    if (RectTransform* f = GetFillRect()) {
        Vec2 min{0, 0}, max{1, 1};
        // A share of 0.3 fills 0..0.3 along the axis, or 0.7..1 when reversed.
        if (Reversed()) (axis == 0 ? min.x : min.y) = 1 - n;
        else (axis == 0 ? max.x : max.y) = n;
        f->Set(min, max, f->GetPivot(), {0, 0}, f->GetSizeDelta());
    }
    if (RectTransform* h = GetHandleRect()) {
        Vec2 min{0, 0}, max{1, 1};
        float at = Reversed() ? 1 - n : n;
        (axis == 0 ? min.x : min.y) = at;
        (axis == 0 ? max.x : max.y) = at;
        h->Set(min, max, h->GetPivot(), h->GetAnchoredPosition(), h->GetSizeDelta());
    }
}

void Slider::FollowPointer(Vec2 screen) {
    // The travel is the handle's area, else the fill's, else the slider itself.
    RectTransform* area = GetHandleRect() ? GetHandleRect()->ParentRect() : nullptr;
    if (!area && GetFillRect()) area = GetFillRect()->ParentRect();
    if (!area) area = RectTransform::Of(GetGameObject());
    Vec2 local;
    if (!area || !ScreenPointToLocal(*area, screen, local)) return;
    const Rect& r = area->GetRect();
    float size = Axis() == 0 ? r.width : r.height;
    if (size <= 0) return;
    // Subtracting the rectangle's origin gives the distance from its edge: x = -50, width 200 and
    // a local x of 0 give 0.25, or 0.75 when reversed. SetNormalizedValue clamps drags beyond the
    // ends.
    float n = ((Axis() == 0 ? local.x - r.x : local.y - r.y)) / size;
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) FollowPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) FollowPointer(data.position);
}

void Slider::OnMove(AxisEventData& data) {
    int sign = SlideStep(direction, data.moveDir);
    // A move that yields no step, or a slider that is not interactable, is left to the base
    // class's navigation.
    if (sign == 0 || !IsInteractable()) {
        Selectable::OnMove(data);
        return;
    }
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value + static_cast<float>(sign) * step);
    data.used = true;
}

// ---- Toggle ----

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGraphic(Graphic* value) {
    graphic = value ? value->Weak<Graphic>() : std::weak_ptr<Graphic>{};
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* value) {
    // Leaving the old group first keeps the toggle out of two lists.
    if (ToggleGroup* old = GetGroup()) old->Unregister(this);
    group = value ? value->Weak<ToggleGroup>() : std::weak_ptr<ToggleGroup>{};
    if (value && IsActiveAndEnabled()) value->Register(this);
    if (value && isOn) value->NotifyOn(this, true);
}

void Toggle::Flip() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn) return;
    ToggleGroup* g = GetGroup();
    // The last one on in a group that must keep one stays on.
    if (!value && g && !g->allowSwitchOff && IsActiveAndEnabled()) {
        // Switching off is refused unless another registered toggle is on.
        bool another = false;
        for (Toggle* t : g->toggles) another = another || (t != this && t->isOn);
        if (!another) return;
    }
    isOn = value;
    ShowGraphic();
    // The others go off, and their listeners run, before this toggle's own listeners hear that it
    // is on.
    if (value && g && IsActiveAndEnabled()) g->NotifyOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = GetGraphic()) g->SetEnabled(isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = GetGroup()) g->Register(this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    // Must happen before the toggle goes away, because the group would keep its raw pointer.
    if (ToggleGroup* g = GetGroup()) g->Unregister(this);
    Selectable::OnDisable();
}

// ---- ToggleGroup ----

void ToggleGroup::Register(Toggle* toggle) {
    // SetGroup and OnEnable can both register the same toggle; it is listed once.
    if (std::find(toggles.begin(), toggles.end(), toggle) == toggles.end()) toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) { std::erase(toggles, toggle); }

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
    // Iterates over a copy, since listeners may enable, disable or regroup toggles and so change
    // the list.
    for (Toggle* t : std::vector<Toggle*>(toggles))
        if (t != on && t->isOn) {
            t->isOn = false;
            t->ShowGraphic();
            if (notify) t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles)
        if (t->isOn) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    // Lifts the keep-one-on rule so that Set lets the last toggle go off; the group's own setting
    // returns afterwards.
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(toggles)) t->Set(false, notify);
    allowSwitchOff = old;
}

} // namespace Host::UI
