/*
 * Switches between the menu's screens and passes game data on to them. Opening a screen goes
 * through ShowMenu, which hides the children of the menu root, and then shows the one wanted. The
 * flag returnToMainMenu, set after that, decides whether closing leads back to the main menu or
 * shuts the menu. The close buttons and the back key read this flag together with IsOpen. Setters
 * skip screens that are null, so a partly built menu still works.
 */
#include "ui/menu/MenuUI.h"

#include <cstring>

#include "host/core/Input.h"
#include "host/system/OpenUrl.h"
#include "ui/I18N.h"
#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

using namespace MenuParts;

namespace {
// The instance constructed last, which need not be the only one.
MenuUI* current = nullptr;
} // namespace

std::function<void(std::string_view)> MenuUI::uiTag;

// ---- MainMenuUI ----

const char* MainMenuUI::Name(ButtonID id) {
    // Indexed by the numeric value of ButtonID, so the order here must follow the enum. Index 0
    // gives "Restart", which SetNamedButton looks up as "BtnRestart"; a value outside the table
    // gives an empty name.
    static const char* const names[] = {"Restart", "Seasons",     "Shop",     "Profile", "Settings",  "Minigame",
                                        "MoreStories", "Facebook", "Twitter", "Instagram", "VKGroup"};
    const auto i = static_cast<std::size_t>(id);
    return i < std::size(names) ? names[i] : "";
}

void MainMenuUI::Start() {
    if (!_content) return;
    for (const auto& child : _content->GetChildren())
        if (auto* text = child->GetComponentInChildren<UiText>(); text && text->GetText().find('_') != std::string::npos)
            I18N::Bind(text);
}

void MainMenuUI::SetButton(ButtonID id, std::function<void()> action, bool badge) {
    // A hidden button keeps its badge as it was.
    if (Host::UI::Button* button = SetNamedButton(_content, Name(id), std::move(action)))
        Show(button->GetGameObject()->FindChild("Badge"), badge);
}

void MainMenuUI::SetVisible(bool on) { Show(this, on); }
bool MainMenuUI::IsVisible() const { return IsShown(this); }

// ---- VideoAdsBtnUI ----

void VideoAdsBtnUI::Timer(std::int64_t seconds) {
    if (_counter) {
        // Set before the countdown starts, so its end cannot be missed.
        _counter->onFinished = [this] { Show(_on, true); };
        _counter->Timer(seconds);
    }
    // Zero or a negative time counts as ready at once.
    Show(_on, seconds <= 0);
    Show(_off, seconds > 0);
}

void VideoAdsBtnUI::SetVisible(bool on) { Show(this, on); }

void VideoAdsBtnUI::OnPressed() {
    // Presses are ignored while time remains; without a counter they go straight through.
    if (!_counter || _counter->RemainingSeconds() <= 0) Run(onPress);
}

// ---- RectTransformSize ----

Host::Vec2 RectTransformSize::GetSize(const Host::UI::RectTransform& rect) {
    const Host::Rect r = rect.GetRect();
    return {r.width, r.height};
}

// Resizes around the pivot by sharing the difference between the two offsets. Growing from 100 to
// 140 with a pivot of 0.25 moves the lower edge by -10 and the upper by +30, 40 in total. The old
// size and both offsets are read before the first write.
void RectTransformSize::SetSize(Host::UI::RectTransform& rect, Host::Vec2 size) {
    const Host::Vec2 old = GetSize(rect);
    const Host::Vec2 d{size.x - old.x, size.y - old.y};
    const Host::Vec2 pivot = rect.GetPivot();
    const Host::Vec2 min = rect.GetOffsetMin(), max = rect.GetOffsetMax();
    rect.SetOffsetMin({min.x - pivot.x * d.x, min.y - pivot.y * d.y});
    rect.SetOffsetMax({max.x + (1 - pivot.x) * d.x, max.y + (1 - pivot.y) * d.y});
}

// ---- MenuUI ----

MenuUI::MenuUI() { current = this; }

MenuUI* MenuUI::Instance() { return current; }

void MenuUI::OnDestroy() {
    // An older instance destroyed after a newer one was made must not clear the newer one.
    if (current == this) current = nullptr;
}

