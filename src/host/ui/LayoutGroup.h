#pragma once

#include <vector>

#include "host/text/TextLayout.h"
#include "host/ui/Layout.h"

namespace Host::UI {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places its active children (those not ignoring layout) in a row or a column inside its
// rectangle less the padding. Along the row each child gets its minimum size, grown towards its
// preferred size as room allows, then the rest shared by flexible size (with force expand every
// child counts as flexible 1); across the row a child fills the row up to its preferred size (its
// flexible size lets it fill all). Without size control a child keeps its own size and is only
// moved. Change the fields, then call SetDirty.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetDirty();

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float MinWidth() const override { return totalMin[0]; }
    float PreferredWidth() const override { return totalPreferred[0]; }
    float FlexibleWidth() const override { return totalFlexible[0]; }
    float MinHeight() const override { return totalMin[1]; }
    float PreferredHeight() const override { return totalPreferred[1]; }
    float FlexibleHeight() const override { return totalFlexible[1]; }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

protected:
    explicit LayoutGroup(bool verticalGroup) : vertical(verticalGroup) {}
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void CollectChildren();
    void CalculateAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float Alignment(int axis) const;
    float PaddingAlong(int axis) const { return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom; }

    bool vertical;
    std::vector<RectTransform*> children; // refreshed at each layout pass
    float totalMin[2] = {0, 0}, totalPreferred[2] = {0, 0}, totalFlexible[2] = {0, 0};
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

// Sizes its own rectangle to the minimum or preferred size its layout elements give, per axis.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetFit(FitMode horizontal, FitMode vertical) {
        horizontalFit = horizontal;
        verticalFit = vertical;
        SetDirty();
    }
    void SetDirty();
    void SetLayoutHorizontal() override { Fit(Axis::Horizontal, horizontalFit); }
    void SetLayoutVertical() override { Fit(Axis::Vertical, verticalFit); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Fit(Axis axis, FitMode mode);
};

} // namespace Host::UI
