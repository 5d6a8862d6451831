#pragma once

#include <memory>

#include "host/ui/EventData.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Scrollbar.h"
#include "host/ui/UIEvent.h"

namespace Host::UI {

// Scrolls a content rectangle (a child of the viewport) inside a viewport: by dragging, with
// inertia after the release, by the mouse wheel, and a viewport at a time by Page Up and Page
// Down. The content never leaves the viewport uncovered (a content smaller than the viewport
// stays at its top left). Normalized positions run 0..1, vertical 0 at the bottom of the content,
// horizontal 0 at its left. Scrollbars linked to it follow it and drive it.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public IPageHandler {
public:
    RectTransform* GetContent() const { return content.lock().get(); }
    void SetContent(RectTransform* rect);
    // Null: the scroll rect's own rectangle.
    RectTransform* GetViewport() const;
    void SetViewport(RectTransform* rect);
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // The share of velocity left after one second.
    float decelerationRate = 0.135f;
    // Content units per wheel step.
    float scrollSensitivity = 20;

    void SetVerticalScrollbar(Scrollbar* bar);
    void SetHorizontalScrollbar(Scrollbar* bar);

    Vec2 GetNormalizedPosition() const { return {Normalized(0), Normalized(1)}; }
    float GetVerticalNormalizedPosition() const { return Normalized(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
    float GetHorizontalNormalizedPosition() const { return Normalized(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    Vec2 GetVelocity() const { return velocity; }
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging; }

    // The normalized position after each move.
    UIEvent<Vec2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData&) override { velocity = {}; }
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void OnPage(int direction) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Content and viewport in the viewport's space.
    Rect ContentRect() const;
    Rect ViewRect() const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
    // Moves the content by a delta in the viewport's space, kept within its bounds.
    void MoveContent(Vec2 delta, bool clamp = true);
    Vec2 ClampOffset(Vec2 delta) const;
    void UpdateScrollbars();
    void LinkBar(std::weak_ptr<Scrollbar>& slot, UIEvent<float>::ListenerId& id, Scrollbar* bar, int axis);

    std::weak_ptr<RectTransform> content, viewport;
    std::weak_ptr<Scrollbar> verticalBar, horizontalBar;
    UIEvent<float>::ListenerId verticalId = 0, horizontalId = 0;
    Vec2 velocity;
    Vec2 pointerStart;       // in the viewport's space
    Vec2 contentStart;       // the content's anchored position at the start of a drag
    Vec2 previousPosition;   // anchored position at the last update
    bool dragging = false;
    bool updatingBars = false;
    Vec2 lastNormalized{-1, -1};
};

} // namespace Host::UI