void MenuUI::Tag(std::string_view tag) {
    if (uiTag) uiTag(tag);
}

void MenuUI::UpdateHeaderShown() {
    if (_shopHeader) _shopHeader->SetVisible((_shop && _shop->IsVisible()) || rubyCounterShown || ticketCounterShown);
}

void MenuUI::ShowMenu(bool visible) {
    if (visible) {
        Run(onMenuOpened);
    } else {
        Tag("");
        // Asked before the loop below hides the screens, because IsOpen reads their visibility.
        if (IsOpen()) Run(onMenuClosed);
    }
    if (_menuRoot)
        for (const auto& child : _menuRoot->GetChildren()) child->SetActive(false);
    Show(_fade, visible);
    if (_shopHeader) {
        // The counters can be wanted outside the menu too, so their stored state is applied again
        // after the screens are hidden.
        _shopHeader->ShowRubies(rubyCounterShown);
        _shopHeader->ShowTickets(ticketCounterShown);
    }
    UpdateHeaderShown();
}

// The settings screens are not asked directly; they count through returnToMainMenu. Season
// selection counts by itself only when it is closeable.
bool MenuUI::IsOpen() const {
    return returnToMainMenu || (_shop && _shop->IsVisible()) || (_mainMenu && _mainMenu->IsVisible()) ||
           (_seasonSelection && _seasonSelection->IsVisible() && IsShown(_seasonSelection) &&
            _seasonSelection->IsCloseable());
}

void MenuUI::ShowMainMenu() {
    Tag("mm");
    ShowMenu(true);
    if (_mainMenu) _mainMenu->SetVisible(true);
    // The main menu ends the way back; with the flag still set, the close button would only open
    // it again.
    returnToMainMenu = false;
}

void MenuUI::ShowShop(ShopTab tab) {
    Tag("sh");
    // An open shop only changes its tab. Going on would find the main menu hidden and lose the way
    // back to it.
    if (_shop && _shop->IsVisible()) {
        _shop->SelectTab(tab);
        return;
    }
    // Must be read before ShowMenu hides the main menu.
    const bool fromMain = _mainMenu && _mainMenu->IsVisible();
    ShowMenu(true);
    // ShowMenu updated the header while the shop was still hidden, so it has to be shown here.
    if (_shopHeader) _shopHeader->SetVisible(true);
    if (_shop) {
        _shop->SetVisible(true);
        _shop->SelectTab(tab);
    }
    returnToMainMenu = fromMain;
}

void MenuUI::ShowUserSettings() {
    Tag("us");
    ShowMenu(true);
    if (_userSettings) _userSettings->SetVisible(true);
    // Settings lead back to the main menu wherever they were opened from.
    returnToMainMenu = true;
}

void MenuUI::ShowGameSettings() {
    Tag("gs");
    ShowMenu(true);
    if (_gameSettings) _gameSettings->SetVisible(true);
    returnToMainMenu = true;
}

void MenuUI::ShowGeneralSettings() {
    Tag("gns");
    ShowMenu(true);
    if (_generalSettings) _generalSettings->SetVisible(true);
    returnToMainMenu = true;
}

void MenuUI::ShowSeasonSelection(bool closeable) {
    Tag("ss");
    const bool fromMain = _mainMenu && _mainMenu->IsVisible();
    ShowMenu(true);
    if (_seasonSelection) {
        _seasonSelection->SetVisible(true);
        // The back button appears only when there is a main menu to go back to.
        _seasonSelection->ShowBackButton(fromMain);
        _seasonSelection->SetCloseable(closeable);
    }
    returnToMainMenu = fromMain;
}

void MenuUI::SetMainMenuButton(MainMenuUI::ButtonID id, std::function<void()> action, bool badge) {
    if (_mainMenu) _mainMenu->SetButton(id, std::move(action), badge);
}

void MenuUI::SetUserButton(UserSettingsUI::ButtonID id, std::function<void()> action) {
    // Both settings screens get the action, so it is copied and not moved.
    if (_userSettings) _userSettings->SetButton(id, action);
    if (_generalSettings) _generalSettings->SetButton(id, action);
}

