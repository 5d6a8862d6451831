#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"

namespace Quillora::Player::UI {

// What the user interface code asks of the elements of its layer, each a component on the
// element's scene object. The in-game layer implements them on the host's widgets; a shown or
// hidden element is its object's activity.
class UiElement : public Host::Component {
public:
    bool IsActive() const { return GetGameObject() && GetGameObject()->ActiveSelf(); }
    void SetActive(bool active) {
        if (GetGameObject()) GetGameObject()->SetActive(active);
    }
    // The size beyond what the anchors give (the size itself for an element anchored at a point).
    virtual Host::Vec2 GetSizeDelta() const = 0;
    virtual void SetSizeDelta(Host::Vec2 size) = 0;
    // The element's rectangle, brought up to date first.
    virtual Host::Rect GetRect() = 0;
};

class UiText : public UiElement {
public:
    virtual const std::string& GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual int GetFontSize() const = 0;
    virtual void SetFontSize(int size) = 0;
    virtual bool IsBestFit() const = 0;
    virtual void SetBestFit(bool on) = 0;
    virtual int BestFitMinSize() const = 0;
    virtual int BestFitMaxSize() const = 0;
    // The width of the text on unwrapped lines at the current font size.
    virtual float PreferredWidth() = 0;
};

class UiImage : public UiElement {
public:
    virtual Host::Color GetColor() const = 0;
    virtual void SetColor(Host::Color color) = 0;
};

// A content size fitter beside an element: while it fits, it sizes the element to its content.
class UiSizeFitter : public Host::Component {
public:
    virtual bool IsFitting() const = 0;
    virtual void SetFitting(bool on) = 0;
};

// A layout group beside an element: its horizontal padding.
class UiLayoutGroup : public Host::Component {
public:
    virtual float PaddingLeft() const = 0;
    virtual float PaddingRight() const = 0;
};

} // namespace Quillora::Player::UI
