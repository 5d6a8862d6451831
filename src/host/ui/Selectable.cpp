/*
 * Tracks pointer, selection and interactable state for UI controls, tints their graphic to match,
 * and moves the selection between them. Event handlers set flags, CurrentState ranks them into one
 * state, and DoStateTransition maps that state to a colour. Enabled controls sit in one shared
 * registry, which FindSelectable searches when an arrow key is pressed. The selection itself
 * belongs to the EventSystem; the selected flag here follows its OnSelect and OnDeselect calls.
 */
#include "host/ui/Selectable.h"

#include <algorithm>

#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"

namespace Host::UI {
namespace {

// Holds plain pointers without ownership: OnEnable adds an entry and OnDisable must remove it
// before the object dies.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}

// A multiplier above 1 brightens, but each channel stops at 1: 0.6 times 2 gives 1, not 1.2. Alpha
// is scaled too.
Color Scaled(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), std::min(c.a * k, 1.0f)}; }

Vec3 CenterOf(const Selectable& s) {
    GameObject* object = s.GetGameObject();
    const RectTransform* rt = RectTransform::Of(object);
    if (!rt) return object->GetPosition();
    const Rect& r = rt->GetRect();
    // The middle of the rectangle, not the pivot, so controls with different pivots compare fairly
    // in navigation.
    return object->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
}

} // namespace

const std::vector<Selectable*>& Selectable::AllSelectables() { return Registry(); }

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(GetGameObject()); }

void Selectable::SetInteractable(bool value) {
    interactable = value;
    if (!IsInteractable()) {
        // A control that can no longer be used gives up the selection, but another object's
        // selection is left alone.
        if (EventSystem* es = EventSystem::Current(); es && es->GetCurrentSelectedGameObject() == GetGameObject())
            es->SetSelectedGameObject(nullptr);
    }
    RefreshState();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep the tint of the last state, since nothing here touches
    // it again.
    if (Graphic* old = GetTargetGraphic(); old && old != graphic) old->SetTint({1, 1, 1, 1});
    targetGraphic = graphic ? graphic->Weak<Graphic>() : std::weak_ptr<Graphic>{};
    RefreshState();
}

void Selectable::SetColors(const ColorBlock& value) {
    colors = value;
    RefreshState();
}

void Selectable::SetTransition(Transition value) {
    transition = value;
    // DoStateTransition does nothing without ColorTint, so the last tint has to be taken off here.
    if (value == Transition::None)
        if (Graphic* g = GetTargetGraphic()) g->SetTint({1, 1, 1, 1});
    RefreshState();
}

Selectable::SelectionState Selectable::CurrentState() const {
    // The order is the priority: disabled hides everything, and a press holds even after the
    // pointer has left, until OnPointerUp.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown) return SelectionState::Pressed;
    if (pointerInside) return SelectionState::Highlighted;
    if (selected) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = GetTargetGraphic();
    if (!g) return;
    Color c = colors.normalColor;
    switch (state) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->SetTint(Scaled(c, colors.colorMultiplier));
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(GetGameObject());
}

Selectable* Selectable::FindSelectable(Vec2 direction) const {
    Vec3 from = CenterOf(*this);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Registry()) {
        if (s == this || !s->IsInteractable() || !s->GetGameObject()->ActiveInHierarchy()) continue;
        Vec3 to = CenterOf(*s);
        Vec2 v{to.x - from.x, to.y - from.y};
        float dot = v.x * direction.x + v.y * direction.y;
        // Drops what lies behind or exactly sideways. A control with the same centre gives 0 as
        // well, which keeps the division below from dividing by zero.
        if (dot <= 0) continue;
        // Nearer and straighter wins: the projection over the squared distance.
        float score = dot / (v.x * v.x + v.y * v.y);
        if (score > bestScore) best = s, bestScore = score;
    }
    return best;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside = true;
    RefreshState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
    RefreshState();
}
void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) Select();
    // Recorded even when not interactable; CurrentState still reports Disabled then.
    pointerDown = true;
    RefreshState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown = false;
    RefreshState();
}
void Selectable::OnSelect() {
    selected = true;
    RefreshState();
}
void Selectable::OnDeselect() {
    selected = false;
    RefreshState();
}

void Selectable::OnMove(AxisEventData& data) {
    Vec2 dir;
    switch (data.moveDir) {
    case MoveDirection::Left: dir = {-1, 0}; break;
    case MoveDirection::Right: dir = {1, 0}; break;
    case MoveDirection::Up: dir = {0, 1}; break;
    case MoveDirection::Down: dir = {0, -1}; break;
    case MoveDirection::None: return;
    }
    // With no neighbour in that direction the selection stays and the event is left unused.
    if (Selectable* next = FindSelectable(dir)) {
        next->Select();
        data.used = true;
    }
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise one on the same object serves as the
    // target.
    if (targetGraphic.expired())
        if (auto* g = GetGameObject()->GetComponent<Graphic>()) targetGraphic = g->Weak<Graphic>();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    // The baseline for Update, which then reacts to later changes only.
    lastInteractable = IsInteractable();
    RefreshState();
}

void Selectable::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // A disabled control may miss the matching exit or up event, so the flags are cleared here and
    // can't show a stale press when it is enabled again.
    pointerInside = pointerDown = false;
    if (EventSystem* es = EventSystem::Current(); es && es->GetCurrentSelectedGameObject() == GetGameObject())
        es->SetSelectedGameObject(nullptr);
    selected = false;
    if (Graphic* g = GetTargetGraphic(); g && transition == Transition::ColorTint) g->SetTint(colors.normalColor);
}

// A canvas group above may switch interaction off or on without telling us.
void Selectable::Update() {
    // Polled each frame and compared with the last result, so the tint is refreshed on a change
    // and not every frame.
    bool now = IsInteractable();
    if (now != lastInteractable) {
        lastInteractable = now;
        RefreshState();
    }
}

void Button::Press() {
    // Click and submit both come through here, so neither can fire onClick on an inactive or
    // non-interactable button.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnSubmit() { Press(); }

} // namespace Host::UI