void MenuUI::SetUserId(const std::string& id) {
    if (_userSettings) _userSettings->SetUserId(id);
    if (_generalSettings) _generalSettings->SetUserId(id);
}

void MenuUI::SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChange) {
    if (_gameSettings) _gameSettings->SetSlider(id, value, onChange);
    if (_generalSettings && _generalSettings->_gameSettings) _generalSettings->_gameSettings->SetSlider(id, value, onChange);
}

void MenuUI::SetTextAnimation(bool on, std::function<void(bool)> onChange) {
    if (_gameSettings) _gameSettings->SetTextAnimation(on, onChange);
    if (_generalSettings && _generalSettings->_gameSettings) _generalSettings->_gameSettings->SetTextAnimation(on, onChange);
}

void MenuUI::SetSeasons(const std::vector<SeasonInfo>& seasons) {
    if (_seasonSelection) _seasonSelection->SetSeasons(seasons);
}

void MenuUI::SelectSeason(std::optional<std::string> id) {
    if (_seasonSelection) _seasonSelection->SelectSeason(std::move(id));
}

void MenuUI::SetShopItems(std::optional<std::vector<ShopItem>> items, std::function<void()> earnPoints) {
    if (!_shop) return;
    _shop->SetItems(std::move(items));
    _shop->SetEarnPointsAction(std::move(earnPoints));
}

void MenuUI::SetPoints(int n) {
    if (_shop) _shop->SetPoints(n);
}
void MenuUI::SetRubies(int n) {
    if (_shopHeader) _shopHeader->SetRubies(n);
}
void MenuUI::SetTickets(int n) {
    if (_shopHeader) _shopHeader->SetTickets(n);
}
void MenuUI::SetTicketRefillTimer(std::int64_t seconds) {
    if (_shopHeader) _shopHeader->SetTicketRefillTimer(seconds);
}
void MenuUI::SetVideoTimer(std::int64_t seconds) {
    if (_videoBtn) _videoBtn->Timer(seconds);
}

void MenuUI::EnableVideoButton(std::function<void()> action) {
    if (!_videoBtn) return;
    _videoBtn->SetVisible(true);
    // With an empty action the button is still shown, but a press runs nothing.
    _videoBtn->onPress = std::move(action);
}

void MenuUI::SetButtonsVisible(bool on) { Show(_buttons, on); }
void MenuUI::SetVisible(bool on) { Show(this, on); }

void MenuUI::ShowRubyCounter(bool on) {
    // Stored first, because UpdateHeaderShown and later calls of ShowMenu read it.
    rubyCounterShown = on;
    UpdateHeaderShown();
    if (_shopHeader) _shopHeader->ShowRubies(on);
}

void MenuUI::ShowTicketCounter(bool on) {
    ticketCounterShown = on;
    UpdateHeaderShown();
    if (_shopHeader) _shopHeader->ShowTickets(on);
}

void MenuUI::OnCloseBtn() {
    if (returnToMainMenu) ShowMainMenu();
    else if (IsOpen()) ShowMenu(false);
}

void MenuUI::OnCloseAllBtn() {
    if (IsOpen()) ShowMenu(false);
}

// Handles one step per press, the topmost thing first: a dialog, then the way back to the main
// menu, then the open menu. Only when none of these applies is backHandler asked, and its true
// means the press is used up. Otherwise the exit question appears, provided there is an exit
// action and a modal stack to show it on.
void MenuUI::OnBackKey() {
    if (_modal && _modal->HasModals()) {
        _modal->CloseTopmost();
    } else if (returnToMainMenu) {
        ShowMainMenu();
    } else if (IsOpen()) {
        ShowMenu(false);
    } else if ((!backHandler || !backHandler()) && onExitConfirmed && _modal) {
        _modal->ShowConfirm("", TextOf("TXT_CONFIRM_EXIT"), [this](bool yes) {
            if (yes) Run(onExitConfirmed);
        });
    }
}

bool MenuUI::OpenLink(std::string_view url) { return Host::OpenUrl::Open(url); }

void MenuUI::Update() {
    if (Host::Input::GetKeyDown(Host::Key::Escape)) OnBackKey();
}

} // namespace Quillora::Player::UI
