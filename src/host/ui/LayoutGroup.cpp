/*
 * Measures and places the children of a row or column, and fits a rectangle to its own content. A
 * layout pass first collects the children and totals their sizes along each axis, and placement
 * then shares out the real size using those totals. Both steps get a child's figures from
 * ChildSizes, so they agree on what it asks for. Axis 0 is horizontal and 1 vertical; an axis is
 * either along the group or across it, and the two cases use different sums.
 */
#include "host/ui/LayoutGroup.h"

#include <algorithm>

namespace Host::UI {
namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

void SetAlong(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Anchors the child to the parent's upper left on that axis, then puts its edge `position` in from
// the upper left edge (down on the vertical axis).
void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    Vec2 anchorMin = child.GetAnchorMin(), anchorMax = child.GetAnchorMax();
    Vec2 sizeDelta = child.GetSizeDelta(), anchored = child.GetAnchoredPosition(), pivot = child.GetPivot();
    float anchor = axis == 0 ? 0.0f : 1.0f;
    SetAlong(anchorMin, axis, anchor);
    SetAlong(anchorMax, axis, anchor);
    SetAlong(sizeDelta, axis, size);
    // The anchored position refers to the pivot, and y grows upwards: position 10, size 100 and
    // pivot 0.5 give 60 horizontally and -60 vertically.
    SetAlong(anchored, axis, axis == 0 ? position + size * pivot.x : -position - size * (1 - pivot.y));
    child.Set(anchorMin, anchorMax, pivot, anchored, sizeDelta);
}

} // namespace

void LayoutGroup::SetDirty() {
    if (GameObject* object = GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(object));
}

void LayoutGroup::CollectChildren() {
    children.clear();
    GameObject* object = GetGameObject();
    if (!object) return;
    for (const auto& child : object->GetChildren()) {
        if (!child->ActiveInHierarchy() || LayoutUtility::IgnoresLayout(*child)) continue;
        if (auto* rt = RectTransform::Of(child.get())) children.push_back(rt);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Only the horizontal input step refreshes the list. The vertical step and both placements
    // reuse its raw pointers, so it has to run first in each pass.
    CollectChildren();
    CalculateAlongAxis(0);
}

void LayoutGroup::CalculateLayoutInputVertical() { CalculateAlongAxis(1); }

void LayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    if (control) {
        min = LayoutUtility::GetMinSize(child, a);
        preferred = LayoutUtility::GetPreferredSize(child, a);
        flexible = LayoutUtility::GetFlexibleSize(child, a);
    } else {
        min = preferred = Along(child.GetSizeDelta(), axis);
        flexible = 0;
    }
    // Force expand also applies to a child whose size is not controlled: its slot grows while the
    // child keeps its size.
    if (expand) flexible = std::max(flexible, 1.0f);
}

void LayoutGroup::CalculateAlongAxis(int axis) {
    float pad = PaddingAlong(axis);
    float min = pad, preferred = pad, flexible = 0;
    // True when the axis is at right angles to the group: a column on axis 0, a row on axis 1.
    // Sizes then take the largest child instead of the sum.
    bool across = vertical != (axis == 1);
    for (RectTransform* child : children) {
        float cMin, cPreferred, cFlexible;
        ChildSizes(*child, axis, cMin, cPreferred, cFlexible);
        if (across) {
            min = std::max(cMin + pad, min);
            preferred = std::max(cPreferred + pad, preferred);
            flexible = std::max(cFlexible, flexible);
        } else {
            min += cMin + spacing;
            preferred += cPreferred + spacing;
            flexible += cFlexible;
        }
    }
    // The loop adds a spacing after the last child too. Children of 30 and 40 with spacing 5 and
    // padding 10 reach 90, and the true total is 85.
    if (!across && !children.empty()) {
        min -= spacing;
        preferred -= spacing;
    }
    totalMin[axis] = min;
    totalPreferred[axis] = std::max(min, preferred);
    totalFlexible[axis] = flexible;
}

// Reads the anchor as a 3 by 3 grid, row by row: value 5 gives 1 horizontally and 0.5 vertically.
float LayoutGroup::Alignment(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectTransform* rt = RectTransform::Of(GetGameObject());
    float available = rt ? (axis == 0 ? rt->Width() : rt->Height()) : 0;
    // With 200 available, 100 required and padding of 10 on each side, 80 is left over; alignment
    // 0.5 starts the content at 10 + 40 = 50.
    float surplus = available - (requiredSpaceWithoutPadding + PaddingAlong(axis));
    return (axis == 0 ? padding.left : padding.top) + surplus * Alignment(axis);
}

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    const RectTransform* rt = RectTransform::Of(GetGameObject());
    if (!rt) return;
    float size = axis == 0 ? rt->Width() : rt->Height();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = Alignment(axis);
    bool across = vertical != (axis == 1);
    if (across) {
        float inner = size - PaddingAlong(axis);
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            ChildSizes(*child, axis, min, preferred, flexible);
            // The inner max keeps the upper bound from dropping below min, which std::clamp
            // requires. With inner 180, min 20 and preferred 100, an inflexible child gets 100 and
            // a flexible one 180.
            float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float own = Along(child->GetSizeDelta(), axis);
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment, own);
            }
        }
        return;
    }
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    float surplus = size - totalPreferred[axis];
    if (surplus > 0) {
        // The total already holds the padding and StartOffset adds it again, so it is taken off
        // here. This branch aligns the whole block when no child can absorb the surplus.
        if (totalFlexible[axis] == 0) position = StartOffset(axis, totalPreferred[axis] - PaddingAlong(axis));
        else if (totalFlexible[axis] > 0) flexibleMultiplier = surplus / totalFlexible[axis];
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero, and then min is already the right size. Otherwise totals
    // of 100 and 200 in a size of 150 give 0.5, so a child ranging from 40 to 80 gets 60.
    if (totalMin[axis] != totalPreferred[axis])
        minMaxLerp = std::clamp((size - totalMin[axis]) / (totalPreferred[axis] - totalMin[axis]), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        float childSize = Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            float own = Along(child->GetSizeDelta(), axis);
            SetChildAlongAxis(*child, axis, position + (childSize - own) * alignment, own);
        }
        // Advances by the slot, not by the child's own size, so an uncontrolled child does not
        // shift the ones after it.
        position += childSize + spacing;
    }
}

void ContentSizeFitter::SetDirty() {
    if (GameObject* object = GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(object));
}

// Reads sizes the input step has just gathered, and as a self controller runs before a group on
// the same object, which then places children in the fitted size.
void ContentSizeFitter::Fit(Axis axis, FitMode mode) {
    RectTransform* rt = RectTransform::Of(GetGameObject());
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
}

} // namespace Host::UI
