#pragma once

#include <vector>

#include "host/core/GameObject.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {

// Something with a size to offer a layout: minimum, preferred and flexible sizes per axis (a
// flexible size below 0 means none). The layout asks for the horizontal inputs first, children
// before parents, then places horizontally, then does the same vertically, so a text's height can
// depend on the width it was given.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return 0; }
    virtual float PreferredWidth() const { return 0; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return 0; }
    virtual float PreferredHeight() const { return 0; }
    virtual float FlexibleHeight() const { return -1; }
    // Among several elements of one object, the highest priority that sets a value wins.
    virtual int LayoutPriority() const { return 0; }
};

// Something that places rectangles: a group places its children, a self controller its own.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

// A child that layout groups skip.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

// Overrides of an object's layout sizes (values below 0 are unset) and the ignore flag.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1, flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;
    int priority = 1;

    float MinWidth() const override { return minWidth; }
    float PreferredWidth() const override { return preferredWidth; }
    float FlexibleWidth() const override { return flexibleWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredHeight() const override { return preferredHeight; }
    float FlexibleHeight() const override { return flexibleHeight; }
    int LayoutPriority() const override { return priority; }
    bool IgnoreLayout() const override { return ignoreLayout; }
    // Call after changing a value.
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
};

// The sizes of an object as its layout elements give them.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, Axis axis);
    static float GetPreferredSize(const RectTransform& rect, Axis axis);
    static float GetFlexibleSize(const RectTransform& rect, Axis axis);
    static bool IgnoresLayout(const GameObject& object);
};

// Lays out dirty parts of the UI once a frame (before drawing), each marked part from the
// outermost layout group that contains it; ForceRebuildLayoutImmediate does one part at once.
class LayoutRebuilder {
public:
    // Marks the layout around a rectangle for the next rebuild.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Lays out a subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Lays out everything marked (the canvases call this before drawing).
    static void RebuildPending();
    // Whether a rebuild is under way (placing rectangles then marks nothing).
    static bool IsRebuilding();
    // Rebuilds run so far (for tests of what is laid out once).
    static std::uint64_t RebuildCount();
};

// Layout components of an object, in component order.
template <class T>
void ForEachLayoutComponent(const GameObject& object, auto&& visit) {
    for (const auto& c : object.GetComponents())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsActiveAndEnabled()) visit(*t);
}

} // namespace Host::UI
