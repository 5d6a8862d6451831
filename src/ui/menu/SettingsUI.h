#pragma once

#include <functional>
#include <string>

#include "host/core/Component.h"
#include "host/ui/Slider.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

// The game settings: a slider row per setting and the text animation toggle. Values set from
// code are never reported back as changes.
class GameSettingsUI : public Host::Component {
public:
    enum class SliderID { MainVolume = 0, TextBackgroundAlpha = 1, AutoModeSpeed = 2 };
    static const char* Name(SliderID id);

    UiText* _title = nullptr;
    Host::GameObject* _content = nullptr;
    Host::UI::Toggle* _textAnimation = nullptr;

    void SetSlider(SliderID id, float value, std::function<void(float)> onChange);
    void SetTextAnimation(bool on, std::function<void(bool)> onChange);
    void OnAnimationToggle(bool value);
    void SetVisible(bool on);

protected:
    void Start() override;

private:
    std::function<void(bool)> toggleChanged;
};

// The profile: the user id (a tap copies it, with a notice that fades) and the profile buttons.
class UserSettingsUI : public Host::Component {
public:
    enum class ButtonID { ChangeName = 0, Language = 1 };
    static const char* Name(ButtonID id);
    static constexpr float NoticeSeconds = 1.5f;

    UiText* _title = nullptr;
    UiText* _userID = nullptr;
    Host::GameObject* _content = nullptr;
    Host::GameObject* _popup = nullptr;

    void SetButton(ButtonID id, std::function<void()> action);
    void SetUserId(const std::string& id);
    void OnProfile();
    void SetVisible(bool on);
    float NoticeRemaining() const { return remaining; }

protected:
    void Start() override;
    void Update() override;

private:
    void SetNoticeAlpha(float alpha);
    std::string userId;
    float remaining = 0;
};

// The profile with the game settings embedded.
class GeneralSettingsUI : public UserSettingsUI {
public:
    GameSettingsUI* _gameSettings = nullptr;
};

} // namespace Quillora::Player::UI
