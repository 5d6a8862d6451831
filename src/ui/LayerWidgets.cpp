#include "ui/LayerWidgets.h"

#include "ui/UiWidgets.h"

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
    rt->GetGameObject()->AddComponent<WidgetImage>();
    return image;
}

Host::UI::Text* AddText(RectTransform* rt, const Host::TextSettings& settings, Host::Color color, std::string_view text) {
    auto* widget = rt->GetGameObject()->AddComponent<Host::UI::Text>();
    widget->SetSettings(settings);
    widget->SetColor(color);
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
    auto* image = AddImage(rt, color, true);
    auto* button = rt->GetGameObject()->AddComponent<Host::UI::Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(std::move(onClick));
    AddText(Filling(labelName, rt->GetGameObject()), Settings(size, Host::TextAnchor::MiddleCenter, false), TextColor, label);
    return button;
}

} // namespace Quillora::Player::UI::LayerWidgets
