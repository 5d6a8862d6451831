/*
 * Connects the settings and profile screens to the callbacks their caller supplies. Sliders and
 * profile buttons are looked up by names built from their enum values, while the animation toggle
 * reports through a stored callback. The profile also runs a short notice: copying the user id
 * starts a countdown, and the per-frame update turns the time left into the notice's opacity until
 * it is hidden.
 */
#include "ui/menu/SettingsUI.h"

#include <algorithm>

#include "host/core/Time.h"
#include "host/system/Clipboard.h"
#include "host/ui/Graphic.h"
#include "host/ui/Text.h"
#include "ui/I18N.h"
#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

using namespace MenuParts;

const char* GameSettingsUI::Name(SliderID id) {
    switch (id) {
    case SliderID::MainVolume: return "MainVolume";
    case SliderID::TextBackgroundAlpha: return "TextBackgroundAlpha";
    case SliderID::AutoModeSpeed: return "AutoModeSpeed";
    }
    return "";
}

void GameSettingsUI::Start() {
    I18N::Bind(_title);
    if (_content)
        for (const auto& row : _content->GetChildren())
            if (Host::GameObject* label = row->FindChild("Label")) I18N::Bind(label->GetComponent<UiText>());
}

// Searches the rows for a child named "Slider" plus the id's name, such as "SliderMainVolume", so
// the strings in Name must match the object names. Rows without such a slider are skipped.
void GameSettingsUI::SetSlider(SliderID id, float value, std::function<void(float)> onChange) {
    if (!_content) return;
    const std::string name = std::string("Slider") + Name(id);
    for (const auto& row : _content->GetChildren()) {
        Host::GameObject* found = row->FindChild(name);
        auto* slider = found ? found->GetComponent<Host::UI::Slider>() : nullptr;
        if (!slider) continue;
        slider->SetValue(value);
        slider->onValueChanged.SetListener([onChange](float v) {
            if (onChange) onChange(v);
        });
    }
}

void GameSettingsUI::SetTextAnimation(bool on, std::function<void(bool)> onChange) {
    // The callback is removed while the toggle is set, so a change event raised by SetIsOn finds
    // nothing to call. The new callback goes in only afterwards.
    toggleChanged = nullptr;
    if (_textAnimation) _textAnimation->SetIsOn(on);
    toggleChanged = std::move(onChange);
}

void GameSettingsUI::OnAnimationToggle(bool value) {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    // Calls a copy, because the callback may call SetTextAnimation, which replaces the stored
    // function while it is still running.
    auto copy = toggleChanged;
    if (copy) copy(value);
}

void GameSettingsUI::SetVisible(bool on) { Show(this, on); }

const char* UserSettingsUI::Name(ButtonID id) {
    return id == ButtonID::ChangeName ? "ChangeName" : "Language";
}

void UserSettingsUI::Start() { I18N::Bind(_title); }

void UserSettingsUI::SetButton(ButtonID id, std::function<void()> action) {
    SetNamedButton(_content, Name(id), std::move(action));
}

void UserSettingsUI::SetUserId(const std::string& id) {
    // The bare id is kept for the clipboard: for "42" the label reads "UserID: 42", but a tap
    // copies "42".
    userId = id;
    if (_userID) _userID->SetText("UserID: " + id);
}

void UserSettingsUI::OnProfile() {
    Host::Clipboard::SetText(userId);
    Show(_popup, true);
    remaining = NoticeSeconds;
    SetNoticeAlpha(1);
}

void UserSettingsUI::SetVisible(bool on) { Show(this, on); }

// Fades the popup's own graphic and the first text found among its children. Only alpha changes,
// and a graphic already at that alpha is not set again.
void UserSettingsUI::SetNoticeAlpha(float alpha) {
    if (!_popup) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    auto fade = [alpha](Host::UI::Graphic* graphic) {
        if (!graphic) return;
        Host::Color c = graphic->GetColor();
        if (c.a != alpha) {
            c.a = alpha;
            graphic->SetColor(c);
        }
    };
    fade(_popup->GetComponent<Host::UI::Graphic>());
    for (const auto& child : _popup->GetChildren())
        if (auto* text = child->GetComponentInChildren<Host::UI::Text>()) {
            fade(text);
            break;
        }
}

// The seconds left double as the alpha, clamped to 1. Starting from 1.5, the notice stays opaque
// for half a second and then fades over the last one: with 0.4 seconds left, alpha is 0.4.
void UserSettingsUI::Update() {
    if (remaining <= 0) return;
    remaining -= Host::Time::DeltaTime();
    if (remaining <= 0) {
        remaining = 0;
        Show(_popup, false);
    }
    SetNoticeAlpha(remaining);
}

} // namespace Quillora::Player::UI
