#pragma once

#include <memory>

#include "host/core/Math.h"

namespace Host {
class Camera;
class GameObject;
} // namespace Host

namespace Quillora::Player::UI {

class GameTextUI;
class GameUIView;
class ModalMessage;
class ModalUI;
class UiLabel;
class UiPanel;
class UiRoot;

// The in-game layer built in code: a camera drawing above the stage, a canvas designed for a
// reference resolution (the stage canvas), the dialogue box at the bottom and the in-game modal
// stack with its message view above everything. Taps on its buttons and modal backgrounds are its
// own; everything else reaches the story.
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
    UiRoot* root = nullptr;
    GameTextUI* textBox = nullptr;
    UiPanel* textPanel = nullptr;
    UiPanel* autoOnButton = nullptr;
    UiPanel* autoOffButton = nullptr;
    UiPanel* closeButton = nullptr;
    ModalUI* modals = nullptr;
    ModalMessage* message = nullptr;
    UiPanel* okButton = nullptr;

    // Builds the layer; the pointer is over it (for the engine) while it is on one of its targets.
    static GameUILayer Create(Host::Vec2 referenceResolution);
};

} // namespace Quillora::Player::UI
