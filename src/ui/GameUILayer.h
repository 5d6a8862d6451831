#pragma once

#include <memory>

#include "host/core/Math.h"
#include "ui/GameUIPanels.h"

namespace Host {
class Camera;
class GameObject;
namespace UI {
class Button;
class CanvasScaler;
class Canvas;
class Image;
} // namespace UI
} // namespace Host

namespace Quillora::Player::UI {

class GameTextUI;
class GameUIView;
class ModalMessage;
class ModalUI;

// The in-game layer built in code on the host's widgets: a camera drawing above the stage, a
// canvas scaled with the screen from a reference resolution (the stage canvas, matched by height),
// the dialogue box at the bottom, the choice list and backlog panel (GameUIPanels) and the in-game
// modal stack with its views above everything, and an event system. Only buttons and modal backgrounds are raycast targets, so a
// tap anywhere else reaches the story.
struct GameUILayer {
    // The render layer of everything the in-game layer draws.
    static constexpr int RenderLayer = 5;
    // Drawn after the stage's cameras.
    static constexpr float CameraDepth = 10;
    static constexpr float OrthographicSize = 5;
    // The key of the message's button text.
    static constexpr const char* OkKey = "BUTTON_OK";

    std::shared_ptr<Host::GameObject> object; // owns everything below
    GameUIView* view = nullptr;
    Host::Camera* camera = nullptr;
    Host::UI::Canvas* canvas = nullptr;
    Host::UI::CanvasScaler* scaler = nullptr;
    GameTextUI* textBox = nullptr;
    Host::UI::Image* textPanel = nullptr;
    Host::UI::Button* autoOnButton = nullptr;
    Host::UI::Button* autoOffButton = nullptr;
    Host::UI::Button* closeButton = nullptr;
    ModalUI* modals = nullptr;
    ModalMessage* message = nullptr;
    Host::UI::Button* okButton = nullptr;
    GameUIPanels panels;

    static GameUILayer Create(Host::Vec2 referenceResolution);
    // The design size (the stage canvas of the chapter); ignored when not above 0.
    void SetReferenceResolution(Host::Vec2 size) const;
    // Where an element of the layer is on the screen (for taps of autoplay and tests).
    Host::Rect ScreenRect(const Host::GameObject& element) const;
    Host::Vec2 ScreenCenter(const Host::GameObject& element) const;
};

} // namespace Quillora::Player::UI
