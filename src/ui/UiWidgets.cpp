/*
 * Puts the UI element interfaces onto the host's widgets. The adapters hold no state: each call
 * looks up the rectangle or widget on the adapter's own object, then reads or writes it there, so
 * a value changed directly on the widget is seen by the next getter. Where the widget is absent,
 * getters answer a neutral value and setters do nothing. Sizes are plain reads, but asking for a
 * rectangle first brings the layout up to date, so GetRect costs more than GetSizeDelta and can
 * change the layout.
 */
#include "ui/UiWidgets.h"

#include "host/core/GameObject.h"
#include "host/ui/Layout.h"

namespace Quillora::Player::UI {

namespace {

Host::UI::RectTransform* RectOf(const Host::Component& c) { return Host::UI::RectTransform::Of(c.GetGameObject()); }

Host::Vec2 SizeDeltaOf(const Host::Component& c) {
    auto* rt = RectOf(c);
    return rt ? rt->GetSizeDelta() : Host::Vec2{};
}

// A size equal to the current one is not written again, so callers may set it every frame without
// touching the rectangle.
void SetSizeDeltaOf(const Host::Component& c, Host::Vec2 size) {
    if (auto* rt = RectOf(c); rt && rt->GetSizeDelta() != size) rt->SetSizeDelta(size);
}

// The rectangle as the next frame will lay it out: the canvas above fits itself to its camera
// and lays out what is pending first (a layer built this frame has not been fitted yet).
Host::Rect RectNow(const Host::Component& c) {
    auto* rt = RectOf(c);
    if (!rt) return {};
    Host::UI::Canvas* root = nullptr;
    // The walk starts at the object itself and does not stop at the first canvas: each one found
    // higher up replaces the last, so nested canvases end with the outermost.
    for (Host::GameObject* o = c.GetGameObject(); o; o = o->GetParent())
        if (auto* canvas = o->GetComponent<Host::UI::Canvas>()) root = canvas;
    // The canvas goes first because the rectangles under it depend on its size; in the other order
    // the element would be worked out from the old one.
    if (root) root->ForceUpdate();
    rt->ForceUpdateRectTransforms();
    return rt->GetRect();
}

// Finds the widget on the adapter's own object, not on parents or children. Null when the adapter
// has no object or the object has no such widget, so callers check one pointer for both cases.
template <class T>
T* Beside(const Host::Component& c) {
    return c.GetGameObject() ? c.GetGameObject()->GetComponent<T>() : nullptr;
}

// GetText answers by reference, so its result without a widget has to be a string that outlives
// the call; a local one would dangle.
const std::string EmptyText;

} // namespace

Host::Vec2 WidgetBox::GetSizeDelta() const { return SizeDeltaOf(*this); }
void WidgetBox::SetSizeDelta(Host::Vec2 size) { SetSizeDeltaOf(*this, size); }
Host::Rect WidgetBox::GetRect() { return RectNow(*this); }

Host::UI::Text* WidgetText::Widget() const { return Beside<Host::UI::Text>(*this); }
Host::Vec2 WidgetText::GetSizeDelta() const { return SizeDeltaOf(*this); }
void WidgetText::SetSizeDelta(Host::Vec2 size) { SetSizeDeltaOf(*this, size); }
Host::Rect WidgetText::GetRect() { return RectNow(*this); }

const std::string& WidgetText::GetText() const {
    auto* text = Widget();
    return text ? text->GetText() : EmptyText;
}

void WidgetText::SetText(std::string_view value) {
    if (auto* text = Widget()) text->SetText(value);
}

int WidgetText::GetFontSize() const {
    auto* text = Widget();
    return text ? text->GetFontSize() : 0;
}

void WidgetText::SetFontSize(int size) {
    if (auto* text = Widget()) text->SetFontSize(size);
}

bool WidgetText::IsBestFit() const {
    auto* text = Widget();
    return text && text->GetSettings().bestFit;
}

void WidgetText::SetBestFit(bool on) {
    // The host's setter takes the switch and the size range together. Passing the current minimum
    // and maximum back keeps the range, so switching best fit off and on again does not lose it.
    if (auto* text = Widget()) text->SetBestFit(on, text->GetSettings().minSize, text->GetSettings().maxSize);
}

int WidgetText::BestFitMinSize() const {
    auto* text = Widget();
    return text ? text->GetSettings().minSize : 0;
}

int WidgetText::BestFitMaxSize() const {
    auto* text = Widget();
    return text ? text->GetSettings().maxSize : 0;
}

float WidgetText::PreferredWidth() {
    auto* text = Widget();
    return text ? text->PreferredWidth() : 0;
}

Host::Vec2 WidgetImage::GetSizeDelta() const { return SizeDeltaOf(*this); }
void WidgetImage::SetSizeDelta(Host::Vec2 size) { SetSizeDeltaOf(*this, size); }
Host::Rect WidgetImage::GetRect() { return RectNow(*this); }

Host::Color WidgetImage::GetColor() const {
    auto* image = Beside<Host::UI::Image>(*this);
    return image ? image->GetColor() : Host::Color{};
}

void WidgetImage::SetColor(Host::Color color) {
    if (auto* image = Beside<Host::UI::Image>(*this)) image->SetColor(color);
}

// The host fitter's enabled flag is the fitting state itself; a missing fitter reads as not
// fitting.
bool WidgetFitter::IsFitting() const {
    auto* fitter = Beside<Host::UI::ContentSizeFitter>(*this);
    return fitter && fitter->IsEnabled();
}

void WidgetFitter::SetFitting(bool on) {
    // Only a real change gets through, so repeating the current state does not mark the layout
    // dirty.
    if (auto* fitter = Beside<Host::UI::ContentSizeFitter>(*this); fitter && fitter->IsEnabled() != on) {
        fitter->SetEnabled(on);
        // Marked after the flag has changed, so the layout that follows sees the new state.
        fitter->SetDirty();
    }
}

// Only a horizontal group is looked for: an object with another kind of layout group, or none,
// reads as padding 0.
float WidgetLayoutGroup::PaddingLeft() const {
    auto* group = Beside<Host::UI::HorizontalLayoutGroup>(*this);
    return group ? group->padding.left : 0;
}

float WidgetLayoutGroup::PaddingRight() const {
    auto* group = Beside<Host::UI::HorizontalLayoutGroup>(*this);
    return group ? group->padding.right : 0;
}

UiCanvas::Layout WidgetCanvas::GetLayout() {
    Layout layout;
    auto* rt = RectOf(*this);
    if (!rt) return layout;
    layout.offsetMin = rt->GetOffsetMin();
    layout.offsetMax = rt->GetOffsetMax();
    layout.pivot = rt->GetPivot();
    // The scale belongs to the object, while the offsets and the pivot come from its rectangle.
    layout.scale = GetGameObject()->GetLocalScale();
    return layout;
}

void WidgetCanvas::SetLayout(const Layout& layout) {
    auto* rt = RectOf(*this);
    if (!rt) return;
    rt->SetOffsetMin(layout.offsetMin);
    rt->SetOffsetMax(layout.offsetMax);
    if (GetGameObject()->GetLocalScale() != layout.scale) GetGameObject()->SetLocalScale(layout.scale);
    // Comes last, so the rebuild works from the new offsets and scale together and runs once for
    // the whole change.
    Host::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

std::optional<UiCanvas::Scaler> WidgetCanvas::GetScaler() {
    auto* scaler = Beside<Host::UI::CanvasScaler>(*this);
    // A disabled scaler is reported like a missing one, so callers see settings only when a scaler
    // is enabled.
    if (!scaler || !scaler->IsEnabled()) return std::nullopt;
    Scaler result;
    using Mode = Host::UI::CanvasScaler::ScaleMode;
    // The two modes named here map one to one; whatever else the host reports becomes
    // ConstantPhysicalSize.
    result.mode = scaler->uiScaleMode == Mode::ScaleWithScreenSize ? ScaleMode::ScaleWithScreenSize
                  : scaler->uiScaleMode == Mode::ConstantPixelSize ? ScaleMode::ConstantPixelSize
                                                                    : ScaleMode::ConstantPhysicalSize;
    result.referenceResolution = scaler->referenceResolution;
    result.scaleFactor = scaler->scaleFactor;
    return result;
}

} // namespace Quillora::Player::UI
