#pragma once

#include <memory>

#include "host/core/Math.h"

namespace Host {
class Camera;
class GameObject;
namespace UI {
class Canvas;
class CanvasScaler;
} // namespace UI
} // namespace Host

namespace Quillora::Player::UI {

class LoadingUI;
class MenuUI;

// The menu layer and the loading layer over it, built in code: one canvas of the design size
// scaled to the window, the menu's screens and modals by the names the screens look up, and the
// loading screen, spinner and the loading layer's own modals on top.
struct MenuLayer {
    static constexpr int RenderLayer = 6;
    static constexpr float CameraDepth = 20;
    static constexpr float OrthographicSize = 5;
    // Keys of the layer's fixed captions.
    static constexpr const char* OkKey = "BUTTON_OK";

    std::shared_ptr<Host::GameObject> object; // owns everything below
    Host::Camera* camera = nullptr;
    Host::UI::Canvas* canvas = nullptr;
    Host::UI::CanvasScaler* scaler = nullptr;
    MenuUI* menu = nullptr;
    LoadingUI* loading = nullptr;

    static MenuLayer Create(Host::Vec2 referenceResolution = {1080, 1920});
    // Where an element of the layer is on the screen, for synthetic taps.
    Host::Vec2 ScreenCenter(const Host::GameObject& element) const;
};

} // namespace Quillora::Player::UI
