#pragma once

#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"

namespace Host::UI {

enum class Axis { Horizontal = 0, Vertical = 1 };

// The rectangle of a UI object, placed relative to its parent's rectangle. Anchors are fractions
// of the parent's rectangle (min: lower left corner, max: upper right); the object's size is the
// anchors' span plus sizeDelta, and anchoredPosition moves its pivot from the anchor point (the
// pivot's spot between the two anchors). offsetMin and offsetMax are the lower left and upper right
// corners' distances from their anchors. A root, or an object whose parent has no rectangle, has a
// parent rectangle of size zero at its origin.
//
// Every change is applied at once: the object's local position moves to the pivot and the
// children are placed again. Moving the object under another parent through the scene tree
// directly needs ForceUpdateRectTransforms (SetParent here does it).
class RectTransform : public Component {
public:
    // A new object with a rectangle, under a parent (null: a root).
    static RectTransform* Create(std::string name, GameObject* parent = nullptr);
    static RectTransform* Create(std::string name, RectTransform* parent) {
        return Create(std::move(name), parent ? parent->GetGameObject() : nullptr);
    }
    // The rectangle of an object, or null.
    static RectTransform* Of(const GameObject* object);

    Vec2 GetAnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vec2 value);
    Vec2 GetAnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 GetAnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vec2 value);
    Vec2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vec2 value);
    Vec2 GetPivot() const { return pivot; }
    void SetPivot(Vec2 value);
    Vec2 GetOffsetMin() const;
    void SetOffsetMin(Vec2 value);
    Vec2 GetOffsetMax() const;
    void SetOffsetMax(Vec2 value);
    // Fills the parent: anchors (0, 0) to (1, 1) with the given insets.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Makes the size along an axis this, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, pivot, size delta and anchored position in one change.
    void Set(Vec2 anchorMinValue, Vec2 anchorMaxValue, Vec2 pivotValue, Vec2 anchoredPositionValue, Vec2 sizeDeltaValue);

    // The rectangle in the object's local space (its pivot at the origin).
    const Rect& GetRect() const { return rect; }
    float Width() const { return rect.width; }
    float Height() const { return rect.height; }
    // World corners: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vec3 out[4]) const;
    // The world rectangle of the x/y plane that holds the four corners.
    Rect WorldRect() const;
    // Whether a world point lies inside the rectangle (in the object's plane).
    bool ContainsWorldPoint(Vec3 world) const;

    RectTransform* ParentRect() const;
    // Moves the object under another parent (null: a root) and places it there.
    void SetParent(GameObject* parent);
    void SetParent(RectTransform* parent) { SetParent(parent ? parent->GetGameObject() : nullptr); }
    // Recomputes this rectangle and its descendants' from the current values.
    void ForceUpdateRectTransforms();

    // Changes each time the rectangle's size or position in its parent changes.
    std::uint64_t Version() const { return version; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Rect rect{-50, -50, 100, 100};
    std::uint64_t version = 0;
};

// The rectangle of an object, created when it has none.
RectTransform* EnsureRectTransform(GameObject* object);

} // namespace Host::UI
