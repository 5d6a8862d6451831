/*
 * Declares the MenuView implementation that runs on the real screens, holding nothing but a weak
 * handle to the menu root. Calls pass from the controller through the overrides to whatever Menu()
 * or Modals() finds at that moment. No menu state is cached here, so getters and counts reflect
 * the screens themselves.
 */
#pragma once

#include <memory>

#include "ui/menu/controller/MenuView.h"

namespace Quillora::Player::UI {

// Forward declarations are enough for the reference, the pointers and the weak_ptr below, and
// spare users of this header the screen headers. The .cpp includes the full types.
class MenuUI;
class MenuModalUI;

// The menu view over the built screens: the menu root (MenuUI), its modal stack (MenuModalUI)
// and the process-wide loading layer's spinner. Every operation goes to the screen of the same
// name; once the menu layer is destroyed the operations do nothing (and counts answer 0).
class ScreenMenuView : public MenuView {
public:
    // The menu must exist when the view is built, but need not outlive it.
    explicit ScreenMenuView(MenuUI& menu);

    void SetMainMenuButton(Button id, std::function<void()> action, bool badge) override;
    void SetUserButton(UserButton id, std::function<void()> action) override;
    void SetUserId(const std::string& id) override;
    void SetSlider(Slider id, float value, std::function<void(float)> onChange) override;
    void SetTextAnimation(bool on, std::function<void(bool)> onChange) override;
    // The answer is the number of entries the screen holds after the call, or 0 when there is no
    // season screen.
    std::size_t SetSeasons(const std::vector<SeasonInfo>* seasons) override;
    void SelectSeason(std::optional<std::string> id) override;
    void ShowSeasonSelection(bool closeable) override;
    void SetShopItems(const std::vector<ShopItem>* items, std::function<void()> earnPoints) override;
    void ShowShop(Tab tab) override;
    void ShowGeneralSettings() override;
    void ShowGameSettings() override;
    void ShowUserSettings() override;
    void SetPoints(int n) override;
    void SetRubies(int n) override;
    void SetTickets(int n) override;
    void SetTicketRefillTimer(std::int64_t seconds) override;
    void SetVideoTimer(std::int64_t seconds) override;
    void EnableVideoButton(std::function<void()> action) override;
    void ShowRubyCounter(bool on) override;
    void ShowTicketCounter(bool on) override;
    bool RubyCounterShown() const override;
    bool TicketCounterShown() const override;
    void HideMenu() override;
    void SetVisible(bool on) override;
    void SetButtonsVisible(bool on) override;
    void SetOnMenuClosed(std::function<void()> action) override;
    void SetOnMenuOpened(std::function<void()> action) override;
    void SetOnExitConfirmed(std::function<void()> action) override;
    void SetBackHandler(std::function<bool()> handler) override;

    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) override;
    void ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult) override;
    void ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult) override;
    void ShowNameInput(const std::string& caption, const std::string& text, int limit, bool cancelable,
                       StringResult onResult) override;
    void ShowLoginBonus(int rubies, std::function<void()> onOk) override;
    void ShowEpisodeBonus(int rubies, std::function<void()> onOk) override;
    void ShowNotEnoughRuby(std::optional<std::string> message, std::function<void(bool)> onResult) override;
    void ShowNotEnoughTicket(std::optional<std::string> message, std::function<void(bool)> onResult) override;
    void ShowReview(std::function<void(int)> onOk) override;
    // Takes the texture over in either case: the modal gets it, or it is destroyed at once and
    // onResult receives false.
    void ShowAd(Host::TexturePtr texture, std::function<void(bool)> onResult) override;
    void CloseAllModals() override;

    // Independent of the menu's lifetime, unlike the operations above.
    void ShowSpinner(bool on) override;

    // The screens, or null once the layer is gone.
    MenuUI* Menu() const;
    // Can be null even when Menu() is not, so test this result itself before using it.
    MenuModalUI* Modals() const;

private:
    // Weak on purpose: a shared handle here would keep the menu object in memory after its layer
    // is gone.
    std::weak_ptr<MenuUI> menu;
};

} // namespace Quillora::Player::UI
