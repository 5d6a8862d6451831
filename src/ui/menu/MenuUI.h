#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/menu/CountdownLabelUI.h"
#include "ui/menu/MenuModalUI.h"
#include "ui/menu/SeasonSelectionUI.h"
#include "ui/menu/SettingsUI.h"
#include "ui/menu/ShopUI.h"

namespace Quillora::Player::UI {

// The main menu: buttons found by name ("Btn" + the button's name), each with an optional badge.
class MainMenuUI : public Host::Component {
public:
    enum class ButtonID {
        Restart = 0, Seasons, Shop, Profile, Settings, Minigame, MoreStories, Facebook, Twitter, Instagram, VKGroup
    };
    static const char* Name(ButtonID id);

    Host::GameObject* _content = nullptr;

    void SetButton(ButtonID id, std::function<void()> action, bool badge);
    void SetVisible(bool on);
    bool IsVisible() const;

protected:
    void Start() override;
};

// The rewarded-video button: its "on" look when a video can be watched, "off" with a countdown
// while waiting.
class VideoAdsBtnUI : public Host::Component {
public:
    Host::GameObject* _on = nullptr;
    Host::GameObject* _off = nullptr;
    CountdownLabelUI* _counter = nullptr;
    std::function<void()> onPress;

    void Timer(std::int64_t seconds);
    void SetVisible(bool on);
    void OnPressed();
};

// Sizes of UI rectangles that keep the pivot in place.
struct RectTransformSize {
    static Host::Vec2 GetSize(const Host::UI::RectTransform& rect);
    static void SetSize(Host::UI::RectTransform& rect, Host::Vec2 size);
};

// The root of the menu layer: switches the screens, owns the menu's modal stack, the currency
// header and the video button, and handles the back key.
class MenuUI : public Host::Component {
public:
    Host::GameObject* _menuRoot = nullptr;
    MainMenuUI* _mainMenu = nullptr;
    ShopUI* _shop = nullptr;
    GameSettingsUI* _gameSettings = nullptr;
    UserSettingsUI* _userSettings = nullptr;
    GeneralSettingsUI* _generalSettings = nullptr;
    SeasonSelectionUI* _seasonSelection = nullptr;
    MenuModalUI* _modal = nullptr;
    Host::GameObject* _fade = nullptr;
    Host::GameObject* _buttons = nullptr;
    ShopHeaderUI* _shopHeader = nullptr;
    VideoAdsBtnUI* _videoBtn = nullptr;

    std::function<void()> onMenuOpened;
    std::function<void()> onMenuClosed;
    std::function<void()> onExitConfirmed;
    std::function<bool()> backHandler;
    bool returnToMainMenu = false;
    bool rubyCounterShown = false;
    bool ticketCounterShown = false;

    // Where the shown screen's tag goes (the crash report's "ui" value); set by the app.
    static std::function<void(std::string_view)> uiTag;
    static MenuUI* Instance();

    MenuUI();

    void ShowMainMenu();
    void ShowShop(ShopTab tab);
    void ShowUserSettings();
    void ShowGameSettings();
    void ShowGeneralSettings();
    void ShowSeasonSelection(bool closeable);
    void HideMenu() { ShowMenu(false); }
    void ShowMenu(bool visible);
    bool IsOpen() const;

    void SetMainMenuButton(MainMenuUI::ButtonID id, std::function<void()> action, bool badge);
    void SetUserButton(UserSettingsUI::ButtonID id, std::function<void()> action);
    void SetUserId(const std::string& id);
    void SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChange);
    void SetTextAnimation(bool on, std::function<void(bool)> onChange);
    void SetSeasons(const std::vector<SeasonInfo>& seasons);
    void SelectSeason(std::optional<std::string> id);
    void SetShopItems(std::optional<std::vector<ShopItem>> items, std::function<void()> earnPoints);
    void SetPoints(int n);
    void SetRubies(int n);
    void SetTickets(int n);
    void SetTicketRefillTimer(std::int64_t seconds);
    void SetVideoTimer(std::int64_t seconds);
    void EnableVideoButton(std::function<void()> action);
    void SetButtonsVisible(bool on);
    void SetVisible(bool on);
    void ShowRubyCounter(bool on);
    void ShowTicketCounter(bool on);

    // The handlers of the layer's own buttons.
    void OnHomeBtn() { ShowMainMenu(); }
    void OnCloseBtn();
    void OnCloseAllBtn();
    void OnShopRuby() { ShowShop(ShopTab::Rubies); }
    void OnShopTicket() { ShowShop(ShopTab::Tickets); }
    // The device's back key (Escape).
    void OnBackKey();
    // Opens a link of the menus (a social page, another story) in the desktop's browser; only
    // http and https addresses are opened, anything else is refused and logged.
    static bool OpenLink(std::string_view url);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Tag(std::string_view tag);
    void UpdateHeaderShown();
};

} // namespace Quillora::Player::UI
