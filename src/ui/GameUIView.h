#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace Host {
class Camera;
class RenderTarget;
} // namespace Host

namespace Quillora::Player::UI {

class BacklogUI;
class GameTextUI;
class ModalUI;
class QuestionUI;

// The canvas of a layer as its drawing into a render target sees it: the rectangle's offsets,
// pivot and scale, and its scaler.
class UiCanvas : public Host::Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    struct Layout {
        Host::Vec2 offsetMin;
        Host::Vec2 offsetMax;
        Host::Vec2 pivot{0.5f, 0.5f};
        Host::Vec3 scale{1, 1, 1};
        Host::Vec2 Size() const { return offsetMax - offsetMin; }
    };
    struct Scaler {
        ScaleMode mode = ScaleMode::ScaleWithScreenSize;
        Host::Vec2 referenceResolution{800, 600};
        float scaleFactor = 1;
    };
    virtual Layout GetLayout() = 0;
    // Applies the layout and lays the canvas out at once.
    virtual void SetLayout(const Layout& layout) = 0;
    // None when the canvas has no scaler.
    virtual std::optional<Scaler> GetScaler() = 0;
};

// The in-game layer over the stage: the dialogue box, the choice list, the backlog panel and the
// in-game modal stack with the camera and canvas that draw them.
class GameUIView : public Host::Component {
public:
    static constexpr const char* UnsupportedScalerMessage = "Canvas Scaler mode not supported.";
    // The world height of a canvas without a scaler or with a constant pixel size.
    static constexpr float FixedWorldHeight = 10;

    Host::Camera* _camera = nullptr;
    GameTextUI* _textBox = nullptr;
    QuestionUI* _questions = nullptr;
    ModalUI* _modal = nullptr;
    BacklogUI* _backlog = nullptr;
    UiCanvas* _canvas = nullptr;

    std::function<void(bool)> onBacklogVisibility;

    GameUIView();
    ~GameUIView() override;
    // The view constructed last; null once it is gone.
    static GameUIView* Instance();

    void SetJapaneseText(bool on);
    // The backlog button.
    void OnBacklogBtn();
    // Shows the backlog panel with the text; closing it reports the backlog hidden.
    void ShowBacklog(const std::string& text);
    // Hides the panel and reports it hidden (the panel's close action reports it too).
    void CloseBacklog();
    // Draws the layer once into the target, the typing text complete, laid out for the target's
    // size; the canvas's layout is put back afterwards. Nothing for a target or canvas of no size.
    void RenderTo(Host::RenderTarget* target);

    // The canvas layout for a W x H target; none (after logging why) when nothing can be drawn,
    // the layout unchanged for a scaler mode it does not support.
    static std::optional<UiCanvas::Layout> LayoutFor(int width, int height, const UiCanvas::Layout& current,
                                                     const std::optional<UiCanvas::Scaler>& scaler,
                                                     float orthographicSize);

private:
    static inline GameUIView* instance = nullptr;
};

} // namespace Quillora::Player::UI
