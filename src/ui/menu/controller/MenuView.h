#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/render/Texture.h"

namespace Quillora::Player::UI {

struct SeasonInfo;
struct ShopItem;

// The menu layer as the menu controller drives it: the menu root's operations, the menu's modal
// stack and the loading layer's spinner, under their own names. The menu screens implement it
// (MenuUI with MenuModalUI); tests use a recording fake.
class MenuView {
public:
    // The main menu's buttons, in the screen's own order.
    enum class Button { Restart = 0, Seasons, Shop, Profile, Settings, Minigame, MoreStories, Facebook, Twitter,
                        Instagram, VKGroup };
    enum class Slider { MainVolume = 0, TextBackgroundAlpha = 1, AutoModeSpeed = 2 };
    enum class UserButton { ChangeName = 0, Language = 1 };
    enum class Tab { Rubies = 0, Tickets = 1, Exchange = 2 };
    using StringResult = std::function<void(std::optional<std::string>)>;

    virtual ~MenuView() = default;

    // ---- menu root ----
    virtual void SetMainMenuButton(Button id, std::function<void()> action, bool badge) = 0;
    virtual void SetUserButton(UserButton id, std::function<void()> action) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetSlider(Slider id, float value, std::function<void(float)> onChange) = 0;
    virtual void SetTextAnimation(bool on, std::function<void(bool)> onChange) = 0;
    // Shows the list (none clears it) and answers how many seasons it holds.
    virtual std::size_t SetSeasons(const std::vector<SeasonInfo>* seasons) = 0;
    virtual void SelectSeason(std::optional<std::string> id) = 0;
    virtual void ShowSeasonSelection(bool closeable) = 0;
    virtual void SetShopItems(const std::vector<ShopItem>* items, std::function<void()> earnPoints) = 0;
    virtual void ShowShop(Tab tab) = 0;
    virtual void ShowGeneralSettings() = 0;
    virtual void ShowGameSettings() = 0;
    virtual void ShowUserSettings() = 0;
    virtual void SetPoints(int n) = 0;
    virtual void SetRubies(int n) = 0;
    virtual void SetTickets(int n) = 0;
    virtual void SetTicketRefillTimer(std::int64_t seconds) = 0;
    virtual void SetVideoTimer(std::int64_t seconds) = 0;
    virtual void EnableVideoButton(std::function<void()> action) = 0;
    virtual void ShowRubyCounter(bool on) = 0;
    virtual void ShowTicketCounter(bool on) = 0;
    virtual bool RubyCounterShown() const = 0;
    virtual bool TicketCounterShown() const = 0;
    virtual void HideMenu() = 0;
    virtual void SetVisible(bool on) = 0;
    virtual void SetButtonsVisible(bool on) = 0;
    virtual void SetOnMenuClosed(std::function<void()> action) = 0;
    virtual void SetOnMenuOpened(std::function<void()> action) = 0;
    virtual void SetOnExitConfirmed(std::function<void()> action) = 0;
    virtual void SetBackHandler(std::function<bool()> handler) = 0;

    // ---- the menu's modal stack ----
    virtual void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) = 0;
    virtual void ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult) = 0;
    virtual void ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult) = 0;
    virtual void ShowNameInput(const std::string& caption, const std::string& text, int limit, bool cancelable,
                               StringResult onResult) = 0;
    virtual void ShowLoginBonus(int rubies, std::function<void()> onOk) = 0;
    virtual void ShowEpisodeBonus(int rubies, std::function<void()> onOk) = 0;
    virtual void ShowNotEnoughRuby(std::optional<std::string> message, std::function<void(bool)> onResult) = 0;
    virtual void ShowNotEnoughTicket(std::optional<std::string> message, std::function<void(bool)> onResult) = 0;
    virtual void ShowReview(std::function<void(int)> onOk) = 0;
    // The modal owns the texture from then on.
    virtual void ShowAd(Host::TexturePtr texture, std::function<void(bool)> onResult) = 0;
    virtual void CloseAllModals() = 0;

    // ---- loading layer ----
    virtual void ShowSpinner(bool on) = 0;
};

} // namespace Quillora::Player::UI
