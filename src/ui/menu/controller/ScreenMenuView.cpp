/*
 * Forwards the menu controller's calls to the built menu screens, looking the screen up afresh on
 * each call instead of keeping a raw pointer. Root operations go through Menu() and modal ones
 * through Modals(), which itself starts from Menu(), so the loss of the root silences both groups.
 * View enums are cast by number to the screens' enums, and the assertions below guard that match.
 * A call that finds no screen is dropped together with its callbacks, except ShowAd, which still
 * frees its texture and answers. ShowSpinner needs no menu at all.
 */
#include "ui/menu/controller/ScreenMenuView.h"

#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuModalUI.h"
#include "ui/menu/MenuUI.h"

namespace Quillora::Player::UI {

// The view's enums are declared in the screens' own orders, so they convert by value.
static_assert(static_cast<int>(MenuView::Button::VKGroup) == static_cast<int>(MainMenuUI::ButtonID::VKGroup));
// Button::Instagram is 9 and VKGroup is 10 on the view's side. An entry added earlier in just one
// of the two enums shifts these numbers and stops the build. Only the named entries are compared,
// so the order of those before them has to be kept equal by hand.
static_assert(static_cast<int>(MenuView::Button::Instagram) == static_cast<int>(MainMenuUI::ButtonID::Instagram));
static_assert(static_cast<int>(MenuView::Slider::AutoModeSpeed) == static_cast<int>(GameSettingsUI::SliderID::AutoModeSpeed));
static_assert(static_cast<int>(MenuView::UserButton::Language) == static_cast<int>(UserSettingsUI::ButtonID::Language));
// ShowShop relies on this one: Tab::Exchange is 2, so ShopTab::Exchange must be 2 as well.
static_assert(static_cast<int>(MenuView::Tab::Exchange) == static_cast<int>(ShopTab::Exchange));

// Only a weak handle is taken, so this view does not keep the menu alive and may outlast it.
ScreenMenuView::ScreenMenuView(MenuUI& root) : menu(root.Weak<MenuUI>()) {}

// The result is meant for the call at hand. Ask again for the next operation rather than storing
// it, since the menu may be destroyed in between.
MenuUI* ScreenMenuView::Menu() const {
    // A handle may outlive the destroyed component: only a live one is used.
    auto* m = menu.lock().get();
    // Both tests are needed: the handle may have expired, giving null, or the object may still be
    // held elsewhere though already marked destroyed.
    return m && !m->IsDestroyed() ? m : nullptr;
}

MenuModalUI* ScreenMenuView::Modals() const {
    // Going through Menu() means _modal is never read from a destroyed root. The result can also
    // be null while the root lives, if _modal is not set.
    auto* m = Menu();
    return m ? m->_modal : nullptr;
}

// When there is no menu, action is simply discarded and never runs; the same goes for the handlers
// given to the other root setters.
void ScreenMenuView::SetMainMenuButton(Button id, std::function<void()> action, bool badge) {
    if (auto* m = Menu()) m->SetMainMenuButton(static_cast<MainMenuUI::ButtonID>(id), std::move(action), badge);
}
void ScreenMenuView::SetUserButton(UserButton id, std::function<void()> action) {
    if (auto* m = Menu()) m->SetUserButton(static_cast<UserSettingsUI::ButtonID>(id), std::move(action));
}
void ScreenMenuView::SetUserId(const std::string& id) {
    if (auto* m = Menu()) m->SetUserId(id);
}
// The slider id crosses by value, for example AutoModeSpeed as 2, under the assertion above.
void ScreenMenuView::SetSlider(Slider id, float value, std::function<void(float)> onChange) {
    if (auto* m = Menu()) m->SetSlider(static_cast<GameSettingsUI::SliderID>(id), value, std::move(onChange));
}
void ScreenMenuView::SetTextAnimation(bool on, std::function<void(bool)> onChange) {
    if (auto* m = Menu()) m->SetTextAnimation(on, std::move(onChange));
}
std::size_t ScreenMenuView::SetSeasons(const std::vector<SeasonInfo>* seasons) {
    auto* m = Menu();
    // A live menu without a season selection screen answers 0 too, so 0 does not by itself mean
    // that the list was empty.
    if (!m || !m->_seasonSelection) return 0;
    m->_seasonSelection->SetSeasons(seasons);
    // The count is read after the list is set, and from the screen's own entries. This also works
    // for a null list, where seasons->size() could not be used.
    return m->_seasonSelection->Entries().size();
}
void ScreenMenuView::SelectSeason(std::optional<std::string> id) {
    if (auto* m = Menu()) m->SelectSeason(std::move(id));
}
void ScreenMenuView::ShowSeasonSelection(bool closeable) {
    if (auto* m = Menu()) m->ShowSeasonSelection(closeable);
}
void ScreenMenuView::SetShopItems(const std::vector<ShopItem>* items, std::function<void()> earnPoints) {
    // The view takes a pointer while the screen takes an optional: null becomes nullopt, and a
    // list is copied, so the caller's vector stays untouched. An empty list is still passed as a
    // list, not as nullopt.
    if (auto* m = Menu())
        m->SetShopItems(items ? std::optional<std::vector<ShopItem>>(*items) : std::nullopt, std::move(earnPoints));
}
void ScreenMenuView::ShowShop(Tab tab) {
    if (auto* m = Menu()) m->ShowShop(static_cast<ShopTab>(tab));
}
void ScreenMenuView::ShowGeneralSettings() {
    if (auto* m = Menu()) m->ShowGeneralSettings();
}
void ScreenMenuView::ShowGameSettings() {
    if (auto* m = Menu()) m->ShowGameSettings();
}
void ScreenMenuView::ShowUserSettings() {
    if (auto* m = Menu()) m->ShowUserSettings();
}
void ScreenMenuView::SetPoints(int n) {
    if (auto* m = Menu()) m->SetPoints(n);
}
void ScreenMenuView::SetRubies(int n) {
    if (auto* m = Menu()) m->SetRubies(n);
}
void ScreenMenuView::SetTickets(int n) {
    if (auto* m = Menu()) m->SetTickets(n);
}
void ScreenMenuView::SetTicketRefillTimer(std::int64_t seconds) {
    if (auto* m = Menu()) m->SetTicketRefillTimer(seconds);
}
void ScreenMenuView::SetVideoTimer(std::int64_t seconds) {
    if (auto* m = Menu()) m->SetVideoTimer(seconds);
}
void ScreenMenuView::EnableVideoButton(std::function<void()> action) {
    if (auto* m = Menu()) m->EnableVideoButton(std::move(action));
}
void ScreenMenuView::ShowRubyCounter(bool on) {
    if (auto* m = Menu()) m->ShowRubyCounter(on);
}
void ScreenMenuView::ShowTicketCounter(bool on) {
    if (auto* m = Menu()) m->ShowTicketCounter(on);
}
// Reads the menu's own flag instead of a copy kept here, so it also follows changes made without
// this view. A missing menu reads as not shown.
bool ScreenMenuView::RubyCounterShown() const {
    auto* m = Menu();
    return m && m->rubyCounterShown;
}
bool ScreenMenuView::TicketCounterShown() const {
    auto* m = Menu();
    return m && m->ticketCounterShown;
}
void ScreenMenuView::HideMenu() {
    if (auto* m = Menu()) m->HideMenu();
}
void ScreenMenuView::SetVisible(bool on) {
    if (auto* m = Menu()) m->SetVisible(on);
}
void ScreenMenuView::SetButtonsVisible(bool on) {
    if (auto* m = Menu()) m->SetButtonsVisible(on);
}
void ScreenMenuView::SetOnMenuClosed(std::function<void()> action) {
    // Assigning replaces the handler set before, so there is one at a time, and an empty function
    // clears it. The same holds for the three setters that follow.
    if (auto* m = Menu()) m->onMenuClosed = std::move(action);
}
void ScreenMenuView::SetOnMenuOpened(std::function<void()> action) {
    if (auto* m = Menu()) m->onMenuOpened = std::move(action);
}
void ScreenMenuView::SetOnExitConfirmed(std::function<void()> action) {
    if (auto* m = Menu()) m->onExitConfirmed = std::move(action);
}
void ScreenMenuView::SetBackHandler(std::function<bool()> handler) {
    if (auto* m = Menu()) m->backHandler = std::move(handler);
}

// Without a modal stack nothing is shown and onOk does not run, so a caller must not count on an
// answer once the menu is gone. The other modals with a callback behave alike, apart from ShowAd.
void ScreenMenuView::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    if (auto* s = Modals()) s->ShowMessage(caption, text, std::move(onOk));
}
void ScreenMenuView::ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult) {
    if (auto* s = Modals()) s->ShowConfirm(caption, text, std::move(onResult));
}
void ScreenMenuView::ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult) {
    if (auto* s = Modals()) s->ShowList(caption, std::move(items), std::move(onResult));
}
void ScreenMenuView::ShowNameInput(const std::string& caption, const std::string& text, int limit, bool cancelable,
                                   StringResult onResult) {
    if (auto* s = Modals()) s->ShowNameInput(caption, text, limit, cancelable, std::move(onResult));
}
void ScreenMenuView::ShowLoginBonus(int rubies, std::function<void()> onOk) {
    if (auto* s = Modals()) s->ShowLoginBonus(rubies, std::move(onOk));
}
void ScreenMenuView::ShowEpisodeBonus(int rubies, std::function<void()> onOk) {
    if (auto* s = Modals()) s->ShowEpisodeBonus(rubies, std::move(onOk));
}
void ScreenMenuView::ShowNotEnoughRuby(std::optional<std::string> message, std::function<void(bool)> onResult) {
    if (auto* s = Modals()) s->ShowNotEnoughRuby(std::move(message), std::move(onResult));
}
void ScreenMenuView::ShowNotEnoughTicket(std::optional<std::string> message, std::function<void(bool)> onResult) {
    if (auto* s = Modals()) s->ShowNotEnoughTicket(std::move(message), std::move(onResult));
}
void ScreenMenuView::ShowReview(std::function<void(int)> onOk) {
    if (auto* s = Modals()) s->ShowReview(std::move(onOk));
}
void ScreenMenuView::ShowAd(Host::TexturePtr texture, std::function<void(bool)> onResult) {
    // The return matters: the texture has been moved to the modal by then, and falling through
    // would go on to destroy it and answer a second time.
    if (auto* s = Modals()) return s->ShowAd(std::move(texture), std::move(onResult));
    // With no stack the banner is not shown: it is freed here, as the modal would have.
    Host::Texture::Destroy(texture);
    // Answering false lets the caller carry on as if the ad had been declined. The callback may be
    // empty, hence the test.
    if (onResult) onResult(false);
}
void ScreenMenuView::CloseAllModals() {
    if (auto* s = Modals()) s->CloseAll();
}

// Goes straight to the loading layer, so it works the same after the menu has been destroyed.
void ScreenMenuView::ShowSpinner(bool on) { LoadingUI::ShowSpinner(on); }

} // namespace Quillora::Player::UI
