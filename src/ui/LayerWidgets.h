#pragma once

#include <functional>
#include <string_view>

#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/text/TextLayout.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Host { class Camera; }
namespace Host::UI { class Canvas; class CanvasScaler; }

// The pieces the in-game layer is built from in code: rectangles, images, texts and buttons on the
// host's widgets, each with its adapter beside it. For the files that build the layer only.
namespace Quillora::Player::UI::LayerWidgets {

inline constexpr Host::Color PanelColor{0.06f, 0.07f, 0.11f, 1};
inline constexpr Host::Color SpeakerColor{0.62f, 0.38f, 0.2f, 1};
inline constexpr Host::Color ButtonOnColor{0.85f, 0.66f, 0.3f, 1};
inline constexpr Host::Color ButtonOffColor{0.22f, 0.24f, 0.3f, 1};
inline constexpr Host::Color TextColor{0.96f, 0.95f, 0.9f, 1};
inline constexpr Host::Color DimColor{0, 0, 0, 0.55f};
inline constexpr Host::Color MessageColor{0.93f, 0.9f, 0.84f, 1};
inline constexpr Host::Color MessageTextColor{0.1f, 0.1f, 0.14f, 1};

Host::UI::RectTransform* Rect(const char* name, Host::GameObject* parent, Host::Vec2 anchorMin, Host::Vec2 anchorMax,
                              Host::Vec2 pivot, Host::Vec2 position, Host::Vec2 size);
Host::UI::RectTransform* Filling(const char* name, Host::GameObject* parent, float left = 0, float bottom = 0,
                                 float right = 0, float top = 0);
Host::UI::Image* AddImage(Host::UI::RectTransform* rt, Host::Color color, bool raycastTarget = false);
Host::UI::Text* AddText(Host::UI::RectTransform* rt, const Host::TextSettings& settings, Host::Color color,
                        std::string_view text = {});
Host::TextSettings Settings(int size, Host::TextAnchor alignment, bool wrap = true);
// A button with a label in a child object of the given name.
Host::UI::Button* AddButton(Host::UI::RectTransform* rt, Host::Color color, const char* label, int size,
                            std::function<void()> onClick, const char* labelName = "Label");

// The frame every code-built layer starts from: under `top`, a camera drawing only `renderLayer`
// above what is drawn before it, an event system (a new one, or the one already running when
// `reuseEventSystem`), and a canvas scaled with the screen from `referenceResolution`.
struct LayerBase {
    Host::Camera* camera = nullptr;
    Host::UI::Canvas* canvas = nullptr;
    Host::UI::CanvasScaler* scaler = nullptr;
    Host::GameObject* canvasObject = nullptr;
    Host::Component* widgetCanvas = nullptr;
};
struct LayerBaseSettings {
    const char* cameraName;
    int renderLayer;
    float orthographicSize;
    float cameraDepth;
    Host::Vec2 referenceResolution;
    float matchWidthOrHeight;
    bool reuseEventSystem;
};
LayerBase CreateLayerBase(Host::GameObject* top, const LayerBaseSettings& settings);

template <class T>
T* Element(Host::Component* c) {
    return c->GetGameObject()->GetComponent<T>();
}

} // namespace Quillora::Player::UI::LayerWidgets
