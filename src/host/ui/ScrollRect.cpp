/*
 * Moves a content rectangle under a viewport by changing its anchored position, and keeps linked
 * scrollbars and listeners in step. Drag, wheel, page and inertia input goes through MoveContent,
 * which drops disabled axes, adds ClampOffset's correction and then calls UpdateScrollbars.
 * Normalized positions, from callers or from a bar, come in through SetNormalized, which limits
 * the value itself and skips that clamp. Update handles velocity, and LateUpdate corrects bounds
 * and bars after layout changes.
 */
#include "host/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "host/core/Time.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"

namespace Host::UI {
namespace {

float Min(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float Max(const Rect& r, int axis) { return axis == 0 ? r.XMax() : r.YMax(); }
float Size(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

// A rectangle's corners in another object's space, as a bounding rectangle.
Rect RectIn(const RectTransform& of, const GameObject& space) {
    Vec3 corners[4];
    of.GetWorldCorners(corners);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Vec3 p = space.InverseTransformPoint(corners[i]);
        // The first corner seeds the bounds; starting from the zeros would pull the space's origin
        // into the rectangle.
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

void ScrollRect::SetContent(RectTransform* rect) {
    content = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
    // Restarts the speed measurement, so the jump between two contents isn't read as drag
    // velocity.
    previousPosition = rect ? rect->GetAnchoredPosition() : Vec2{};
}

RectTransform* ScrollRect::GetViewport() const {
    if (auto v = viewport.lock()) return v.get();
    return RectTransform::Of(GetGameObject());
}

void ScrollRect::SetViewport(RectTransform* rect) {
    viewport = rect ? rect->Weak<RectTransform>() : std::weak_ptr<RectTransform>{};
}

void ScrollRect::LinkBar(std::weak_ptr<Scrollbar>& slot, UIEvent<float>::ListenerId& id, Scrollbar* bar, int axis) {
    // The old listener goes before the slot is overwritten, so linking the same bar twice leaves
    // one listener. An id of 0 stands for none.
    if (auto old = slot.lock(); old && id) old->onValueChanged.RemoveListener(id);
    id = 0;
    slot = bar ? bar->Weak<Scrollbar>() : std::weak_ptr<Scrollbar>{};
    if (!bar) return;
    // Held weakly, so a bar that outlives this scroll rect neither keeps it alive nor calls into a
    // dead one.
    std::weak_ptr<ScrollRect> self = Weak<ScrollRect>();
    id = bar->onValueChanged.AddListener([self, axis](float v) {
        if (auto s = self.lock(); s && !s->updatingBars) s->SetNormalized(axis, v);
    });
    UpdateScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) { LinkBar(verticalBar, verticalId, bar, 1); }
void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) { LinkBar(horizontalBar, horizontalId, bar, 0); }

Rect ScrollRect::ContentRect() const {
    RectTransform* c = GetContent();
    RectTransform* v = GetViewport();
    return c && v ? RectIn(*c, *v->GetGameObject()) : Rect{};
}

Rect ScrollRect::ViewRect() const {
    RectTransform* v = GetViewport();
    return v ? v->GetRect() : Rect{};
}

float ScrollRect::Normalized(int axis) const {
    Rect c = ContentRect(), v = ViewRect();
    float hidden = Size(c, axis) - Size(v, axis);
    if (hidden <= 0) return Min(v, axis) > Min(c, axis) + 0.001f ? 1.0f : 0.0f;
    // View 0..100 and content -300..100 hide 300 units and give 300 / 300 = 1, the top; content
    // 0..400 gives 0, the bottom.
    return (Min(v, axis) - Min(c, axis)) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    if (!std::isfinite(value)) return;
    Rect c = ContentRect(), v = ViewRect();
    float hidden = Size(c, axis) - Size(v, axis);
    if (hidden <= 0) return;
    // The inverse of Normalized: with view 0..100 and content -300..100, a value of 0.25 wants the
    // lower edge at -75, a delta of 225.
    float desiredMin = Min(v, axis) - std::clamp(value, 0.0f, 1.0f) * hidden;
    float delta = desiredMin - Min(c, axis);
    // Returns before the velocity is cleared, so setting the position it already has doesn't stop
    // inertia.
    if (std::abs(delta) < 0.001f) return;
    Vec2 d = axis == 0 ? Vec2{delta, 0} : Vec2{0, delta};
    MoveContent(d, false);
    velocity = {};
}

Vec2 ScrollRect::ClampOffset(Vec2 delta) const {
    Rect c = ContentRect(), v = ViewRect();
    // Bounds are tested after the proposed move: view 0..100, content -300..100 and delta -50 put
    // the upper edge at 50, so the offset is +50 and the net move 0.
    c.x += delta.x;
    c.y += delta.y;
    Vec2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float o = 0;
        if (Size(c, axis) <= Size(v, axis)) {
            // Smaller than the view: the top left stays in place.
            o = axis == 0 ? Min(v, 0) - Min(c, 0) : Max(v, 1) - Max(c, 1);
        } else if (Min(c, axis) > Min(v, axis)) {
            o = Min(v, axis) - Min(c, axis);
        } else if (Max(c, axis) < Max(v, axis)) {
            o = Max(v, axis) - Max(c, axis);
        }
        (axis == 0 ? offset.x : offset.y) = o;
    }
    return offset;
}

void ScrollRect::MoveContent(Vec2 delta, bool clamp) {
    RectTransform* c = GetContent();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (clamp) {
        Vec2 o = ClampOffset(delta);
        delta = {delta.x + o.x, delta.y + o.y};
        // Meeting a bound ends the motion on that axis; otherwise inertia would keep pushing
        // against the edge.
        if (o.x != 0) velocity.x = 0;
        if (o.y != 0) velocity.y = 0;
    }
    if (delta.x == 0 && delta.y == 0) return;
    Vec2 p = c->GetAnchoredPosition();
    c->SetAnchoredPosition({p.x + delta.x, p.y + delta.y});
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    Rect c = ContentRect(), v = ViewRect();
    updatingBars = true;
    auto update = [&](const std::weak_ptr<Scrollbar>& slot, int axis) {
        auto bar = slot.lock();
        if (!bar) return;
        float cs = Size(c, axis);
        // A view of 100 over content of 400 gives a handle of 0.25; empty content gets a full one
        // instead of a division by zero.
        bar->SetSize(cs > 0 ? std::clamp(Size(v, axis) / cs, 0.0f, 1.0f) : 1.0f);
        bar->SetValueWithoutNotify(Normalized(axis));
    };
    update(verticalBar, 1);
    update(horizontalBar, 0);
    updatingBars = false;
    Vec2 n = GetNormalizedPosition();
    if (!(n == lastNormalized)) {
        // Stored before the call, so a listener that leads back here doesn't hear the same
        // position again.
        lastNormalized = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* v = GetViewport();
    RectTransform* c = GetContent();
    if (!v || !c || !ScreenPointToLocal(*v, data.position, pointerStart)) return;
    contentStart = c->GetAnchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* v = GetViewport();
    RectTransform* c = GetContent();
    Vec2 local;
    if (!dragging || !v || !c || !ScreenPointToLocal(*v, data.position, local)) return;
    // Measured from the start of the drag, not from the last event, so travel cut off at a bound
    // doesn't shift the content against the pointer.
    Vec2 target{contentStart.x + local.x - pointerStart.x, contentStart.y + local.y - pointerStart.y};
    Vec2 now = c->GetAnchoredPosition();
    MoveContent({target.x - now.x, target.y - now.y});
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
    Vec2 d = data.scrollDelta;
    // Wheel up shows what lies above: the content moves down.
    d.y = -d.y;
    if (vertical && !horizontal && std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    if (horizontal && !vertical && std::abs(d.y) > std::abs(d.x)) d.x = d.y;
    velocity = {};
    MoveContent({d.x * scrollSensitivity, d.y * scrollSensitivity});
}

void ScrollRect::OnPage(int direction) {
    Rect v = ViewRect();
    velocity = {};
    // Direction 1 lowers the content by one view height and shows what lies above. Vertical wins
    // when both axes are on.
    if (vertical) MoveContent({0, -static_cast<float>(direction) * v.height});
    else if (horizontal) MoveContent({static_cast<float>(direction) * v.width, 0});
}

void ScrollRect::OnEnable() {
    EventSystem::AddPageTarget(this);
    if (RectTransform* c = GetContent()) previousPosition = c->GetAnchoredPosition();
}

void ScrollRect::OnDisable() {
    EventSystem::RemovePageTarget(this);
    dragging = false;
    velocity = {};
}

void ScrollRect::Update() {
    RectTransform* c = GetContent();
    if (!c) return;
    float dt = Time::DeltaTime();
    if (dt <= 0) return;
    if (dragging) {
        Vec2 p = c->GetAnchoredPosition();
        Vec2 v{(p.x - previousPosition.x) / dt, (p.y - previousPosition.y) / dt};
        // Smooths the speed over several frames: at dt 0.02 a fifth of the difference is taken.
        // Holding the pointer still lets it fade, so the release doesn't fling.
        float k = std::min(1.0f, dt * 10);
        velocity = {velocity.x + (v.x - velocity.x) * k, velocity.y + (v.y - velocity.y) * k};
    } else if (inertia && (velocity.x != 0 || velocity.y != 0)) {
        // The power of dt makes the decay independent of frame rate: two frames of 0.01 s keep as
        // much as one of 0.02 s.
        float keep = std::pow(decelerationRate, dt);
        velocity = {velocity.x * keep, velocity.y * keep};
        // The decay alone only approaches zero, so speeds below 1 unit per second are cut off.
        if (std::abs(velocity.x) < 1) velocity.x = 0;
        if (std::abs(velocity.y) < 1) velocity.y = 0;
        MoveContent({velocity.x * dt, velocity.y * dt});
    } else {
        velocity = {};
    }
    previousPosition = c->GetAnchoredPosition();
}

// The content may have grown or shrunk (a list got new items): keep it in bounds and the bars true.
void ScrollRect::LateUpdate() {
    if (!GetContent()) return;
    if (!dragging) {
        Vec2 o = ClampOffset({});
        if (o.x != 0 || o.y != 0) MoveContent({}, true);
    }
    // Needed even without a move, because a new content or view size changes the handle length and
    // the normalized position.
    UpdateScrollbars();
}

} // namespace Host::UI
