#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Math.h"
#include "host/render/Mesh.h"
#include "host/text/TextMesh.h"
#include "host/text/TextRenderer.h"
#include "ui/GameUIView.h"
#include "ui/UiElements.h"

namespace Host {
class Camera;
class MeshRenderer;
} // namespace Host

namespace Quillora::Player::UI {

// The elements the in-game layer is built from in code: rectangles placed by anchors in their
// parent's rectangle, drawn panels and labels, buttons, and the fitting of a label's background.
// One unit of a layer is one canvas pixel; its root maps the canvas onto the camera's view.

// Where an element sits in its parent's rectangle: anchors (fractions of the parent's rectangle),
// a pivot, the pivot's position from the anchors' reference point, and a size beyond the anchors'
// span. The element's object sits at the pivot; its rectangle is relative to it.
struct UiPlacement {
    Host::Vec2 anchorMin{0.5f, 0.5f};
    Host::Vec2 anchorMax{0.5f, 0.5f};
    Host::Vec2 pivot{0.5f, 0.5f};
    Host::Vec2 anchoredPosition{0, 0};
    Host::Vec2 sizeDelta{100, 100};
    float z = 0; // toward the camera: below 0

    // Anchored at one point of the parent, with the pivot there.
    static UiPlacement At(Host::Vec2 anchor, Host::Vec2 position, Host::Vec2 size, float z = 0);
    // Filling the parent, inset by the offsets.
    static UiPlacement Fill(float left = 0, float bottom = 0, float right = 0, float top = 0, float z = 0);

    // Places the object in its parent's rectangle (none: at the parent's origin) and answers the
    // object's own rectangle.
    Host::Rect Apply(Host::GameObject& object, const std::optional<Host::Rect>& parent) const;
};

// The rectangle of an element's parent, when the parent is an element or the layer's root.
std::optional<Host::Rect> ParentRect(const Host::GameObject* object);
// Whether a screen point lies on the rectangle of an object, seen by the camera.
bool ScreenPointOn(const Host::Camera& camera, const Host::GameObject& object, const Host::Rect& rect, Host::Vec2 screen);

// A rectangle that draws nothing (a group of elements).
class UiBox : public UiElement {
public:
    explicit UiBox(UiPlacement placement = {}) : placement(placement) {}
    Host::Vec2 GetSizeDelta() const override { return placement.sizeDelta; }
    void SetSizeDelta(Host::Vec2 size) override { placement.sizeDelta = size; }
    Host::Rect GetRect() override;

    UiPlacement placement;
};

// A rectangle of one colour; a raycast target stops taps (buttons, modal backgrounds).
class UiPanel : public UiImage {
public:
    explicit UiPanel(UiPlacement placement = {}, Host::Color color = {1, 1, 1, 1})
        : placement(placement), color(color) {}
    ~UiPanel() override;
    // Brings the drawn rectangle up to date.
    void Refresh();
    Host::Vec2 GetSizeDelta() const override { return placement.sizeDelta; }
    void SetSizeDelta(Host::Vec2 size) override { placement.sizeDelta = size; }
    Host::Rect GetRect() override;
    Host::Color GetColor() const override { return color; }
    void SetColor(Host::Color value) override { color = value; }

    UiPlacement placement;
    bool raycastTarget = false;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Host::Color color;
    Host::MeshPtr mesh;
    Host::MeshRenderer* renderer = nullptr;
    Host::Rect built{0, 0, -1, -1};
};

// A text in its rectangle, drawn by a text renderer on its object.
class UiLabel : public UiText {
public:
    explicit UiLabel(UiPlacement placement = {}, Host::TextSettings settings = {})
        : placement(placement), initial(settings) {}
    Host::Vec2 GetSizeDelta() const override { return placement.sizeDelta; }
    void SetSizeDelta(Host::Vec2 size) override { placement.sizeDelta = size; }
    Host::Rect GetRect() override;
    const std::string& GetText() const override;
    void SetText(std::string_view text) override { Mesh().SetText(text); }
    int GetFontSize() const override;
    void SetFontSize(int size) override;
    bool IsBestFit() const override;
    void SetBestFit(bool on) override;
    int BestFitMinSize() const override;
    int BestFitMaxSize() const override;
    float PreferredWidth() override;
    Host::TextMesh& Mesh() const;
    // Lays the text out in the element's rectangle and updates what it draws.
    void Refresh();

    UiPlacement placement;

protected:
    void LateUpdate() override { Refresh(); }

private:
    Host::TextRenderer& Renderer() const;
    Host::TextSettings initial;
    mutable Host::TextRenderer* renderer = nullptr;
};

// Runs an action on a tap that starts and ends on the button's panel.
class UiButton : public Host::Component {
public:
    std::function<void()> onClick;
};

// Sizes its element's width to its first label child plus the padding of the layout group beside
// it, while it fits.
class UiFitter : public UiSizeFitter {
public:
    bool IsFitting() const override { return fitting; }
    void SetFitting(bool on) override { fitting = on; }
    // Applies the fit (the root does it before laying out the frame).
    void Fit();

private:
    bool fitting = true;
};

// Insets the element's children by its padding.
class UiPadding : public UiLayoutGroup {
public:
    UiPadding(float left, float right) : left(left), right(right) {}
    float PaddingLeft() const override { return left; }
    float PaddingRight() const override { return right; }

private:
    float left, right;
};

// The root of a layer: the canvas rectangle, scaled from canvas pixels to world units and laid out
// for the screen from a reference resolution (the size the layer is designed for, at whose height
// it is shown whatever the screen's aspect). It routes taps: a press and a release on one button
// run its action, and the pointer is over the layer while it is on a raycast target.
class UiRoot : public UiCanvas {
public:
    UiRoot(Host::Camera* camera, Host::Vec2 referenceResolution);

    Layout GetLayout() override { return layout; }
    void SetLayout(const Layout& value) override;
    std::optional<Scaler> GetScaler() override { return scaler; }
    Host::Rect Rect() const;
    Host::Camera* GetCamera() const { return camera; }
    // A new design size: the layer is laid out for the screen again.
    void SetReferenceResolution(Host::Vec2 size);

    // The topmost raycast target under a screen point (the one nearest the camera, then the later
    // in the hierarchy), or null.
    UiPanel* RaycastTarget(Host::Vec2 screen);
    bool IsPointerOverTarget();
    // Lays the layer out for the current screen (done every frame).
    void LayoutForScreen();
    // The screen rectangle of an element (for taps in tests and autoplay).
    Host::Rect ScreenRect(UiElement& element);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    Host::Camera* camera;
    Scaler scaler;
    Layout layout;
    int screenWidth = -1, screenHeight = -1;
    UiPanel* pressed = nullptr;
};

} // namespace Quillora::Player::UI
