/*
 * Binds the menu view to the player's data and to the actions that other controllers install.
 * UpdateMainMenu gives the main buttons their handlers and runs again whenever links, the minigame
 * badge or the number of seasons change what they should do. The handlers read most state when
 * pressed, not when bound, so a callback or settings object replaced later still takes effect.
 * Callbacks that may outlive the controller carry a token from alive. The view pointer may be
 * null, in which case calls meant for it are skipped.
 */
#include "ui/menu/controller/MenuController.h"

#include <chrono>
#include <limits>
#include <utility>

#include "host/core/Log.h"
#include "host/system/OpenUrl.h"
#include "resources/TextureLoader.h"
#include "ui/I18N.h"
#include "ui/menu/controller/BannerCache.h"

namespace Quillora::Player::UI {

std::string Text(const std::string& key) { return I18N::GetText(I18N(key)); }

// The search resumes after the inserted value, so a value that itself contains "{0}" is not
// expanded again and cannot loop forever. For example, "{0} of {0}" with "5" becomes "5 of 5".
std::string FormatFirst(std::string format, const std::string& value) {
    for (std::size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + value.size()))
        format.replace(at, 3, value);
    return format;
}

// These strings go out as the last value of the ad metrics in ShowAd, so changing one changes what
// is reported. A placement without a case gives an empty string.
const char* PlacementName(AdPlacement placement) {
    switch (placement) {
    case AdPlacement::Launch: return "launch";
    case AdPlacement::Start: return "start";
    case AdPlacement::Menu: return "menu";
    case AdPlacement::Back: return "back";
    case AdPlacement::Slot: return "slot";
    default: return "";
    }
}

