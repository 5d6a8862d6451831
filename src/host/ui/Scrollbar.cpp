/*
 * Turns a value and a size into the handle's anchors within its parent, and pointer or arrow input
 * back into a value. Input ends in SetValue, and Set limits and rounds the value, redraws the
 * handle and then notifies. A reversed direction is handled by mirroring at the edges, so the
 * stored value always grows along the bar's direction.
 */
#include "host/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Canvas.h"

namespace Host::UI {

void Scrollbar::SetHandleRect(RectTransform* rect) {
    handle = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
    UpdateVisuals();
}

void Scrollbar::SetDirection(SlideDirection v) {
    direction = v;
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float v) {
    size = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    // Compared after rounding, so a drag within one step stays silent.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

RectTransform* Scrollbar::Area() const {
    RectTransform* h = GetHandleRect();
    return h ? h->ParentRect() : nullptr;
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = GetHandleRect();
    if (!h) return;
    int axis = Axis();
    // The handle's travel is what its own length leaves free: size 0.25 and value 0.5 start it at
    // 0.375 and end it at 0.625.
    float start = (1 - size) * (Reversed() ? 1 - value : value);
    Vec2 min{0, 0}, max{1, 1};
    (axis == 0 ? min.x : min.y) = start;
    (axis == 0 ? max.x : max.y) = start + size;
    // Zero position and size delta make the handle fill the span between its anchors exactly.
    h->Set(min, max, h->GetPivot(), {0, 0}, {0, 0});
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    RectTransform* h = GetHandleRect();
    Vec2 local;
    if (!h || !IsInteractable() || !ScreenPointToLocal(*h, data.position, local)) return;
    const Rect& r = h->GetRect();
    float along = Axis() == 0 ? local.x : local.y;
    float lo = Axis() == 0 ? r.x : r.y, hi = Axis() == 0 ? r.XMax() : r.YMax();
    if (along >= lo && along <= hi) return; // on the handle: a drag follows
    // A handle of size zero would give no step at all, hence the fallback.
    float step = size > 0 ? size : 0.1f;
    // On a TopToBottom bar, a press below the handle has along < lo; the comparison with
    // Reversed() turns that into growth.
    bool towardsGrowth = (along > hi) != Reversed();
    SetValue(value + (towardsGrowth ? step : -step));
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    dragOffset = {};
    RectTransform* h = GetHandleRect();
    Vec2 local;
    // Uses the press position, since the pointer may have moved by now. A press off the handle
    // leaves the offset zero, which centres the handle on the pointer.
    if (h && ScreenPointToLocal(*h, data.pressPosition, local)) {
        const Rect& r = h->GetRect();
        if (r.Contains(local)) dragOffset = {local.x - (r.x + r.width / 2), local.y - (r.y + r.height / 2)};
    }
}

void Scrollbar::OnDrag(PointerEventData& data) {
    RectTransform* area = Area();
    if (!area || !IsInteractable()) return;
    Vec2 local;
    if (!ScreenPointToLocal(*area, data.position, local)) return;
    const Rect& r = area->GetRect();
    int axis = Axis();
    float areaSize = axis == 0 ? r.width : r.height;
    float remaining = areaSize * (1 - size);
    // A handle as long as its area has nowhere to go, and the division below needs a positive
    // range.
    if (remaining <= 0) return;
    // Where the handle's lower corner goes so that its centre follows the pointer.
    float centre = (axis == 0 ? local.x - dragOffset.x - r.x : local.y - dragOffset.y - r.y);
    // Area 200 and size 0.25 leave 150 free; a centre at 100 puts the corner at 75, so the value
    // is 0.5.
    float corner = centre - areaSize * size / 2;
    float v = corner / remaining;
    SetValue(Reversed() ? 1 - v : v);
}

int SlideStep(SlideDirection d, MoveDirection move) {
    int sign = 0;
    if (SlideAxis(d) == 0) sign = move == MoveDirection::Right ? 1 : move == MoveDirection::Left ? -1 : 0;
    else sign = move == MoveDirection::Up ? 1 : move == MoveDirection::Down ? -1 : 0;
    return SlideReversed(d) ? -sign : sign;
}

void Scrollbar::OnMove(AxisEventData& data) {
    int sign = SlideStep(direction, data.moveDir);
    // Moves across the bar, or on a disabled one, fall back to navigation between selectables.
    if (sign == 0 || !IsInteractable()) {
        Selectable::OnMove(data);
        return;
    }
    float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.1f;
    SetValue(value + static_cast<float>(sign) * step);
    data.used = true;
}

} // namespace Host::UI
