/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and a position
 * under the parent. Setters store their values and end in Apply, which works from the parent's
 * current rect and passes a changed rect on to the children, so results flow from the top down. A
 * change of size, parent or enabled state marks the layout around it. A layout rebuild writes its
 * results back through Set and SetSizeWithCurrentAnchors, and marks made during it are ignored.
 */
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Layout.h"

namespace Host::UI {

RectTransform* RectTransform::Create(std::string name, GameObject* parent) {
    auto object = GameObject::Create(std::move(name), parent);
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(const GameObject* object) { return object ? object->GetComponent<RectTransform>() : nullptr; }

RectTransform* EnsureRectTransform(GameObject* object) { return object ? object->GetOrAddComponent<RectTransform>() : nullptr; }

void RectTransform::SetAnchorMin(Vec2 value) {
    anchorMin = value;
    Apply();
}
void RectTransform::SetAnchorMax(Vec2 value) {
    anchorMax = value;
    Apply();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vec2 value) {
    anchoredPosition = value;
    Apply();
}
void RectTransform::SetSizeDelta(Vec2 value) {
    sizeDelta = value;
    Apply();
}
void RectTransform::SetPivot(Vec2 value) {
    pivot = value;
    Apply();
}

// Stores all five values before the single Apply, so children and layout never see a half-changed
// rectangle.
void RectTransform::Set(Vec2 anchorMinValue, Vec2 anchorMaxValue, Vec2 pivotValue, Vec2 anchoredPositionValue,
                        Vec2 sizeDeltaValue) {
    anchorMin = anchorMinValue;
    anchorMax = anchorMaxValue;
    pivot = pivotValue;
    anchoredPosition = anchoredPositionValue;
    sizeDelta = sizeDeltaValue;
    Apply();
}

Vec2 RectTransform::GetOffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vec2 RectTransform::GetOffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower left corner and leaves the upper right one in place. With pivot 0.5, size delta
// 100 and anchored position 0, moving the offset from -50 to -30 gives 80 and 10, and the far
// offset stays 50.
void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 old = GetOffsetMin();
    Vec2 d{value.x - old.x, value.y - old.y};
    sizeDelta = {sizeDelta.x - d.x, sizeDelta.y - d.y};
    anchoredPosition = {anchoredPosition.x + d.x * (1 - pivot.x), anchoredPosition.y + d.y * (1 - pivot.y)};
    Apply();
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 old = GetOffsetMax();
    Vec2 d{value.x - old.x, value.y - old.y};
    sizeDelta = {sizeDelta.x + d.x, sizeDelta.y + d.y};
    anchoredPosition = {anchoredPosition.x + d.x * pivot.x, anchoredPosition.y + d.y * pivot.y};
    Apply();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // offsetMin = (left, bottom), offsetMax = (-right, -top)
    sizeDelta = {-(left + right), -(bottom + top)};
    // Stretch(10, 0, 30, 0) with pivot.x 0.5 has sizeDelta.x = -40, so x is 10 - 20 = -10, which
    // puts the offsets at 10 and -30.
    anchoredPosition = {left + sizeDelta.x * pivot.x, bottom + sizeDelta.y * pivot.y};
    Apply();
}

// Solves Apply's size formula for the size delta: under a parent 400 wide, anchors at 0.25 and
// 0.75 span 200, so a size of 150 needs a delta of -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = ParentRect() ? ParentRect()->rect : Rect{};
    if (axis == Axis::Horizontal) sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
    Apply();
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* object = GetGameObject();
    return object ? Of(object->GetParent()) : nullptr;
}

void RectTransform::SetParent(GameObject* parent) {
    GameObject* object = GetGameObject();
    if (!object) return;
    // Read before the move, because ParentRect follows the object's current parent. Both the
    // layout left behind and the one joined need a rebuild.
    RectTransform* oldParent = ParentRect();
    object->SetParent(parent);
    if (oldParent) LayoutRebuilder::MarkLayoutForRebuild(oldParent);
    ForceUpdateRectTransforms();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

// Visits the whole subtree even where a rect comes out unchanged, which Apply alone would not do.
void RectTransform::ForceUpdateRectTransforms() {
    Apply();
    if (GameObject* object = GetGameObject())
        for (const auto& child : object->GetChildren())
            if (auto* rt = Of(child.get())) rt->ForceUpdateRectTransforms();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    GameObject* object = GetGameObject();
    // Corner order is lower left, upper left, upper right, lower right, with y upwards.
    Vec3 local[4] = {{rect.x, rect.y, 0}, {rect.x, rect.YMax(), 0}, {rect.XMax(), rect.YMax(), 0}, {rect.XMax(), rect.y, 0}};
    for (int i = 0; i < 4; ++i) out[i] = object ? object->TransformPoint(local[i]) : local[i];
}

Rect RectTransform::WorldRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Takes the extremes of all four corners, as the transform may leave them in any order; a
    // rotated rectangle gets its bounding box.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const {
    GameObject* object = GetGameObject();
    if (!object) return false;
    // Tests in local space, so the object's transform is accounted for; edges count as inside and
    // z is ignored.
    Vec3 p = object->InverseTransformPoint(world);
    return p.x >= rect.x && p.x <= rect.XMax() && p.y >= rect.y && p.y <= rect.YMax();
}

void RectTransform::Awake() { Apply(); }

void RectTransform::OnEnable() {
    Apply();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable() {
    // The layout around a hidden object closes the gap.
    if (RectTransform* parent = ParentRect()) LayoutRebuilder::MarkLayoutForRebuild(parent);
}

void RectTransform::Apply() {
    GameObject* object = GetGameObject();
    if (!object) return;
    Rect parent = ParentRect() ? ParentRect()->rect : Rect{};
    // Example on x: a parent from -100 to 100, anchors 0 and 1, size delta -40, pivot 0.5 and
    // anchored position -10 give size 160 and position -10, so the edges lie at -90 and 70.
    Vec2 min{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vec2 max{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vec2 size{max.x - min.x + sizeDelta.x, max.y - min.y + sizeDelta.y};
    Vec2 position{min.x + (max.x - min.x) * pivot.x + anchoredPosition.x, min.y + (max.y - min.y) * pivot.y + anchoredPosition.y};
    // The rect is in the object's own space with the pivot at the origin, which is why children
    // can add their anchors to it directly.
    Rect next{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    bool rectChanged = !(next == rect);
    bool sizeChanged = next.width != rect.width || next.height != rect.height;
    rect = next;
    Vec3 local = object->GetLocalPosition();
    bool moved = local.x != position.x || local.y != position.y;
    if (moved) object->SetLocalPosition({position.x, position.y, local.z});
    if (rectChanged || moved) ++version;
    // A mere move skips the children: their positions depend on this rect and are relative to this
    // object. Their version does not change then either.
    if (rectChanged)
        for (const auto& child : object->GetChildren())
            if (auto* rt = Of(child.get())) rt->Apply();
    // Only a new size can alter a layout, so a move or pivot change alone marks nothing here.
    // During a rebuild the mark would be ignored, so the component scan is spared.
    if (sizeChanged && !LayoutRebuilder::IsRebuilding()) {
        bool hasLayout = false;
        for (const auto& c : object->GetComponents())
            if (dynamic_cast<ILayoutController*>(c.get()) || dynamic_cast<ILayoutElement*>(c.get())) hasLayout = true;
        if (hasLayout) LayoutRebuilder::MarkLayoutForRebuild(this);
    }
}

} // namespace Host::UI
