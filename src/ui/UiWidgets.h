#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "ui/GameUIView.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

// The elements of this layer on the host's widgets: each adapter sits beside the widget it speaks
// for, on the same object.

// A rectangle (of any widget, or of none).
class WidgetBox : public UiElement {
public:
    Host::Vec2 GetSizeDelta() const override;
    void SetSizeDelta(Host::Vec2 size) override;
    Host::Rect GetRect() override;

protected:
    Host::UI::RectTransform* Rect() const { return Host::UI::RectTransform::Of(GetGameObject()); }
};

class WidgetText : public UiText {
public:
    Host::Vec2 GetSizeDelta() const override;
    void SetSizeDelta(Host::Vec2 size) override;
    Host::Rect GetRect() override;
    const std::string& GetText() const override;
    void SetText(std::string_view text) override;
    int GetFontSize() const override;
    void SetFontSize(int size) override;
    bool IsBestFit() const override;
    void SetBestFit(bool on) override;
    int BestFitMinSize() const override;
    int BestFitMaxSize() const override;
    float PreferredWidth() override;
    Host::UI::Text* Widget() const;
};

class WidgetImage : public UiImage {
public:
    Host::Vec2 GetSizeDelta() const override;
    void SetSizeDelta(Host::Vec2 size) override;
    Host::Rect GetRect() override;
    Host::Color GetColor() const override;
    void SetColor(Host::Color color) override;
};

// Fits the width of its object to the preferred width (while it fits).
class WidgetFitter : public UiSizeFitter {
public:
    bool IsFitting() const override;
    void SetFitting(bool on) override;
};

class WidgetLayoutGroup : public UiLayoutGroup {
public:
    float PaddingLeft() const override;
    float PaddingRight() const override;
};

// A canvas with its rectangle and its scaler (which may be absent).
class WidgetCanvas : public UiCanvas {
public:
    Layout GetLayout() override;
    void SetLayout(const Layout& layout) override;
    std::optional<Scaler> GetScaler() override;
};

} // namespace Quillora::Player::UI