namespace {

// The shared default of the callbacks the app controller has not replaced.
void LogNotImplemented() { Host::Log::Error(MenuController::NotImplemented); }

// Treats a missing text and an empty one alike, so callers may dereference the optional after a
// true result.
bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

// The callbacks get a logging default, so an action nobody has installed shows up in the log
// instead of calling an empty function. The buttons are bound last, and their handlers look up
// onRestart and the others at press time, which lets the app controller replace them after
// construction.
MenuController::MenuController(MenuAnalytics* tracker, MenuView* view) : analytics(tracker), menu(view) {
    onLanguageSelected = [](std::optional<std::string>) { LogNotImplemented(); };
    onNameEntered = [](std::optional<std::string>) { LogNotImplemented(); };
    onSettingsChanged = [](MenuSettings&) { LogNotImplemented(); };
    onEarnPoints = LogNotImplemented;
    onRestart = LogNotImplemented;
    // Links come from the server: the system opener takes only http and https addresses.
    openUrl = [](std::string_view url) { return Host::OpenUrl::Open(url); };
    loadTexture = [](const std::string& name, TextureLoaded onLoaded, std::shared_ptr<ResourceProvider> provider) {
        TextureLoader::LoadTexture(name, std::move(onLoaded), provider);
    };
    openAppWaitSeconds = 1;
    UpdateMainMenu();
}

// Saturates instead of wrapping: 5,000,000,000 minus 0 gives 2,147,483,647, where a plain cast
// would give an unrelated number. Timers and the clock both rely on this.
std::int32_t MenuController::Difference(std::int64_t a, std::int64_t b) {
    std::int64_t d = a - b;
    if (d > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (d < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

std::int32_t MenuController::UnixNow() {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    return Difference(seconds, 0);
}

// An installed clock replaces the system one entirely, and its result is clamped in the same way.
std::int32_t MenuController::Now() const { return clock ? Difference(clock(), 0) : UnixNow(); }

// ---- main menu and links ----

void MenuController::UpdateMainMenu() {
    if (!menu) return;
    using B = MenuView::Button;
    // One token serves all the handlers bound here; it ties each of them to the controller's
    // lifetime, as the view may still hold them afterwards.
    auto token = alive.Token();
    auto guarded = [token](auto f) { return Host::Guarded(token, std::move(f)); };
    menu->SetMainMenuButton(B::Restart, guarded([this] {
        ShowConfirm(Text(RestartCaptionKey), Text(RestartTextKey), [this](bool yes) {
            if (yes && onRestart) onRestart();
        });
    }), false);
    menu->SetMainMenuButton(B::Seasons, hasSeveralSeasons ? guarded([this] { menu->ShowSeasonSelection(true); })
                                                          : std::function<void()>{}, false);
    // With several seasons, one button opens a combined screen, so Settings fills both the
    // settings and the profile and the Profile button gets an empty action. Otherwise each button
    // prepares and opens its own screen. In both layouts the values are set before the screen is
    // shown.
    if (hasSeveralSeasons) {
        menu->SetMainMenuButton(B::Settings, guarded([this] {
            SetupSettings();
            SetupProfile();
            menu->ShowGeneralSettings();
        }), false);
        menu->SetMainMenuButton(B::Profile, {}, false);
    } else {
        menu->SetMainMenuButton(B::Settings, guarded([this] {
            SetupSettings();
            menu->ShowGameSettings();
        }), false);
        menu->SetMainMenuButton(B::Profile, guarded([this] {
            SetupProfile();
            menu->ShowUserSettings();
        }), false);
    }
    menu->SetMainMenuButton(B::Shop, guarded([this] { ShowShop(MenuView::Tab::Rubies); }), false);
    // Bound without another guard because SetMinigames has already wrapped the action. The last
    // argument turns the badge count into a yes or no.
    menu->SetMainMenuButton(B::Minigame, minigameAction, minigameBadge > 0);
    menu->SetMainMenuButton(B::MoreStories, guarded([this] {
        if (analytics) analytics->TrackMetric(ClickMetric, {MoreStoriesValue});
        OpenMoreStories();
    }), false);
    // An empty set of links stands in until the server's links arrive, so the calls below need no
    // separate case and leave the social buttons without an action.
    const SocialLinks none;
    const SocialLinks& links = socialLinks ? *socialLinks : none;
    SocialButton(B::Facebook, "fb", links.facebookUrl, links.facebookAppUrl);
    SocialButton(B::VKGroup, "vk", links.vkUrl, std::nullopt);
    SocialButton(B::Twitter, "twitter", links.twitterUrl, links.twitterAppUrl);
    SocialButton(B::Instagram, "newsvk", links.instagramUrl, links.instagramAppUrl);
}

// The handler keeps its own copies of both addresses, so it does not depend on socialLinks staying
// unchanged. A missing app link becomes an empty string, which makes OpenApp go straight to the
// web page. Without a web address the button gets no action, even if an app link exists.
void MenuController::SocialButton(MenuView::Button id, const char* value, const std::optional<std::string>& web,
                                  const std::optional<std::string>& app) {
    if (!HasText(web)) {
        menu->SetMainMenuButton(id, {}, false);
        return;
    }
    menu->SetMainMenuButton(id, Host::Guarded(alive.Token(), [this, value, web = *web, app = app.value_or("")] {
        if (analytics) analytics->TrackMetric(ClickMetric, {std::string(value)});
        OpenApp(app, web);
    }), false);
}

void MenuController::SetSocialLinks(std::optional<SocialLinks> links) {
    socialLinks = std::move(links);
    // The social handlers hold copies of the old addresses, so new links reach them only through a
    // rebind.
    UpdateMainMenu();
}

void MenuController::SetMinigames(int badge, std::function<void()> onPressed) {
    minigameBadge = badge;
    minigameAction = Host::Guarded(alive.Token(), [this, onPressed = std::move(onPressed)] {
        // Rebinding the menu replaces this very action: nothing of it is touched afterwards.
        auto pressed = onPressed;
        // The first press clears the badge: a count of 3 drops to 0 and the rebind passes false
        // for it. Later presses skip the rebind and just run the action.
        if (minigameBadge > 0) {
            minigameBadge = 0;
            UpdateMainMenu();
        }
        if (pressed) pressed();
    });
    UpdateMainMenu();
}

// Links opened through here may be empty, which simply does nothing; the opener's result is not
// used.
void MenuController::Open(const std::string& url) {
    if (!url.empty() && openUrl) openUrl(url);
}

void MenuController::OpenMoreStories() {
    if (socialLinks && HasText(socialLinks->appListUrl)) Open(*socialLinks->appListUrl);
}

// ---- settings, profile, seasons ----

void MenuController::ShowNameInput(bool cancellable) {
    if (!menu) return;
    // The current name is the starting text, or an empty one if none is known. The answer goes to
    // onNameEntered as it came, and playerName is not changed here.
    menu->ShowNameInput(Text(SettingNameKey), playerName.value_or(""), NameLimit, cancellable,
                        [this, token = alive.Token()](std::optional<std::string> name) {
                            if (token && onNameEntered) onNameEntered(std::move(name));
                        });
}

void MenuController::ChangeSettings() {
    if (settings && onSettingsChanged) onSettingsChanged(*settings);
}

// Copies the current settings into the controls and installs handlers that write changes back.
// Call it before showing a settings screen, since later changes to the settings made elsewhere are
// not pushed to the controls.
void MenuController::SetupSettings() {
    if (!menu) return;
    if (!settings) {
        Host::Log::Error(NoSettingsError);
        return;
    }
    using S = MenuView::Slider;
    auto token = alive.Token();
    EngineSettings& engine = settings->Engine();
    // The pointer to member lets one helper serve every slider. The handler looks up settings
    // again instead of keeping the engine reference, because the settings object may have been
    // replaced or cleared by the time the slider moves.
    auto slider = [&](S id, float EngineSettings::*field) {
        menu->SetSlider(id, engine.*field, Host::Guarded(token, [this, field](float value) {
            if (!settings) return;
            settings->Engine().*field = value;
            ChangeSettings();
        }));
    };
    slider(S::MainVolume, &EngineSettings::mainVolume);
    slider(S::TextBackgroundAlpha, &EngineSettings::textBackgroundAlpha);
    slider(S::AutoModeSpeed, &EngineSettings::autoModeSpeed);
    menu->SetTextAnimation(engine.textAnimation, Host::Guarded(token, [this](bool on) {
        if (!settings) return;
        settings->Engine().textAnimation = on;
        ChangeSettings();
    }));
}

void MenuController::SetupProfile() {
    if (!menu) return;
    if (!settings) {
        Host::Log::Error(NoSettingsError);
        return;
    }
    // The view keeps whatever id it had when the status or its user id is not known yet.
    if (status && status->userId) menu->SetUserId(*status->userId);
    auto token = alive.Token();
    menu->SetUserButton(MenuView::UserButton::ChangeName, Host::Guarded(token, [this] { ShowNameInput(true); }));
    // The list's answer can arrive long after the button press, so it checks the token for itself;
    // the guard around the outer handler covers only the press.
    menu->SetUserButton(MenuView::UserButton::Language, Host::Guarded(token, [this, token] {
        menu->ShowList(Text(ChooseLanguageKey), languages, [this, token](std::optional<std::string> language) {
            if (token && onLanguageSelected) onLanguageSelected(std::move(language));
        });
    }));
}

// The count returned by the view decides, not the size of the list. A null list or a count of 1
// means a single season. The buttons are rebound only when the answer flips, for example from 1
// season to 2, but not from 2 to 3.
void MenuController::SetSeasons(const std::vector<SeasonInfo>* seasons) {
    std::size_t count = menu ? menu->SetSeasons(seasons) : 0;
    bool several = seasons && count > 1;
    if (several == hasSeveralSeasons) return;
    hasSeveralSeasons = several;
    UpdateMainMenu();
}

void MenuController::SelectSeason(std::optional<std::string> id) {
    if (menu) menu->SelectSeason(std::move(id));
}

void MenuController::ShowSeasonSelection(bool closeable) {
    if (menu) menu->ShowSeasonSelection(closeable);
}

// ---- shop and currencies ----

void MenuController::SetShopItems(const std::vector<ShopItem>* items, ShopHook hook) {
    if (menu) menu->SetShopItems(items, onEarnPoints);
    // A non-empty hook marks the catalogue as not loaded yet. Passing an empty one is what lets
    // ShowShop open the shop directly.
    shopOpenHook = std::move(hook);
}

void MenuController::ShowShop(MenuView::Tab tab) {
    if (!menu) return;
    if (!shopOpenHook) {
        menu->ShowShop(tab);
        return;
    }
    // The catalogue is still loading: the hook calls back once it has had its chance to load.
    ShopHook hook = shopOpenHook;
    // The hook runs from a local copy because loading may call SetShopItems and replace the member
    // during the call. Its callback then checks the member: empty means the items arrived and the
    // tab opens, still set means loading failed and an error is shown. The hook is not called
    // again, so a failed load cannot loop.
    hook(Host::Guarded(alive.Token(), [this, tab] {
        if (!shopOpenHook) menu->ShowShop(tab);
        else ShowMessage("", Text(NetworkErrorKey), {});
    }));
}

// Only compares; nothing is deducted. Rubies, tickets and points are checked in that order and the
// first shortage ends the check. With 5 rubies and 0 tickets against a price of 10 rubies and 1
// ticket, only the ruby dialog appears. messageKey affects the ruby and ticket dialogs, while
// missing points use a fixed text.
bool MenuController::CheckRequiredAssets(int rubies, int tickets, int points, std::optional<std::string> messageKey) {
    if (!status) {
        // Nothing is bought on unknown funds.
        Host::Log::Error(NoStatusError);
        ShowMessage("", Text(NetworkErrorKey), {});
        return false;
    }
    std::optional<std::string> message;
    if (messageKey) message = Text(*messageKey);
    auto token = alive.Token();
    if (status->rubies < rubies) {
        // The result is false with or without a view; only the dialog depends on it. Agreeing
        // opens the shop but does not repeat the check, so the caller has to ask again.
        if (menu)
            menu->ShowNotEnoughRuby(message, Host::Guarded(token, [this](bool yes) {
                if (yes) ShowShop(MenuView::Tab::Rubies);
            }));
        return false;
    }
    if (status->tickets < tickets) {
        if (menu)
            menu->ShowNotEnoughTicket(message, Host::Guarded(token, [this](bool yes) {
                if (yes) ShowShop(MenuView::Tab::Tickets);
            }));
        return false;
    }
    if (status->points >= points) return true;
    ShowMessage("", Text(NotEnoughPointKey), {});
    return false;
}

void MenuController::SetUserStatus(std::optional<PlayerStatus> newStatus, std::function<void()> onDone) {
    // Must be taken before status is overwritten. The first status has nothing to compare with and
    // counts as no gain, so existing points are not announced as new.
    std::int64_t gained = status && newStatus ? std::int64_t{newStatus->points} - status->points : 0;
    status = std::move(newStatus);
    if (!menu || !status) return;
    // One reading serves both timers, so they stay consistent. With now at 1000 and a refill at
    // 1600 the view gets 600; a moment already past gives a negative number.
    const std::int32_t now = Now();
    menu->SetRubies(status->rubies);
    menu->SetTickets(status->tickets);
    menu->SetTicketRefillTimer(Difference(status->nextTicketRefill, now));
    menu->SetPoints(status->points);
    menu->SetVideoTimer(Difference(status->nextVideoAd, now));
    if (!onDone) return;
    // Going from 100 to 130 points shows a message with "30", and onDone waits until it is
    // confirmed. With equal or fewer points onDone runs at once.
    if (gained >= 1) ShowMessage("", FormatFirst(Text(PointGetKey), std::to_string(gained)), std::move(onDone));
    else onDone();
}

void MenuController::ShowVideoAdButton(std::function<void()> action) {
    if (menu) menu->EnableVideoButton(std::move(action));
}
void MenuController::SetRubyHeaderVisible(bool on) {
    if (menu) menu->ShowRubyCounter(on);
}
void MenuController::SetTicketHeaderVisible(bool on) {
    if (menu) menu->ShowTicketCounter(on);
}

// ---- bonuses ----

void MenuController::ShowLoginBonus(int tickets, int rubies, std::function<void()> onDone) {
    if (tickets > 0) Host::Log::Error(LoginTicketsError);
    // Only the rubies lead to a dialog, which takes over onDone. With none to give, or no view,
    // onDone runs directly so that the caller's sequence goes on.
    if (rubies > 0 && menu) menu->ShowLoginBonus(rubies, std::move(onDone));
    else if (onDone) onDone();
}

void MenuController::ShowEpisodeBonus(int tickets, int rubies, std::function<void()> onDone) {
    if (tickets > 0) Host::Log::Error(EpisodeTicketsError);
    if (rubies > 0 && menu) menu->ShowEpisodeBonus(rubies, std::move(onDone));
    else if (onDone) onDone();
}

// ---- menu visibility and callbacks ----

void MenuController::HideMenuNotUser() {
    if (!menu) return;
    if (!onMenuClosed) {
        menu->HideMenu();
        return;
    }
    auto token = alive.Token();
    // The bool tells the listener who closed the menu: false for the program, true for the user.
    // The handler is swapped just for the HideMenu call, so a close reported during it arrives as
    // false, and is then put back. The order of these three steps matters.
    menu->SetOnMenuClosed(Host::Guarded(token, [this] {
        if (onMenuClosed) onMenuClosed(false);
    }));
    menu->HideMenu();
    menu->SetOnMenuClosed(Host::Guarded(token, [this] {
        // Checked again when it fires, because the listener may have been cleared or replaced
        // since the handler was installed, even from inside its own call.
        if (onMenuClosed) onMenuClosed(true);
    }));
}

void MenuController::CloseAll() {
    // Dialogs close before the menu under them, and the close that follows is reported as not made
    // by the user.
    if (menu) menu->CloseAllModals();
    HideMenuNotUser();
}

void MenuController::SetOnMenuClosed(std::function<void(bool)> action) {
    // Stored even without a view. The view gets a wrapper that reads this member, since
    // HideMenuNotUser needs the same listener to report its own closes.
    onMenuClosed = std::move(action);
    if (!menu) return;
    if (onMenuClosed)
        menu->SetOnMenuClosed(Host::Guarded(alive.Token(), [this] {
            if (onMenuClosed) onMenuClosed(true);
        }));
    else menu->SetOnMenuClosed({});
}

void MenuController::SetOnMenuOpened(std::function<void()> action) {
    if (menu) menu->SetOnMenuOpened(std::move(action));
}
void MenuController::SetOnExit(std::function<void()> action) {
    if (menu) menu->SetOnExitConfirmed(std::move(action));
}
void MenuController::SetBackHandler(std::function<bool()> handler) {
    if (menu) menu->SetBackHandler(std::move(handler));
}
void MenuController::SetMenuVisible(bool on) {
    if (menu) menu->SetVisible(on);
}
void MenuController::SetButtonsVisible(bool on) {
    if (menu) menu->SetButtonsVisible(on);
}
// Without a view the question is not shown and onResult is not called, so a caller whose flow
// waits for the answer has to check menu first.
void MenuController::ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult) {
    if (menu) menu->ShowConfirm(caption, text, std::move(onResult));
}
void MenuController::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    if (menu) menu->ShowMessage(caption, text, std::move(onOk));
}

} // namespace Quillora::Player::UI
