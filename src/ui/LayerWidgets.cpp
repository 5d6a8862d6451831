/*
 * Builds host widgets in code and pairs them with the adapters the user interface code works
 * through. The helpers chain: Rect or Filling makes an object with a rectangle, then AddImage,
 * AddText or AddButton puts a widget on that same object. CreateLayerBase prepares the camera,
 * event system and canvas these widgets can be placed under. The pointers handed back are plain
 * ones into the scene; nothing here keeps or frees them.
 */
#include "ui/LayerWidgets.h"

#include "ui/UiWidgets.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"

namespace Quillora::Player::UI::LayerWidgets {

using Host::UI::RectTransform;

RectTransform* Rect(const char* name, Host::GameObject* parent, Host::Vec2 anchorMin, Host::Vec2 anchorMax,
                    Host::Vec2 pivot, Host::Vec2 position, Host::Vec2 size) {
    auto* rt = RectTransform::Create(name, parent);
    rt->Set(anchorMin, anchorMax, pivot, position, size);
    return rt;
}

RectTransform* Filling(const char* name, Host::GameObject* parent, float left, float bottom, float right, float top) {
    auto* rt = RectTransform::Create(name, parent);
    rt->Stretch(left, bottom, right, top);
    return rt;
}

Host::UI::Image* AddImage(RectTransform* rt, Host::Color color, bool raycastTarget) {
    auto* image = rt->GetGameObject()->AddComponent<Host::UI::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycastTarget);
    // The adapter sits on the widget's own object, so Element<T> can get from either component to
    // the other.
    rt->GetGameObject()->AddComponent<WidgetImage>();
    return image;
}

Host::UI::Text* AddText(RectTransform* rt, const Host::TextSettings& settings, Host::Color color, std::string_view text) {
    auto* widget = rt->GetGameObject()->AddComponent<Host::UI::Text>();
    widget->SetSettings(settings);
    widget->SetColor(color);
    // Text takes no pointer hits, so a press on a button's label reaches the image behind it.
    widget->SetRaycastTarget(false);
    widget->SetText(text);
    rt->GetGameObject()->AddComponent<WidgetText>();
    return widget;
}

Host::TextSettings Settings(int size, Host::TextAnchor alignment, bool wrap) {
    Host::TextSettings settings;
    settings.style.size = size;
    settings.alignment = alignment;
    settings.wrap = wrap;
    return settings;
}

Host::UI::Button* AddButton(RectTransform* rt, Host::Color color, const char* label, int size, std::function<void()> onClick,
                            const char* labelName) {
    // The image has to be a raycast target: the label is not one, so this is the graphic that
    // receives the press.
    auto* image = AddImage(rt, color, true);
    auto* button = rt->GetGameObject()->AddComponent<Host::UI::Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(std::move(onClick));
    AddText(Filling(labelName, rt->GetGameObject()), Settings(size, Host::TextAnchor::MiddleCenter, false), TextColor, label);
    return button;
}

LayerBase CreateLayerBase(Host::GameObject* top, const LayerBaseSettings& settings) {
    LayerBase base;
    Host::GameObject* cameraObject = Host::GameObject::Create(settings.cameraName, top).get();
    cameraObject->SetLocalPosition({0, 0, -100});
    base.camera = cameraObject->AddComponent<Host::Camera>();
    base.camera->SetOrthographicSize(settings.orthographicSize);
    // One bit per layer: renderLayer 5 gives mask 32. The value must lie in 0 to 31, since a wider
    // shift of a 32-bit value is undefined.
    base.camera->SetCullingMask(1u << settings.renderLayer);
    // Nothing is cleared, so the picture drawn by cameras of lower depth stays visible behind the
    // layer.
    base.camera->SetClearFlags(Host::CameraClearFlags::Nothing);
    base.camera->SetClipPlanes(0.3f, 1000);
    base.camera->SetDepth(settings.cameraDepth);
    // With reuseEventSystem false a new event system is made even when one is running; with it
    // true, one is made just when none is current.
    if (!settings.reuseEventSystem || !Host::UI::EventSystem::Current())
        Host::GameObject::Create("EventSystem", top)->AddComponent<Host::UI::EventSystem>();

    auto* canvasRect = Host::UI::RectTransform::Create("Canvas", top);
    base.canvasObject = canvasRect->GetGameObject();
    // Must be the layer in the camera's culling mask, or the camera would skip the canvas.
    base.canvasObject->SetLayer(settings.renderLayer);
    base.canvas = base.canvasObject->AddComponent<Host::UI::Canvas>();
    base.canvas->SetWorldCamera(base.camera);
    // Has to stay between the camera's clip planes, 0.3 and 1000, for the canvas to be drawn.
    base.canvas->SetPlaneDistance(50);
    base.scaler = base.canvasObject->AddComponent<Host::UI::CanvasScaler>();
    base.scaler->uiScaleMode = Host::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    base.scaler->referenceResolution = settings.referenceResolution;
    base.scaler->matchWidthOrHeight = settings.matchWidthOrHeight;
    base.canvasObject->AddComponent<Host::UI::GraphicRaycaster>();
    base.widgetCanvas = base.canvasObject->AddComponent<WidgetCanvas>();
    return base;
}

} // namespace Quillora::Player::UI::LayerWidgets
