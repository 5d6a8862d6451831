/*
 * Puts the player's shell interfaces on the real screens and mirrors the dialogs to a console.
 * Small adapter classes translate types and pass calls on to the loading screen, the menu
 * controller, the text table and the minigame registry; ScreenShell makes them on first request
 * and keeps them in Parts. In the other direction, Press answers what is on screen by itself and
 * Answer does so from a typed line. Both work the same widgets a finger would, and both look at
 * the loading dialogs first, then the menu's dialogs, then the season list.
 */
#include "ScreenShell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Utf.h"
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "platform/AnalyticsTracker.h"
#include "platform/CrashMetadata.h"
#include "ui/I18N.h"
#include "ui/ModalConfirm.h"
#include "ui/ModalMessage.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuModalUI.h"
#include "ui/menu/MenuUI.h"
#include "ui/menu/controller/MenuController.h"
#include "ui/menu/controller/ScreenMenuView.h"
#include "ui/minigames/IMinigame.h"
#include "ui/minigames/JackpotGame.h"
#include "ui/minigames/MinigameRegistry.h"

namespace Quillora::Player::Tellcore {

namespace {

using Console = ScreenShell::Console;

// ---- what the console shows: the terminal's own forms ----

void Say(const Console& console, const std::string& line) { console("    [ " + line + " ]"); }

// Starts with an empty line to set a dialog apart from the story text; an empty caption still
// prints its brackets.
void Message(const Console& console, const std::string& caption, const std::string& text) {
    console("\n  [ " + caption + " ]\n  " + text);
}

// Numbers from 1, and Answer counts the same way: typing 2 takes items[1].
void Options(const Console& console, const std::vector<std::string>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) console("    " + std::to_string(i + 1) + ") " + items[i]);
}

void Pressed(const Console& console, const std::string& what) { console("  > " + what + "\n"); }

// The menu screens, with every dialog also written to the console.
class MirroredMenuView : public UI::ScreenMenuView {
public:
    MirroredMenuView(UI::MenuUI& menu, Console out) : ScreenMenuView(menu), console(std::move(out)) {}

    // Keeps the titles for the console before the screens get the list. A null list leaves no
    // titles, so a later season list prints no options.
    std::size_t SetSeasons(const std::vector<UI::SeasonInfo>* seasons) override {
        titles.clear();
        if (seasons)
            for (const auto& s : *seasons) titles.push_back(s.title);
        return ScreenMenuView::SetSeasons(seasons);
    }
    void ShowSeasonSelection(bool closeable) override {
        Say(console, "Choose a season");
        Options(console, titles);
        ScreenMenuView::ShowSeasonSelection(closeable);
    }
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) override {
        Message(console, caption, text);
        ScreenMenuView::ShowMessage(caption, text, std::move(onOk));
    }
    // The printed order matters: Answer takes 1 as yes and 2 as no.
    void ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult) override {
        Message(console, caption, text);
        Options(console, {"yes", "no"});
        ScreenMenuView::ShowConfirm(caption, text, std::move(onResult));
    }
    // Prints before passing on, because the items are moved into the base call and would be gone
    // afterwards.
    void ShowList(const std::string& caption, std::vector<std::string> items, UI::StringResult onResult) override {
        Say(console, caption);
        Options(console, items);
        ScreenMenuView::ShowList(caption, std::move(items), std::move(onResult));
    }
    void ShowNameInput(const std::string& caption, const std::string& text, int limit, bool cancelable,
                       UI::StringResult onResult) override {
        Say(console, caption + ": " + text);
        ScreenMenuView::ShowNameInput(caption, text, limit, cancelable, std::move(onResult));
    }
    void ShowLoginBonus(int rubies, std::function<void()> onOk) override {
        Say(console, "Bonus: " + std::to_string(rubies) + " rubies");
        ScreenMenuView::ShowLoginBonus(rubies, std::move(onOk));
    }
    void ShowEpisodeBonus(int rubies, std::function<void()> onOk) override {
        Say(console, "Bonus: " + std::to_string(rubies) + " rubies");
        ScreenMenuView::ShowEpisodeBonus(rubies, std::move(onOk));
    }
    // The fallback text is for the console only; a missing message is passed on as missing, so the
    // screen can choose its own.
    void ShowNotEnoughRuby(std::optional<std::string> message, std::function<void(bool)> onResult) override {
        Say(console, message.value_or("Not enough rubies"));
        ScreenMenuView::ShowNotEnoughRuby(std::move(message), std::move(onResult));
    }
    void ShowNotEnoughTicket(std::optional<std::string> message, std::function<void(bool)> onResult) override {
        Say(console, message.value_or("Not enough tickets"));
        ScreenMenuView::ShowNotEnoughTicket(std::move(message), std::move(onResult));
    }

    // Public because Press and Answer read it to name a chosen season. It may be shorter than the
    // entries on screen, so they check the index and fall back to the entry's id.
    std::vector<std::string> titles;

private:
    Console console;
};

// Passes the menu's metrics to the tracker. Without a tracker they are dropped, so the menu works
// the same with analytics absent.
class TrackerMetrics : public UI::MenuAnalytics {
public:
    explicit TrackerMetrics(std::shared_ptr<AnalyticsTracker> t) : tracker(std::move(t)) {}
    void TrackMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) override {
        if (tracker) tracker->TrackMetric(key, values);
    }
    void TrackReview(int stars) override {
        if (tracker) tracker->TrackReview(stars);
    }

private:
    std::shared_ptr<AnalyticsTracker> tracker;
};

class ScreenLoading : public ShellLoading {
public:
    explicit ScreenLoading(Console out) : console(std::move(out)) {}
    void ShowSpinner(bool visible) override { UI::LoadingUI::ShowSpinner(visible); }
    void ShowLoadingScreen(bool visible) override {
        // Logs only a change: showing the screen twice writes one line, and hiding it before it
        // was ever shown writes none.
        if (visible != screen) Host::Log::Info(visible ? "Loading..." : "Loaded");
        screen = visible;
        UI::LoadingUI::ShowLoadingScreen(visible);
    }
    void ShowMessage(const std::optional<std::string>& caption, const std::string& text, Action onOk) override {
        Message(console, caption.value_or(""), text);
        UI::LoadingUI::ShowMessage(caption.value_or(""), text, std::move(onOk));
    }
    void ShowList(const std::string& caption, const std::vector<std::string>& items,
                  std::function<void(std::optional<std::string>)> onChosen) override {
        Say(console, caption);
        Options(console, items);
        UI::LoadingUI::ShowList(caption, items, std::move(onChosen));
    }
    void SetDataSize(int done, int total) override {
        // Logs at completion only, not for each step. A total of 0 is left out, since 0 of 0 would
        // otherwise count as finished.
        if (total > 0 && done == total) Host::Log::Info("Downloaded " + std::to_string(total) + " KB");
        UI::LoadingUI::SetDataSize(done, total);
    }
    void SetProgress(float progress) override { UI::LoadingUI::SetProgress(progress); }

private:
    Console console;
    bool screen = false;
};

class ScreenTexts : public ShellTexts {
public:
    std::string GetText(const std::string& key) override { return UI::I18N::GetText(UI::I18N(key)); }
    bool HasKey(const std::string& key) override { return UI::I18N::HasKey(std::string_view(key)); }
    // Builds the whole table first and hands it over in one call, so no lookup sees it half
    // filled.
    void SetI18N(const std::map<std::string, std::string>& table) override {
        UI::I18N::Table texts;
        for (const auto& [key, text] : table) texts.emplace(key, text);
        UI::I18N::SetI18N(texts);
    }
};

// Filled by position, so the order here must follow UI::PlayerStatus. Several values are plain
// numbers, and a swap of two could go unnoticed by the compiler.
UI::PlayerStatus StatusOf(const PlayerStatus& s) {
    return {s.userId, s.points, s.tickets, s.rubies, s.freeTicketTime, s.videoBonusTime};
}

// Turns the shell's menu calls into calls on the menu controller. It owns the controller and what
// the controller points to, along with converted copies of the shop and season lists.
class ScreenMenu : public ShellMenu {
public:
    // The controller gets the addresses of metrics and view, so both have to be built before it.
    ScreenMenu(UI::MenuUI& menu, Console console, std::shared_ptr<AnalyticsTracker> tracker)
        : view(menu, std::move(console)), metrics(std::move(tracker)), controller(&metrics, &view) {}

    // ---- what the play controller uses ----
    void SetRubyHeaderVisible(bool visible) override { controller.SetRubyHeaderVisible(visible); }
    void SetTicketHeaderVisible(bool visible) override { controller.SetTicketHeaderVisible(visible); }
    void SetOnRestartGame(Action action) override { controller.onRestart = std::move(action); }
    void SetButtonsVisible(bool visible) override { controller.SetButtonsVisible(visible); }
    void SetMenuVisible(bool visible) override { controller.SetMenuVisible(visible); }
    void SetBackHandler(std::function<bool()> handler) override { controller.SetBackHandler(std::move(handler)); }
    void ShowEpisodeBonus(int tickets, int rubies, Action onDone) override {
        controller.ShowEpisodeBonus(tickets, rubies, std::move(onDone));
    }
    // The controller reports a star count, which the caller has no use for here; only the fact
    // that the review is over is passed on.
    void ShowReview(Action onDone) override {
        controller.ShowReview([onDone](int) {
            if (onDone) onDone();
        });
    }
    bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) override {
        return controller.CheckRequiredAssets(rubies, tickets, points, messageKey);
    }
    void ShowConfirm(const std::optional<std::string>& caption, const std::string& text,
                     std::function<void(bool)> onAnswer) override {
        controller.ShowConfirm(caption.value_or(""), text, std::move(onAnswer));
    }
    // The story list is the more-stories page of the links.
    void OpenDramaList() override { controller.OpenMoreStories(); }
    void ShowSeasonSelection(bool cancellable) override { controller.ShowSeasonSelection(cancellable); }

    // ---- fields ----
    void SetLanguages(std::vector<std::string> languages) override { controller.languages = std::move(languages); }
    // Wraps the caller's own record instead of copying it, and keeps a second pointer for the
    // change callback. Null clears both.
    void SetSettings(std::shared_ptr<LocalUserSettings> s) override {
        settings = s;
        controller.settings = s ? std::make_shared<UI::SettingsOf<LocalUserSettings>>(s) : nullptr;
    }
    // No list and an empty list are different: the first resets the controller's house ads, the
    // second sets a list with no entries.
    void SetAdBanners(std::optional<std::vector<AdBanner>> banners) override {
        if (!banners) {
            controller.houseAds.reset();
            return;
        }
        std::vector<UI::AdBanner> ads;
        for (const auto& b : *banners) {
            UI::AdBanner ad{b.url, b.image, b.packageName, b.weight, std::nullopt};
            // The same distinction for each banner: placements that were not given stay absent,
            // and an empty list stays an empty list.
            if (b.placements) {
                ad.placements.emplace();
                // Converted by number, so both AdPlacement enums must keep the same values; ShowAd
                // relies on this too.
                for (AdPlacement p : *b.placements) ad.placements->push_back(static_cast<UI::AdPlacement>(p));
            }
            ads.push_back(std::move(ad));
        }
        controller.houseAds = std::move(ads);
    }
    void SetPlayerName(std::string name) override { controller.playerName = std::move(name); }
    void SetAppLinkDelay(float seconds) override { controller.openAppWaitSeconds = seconds; }
    void SetIsAppPaused(bool paused) override { controller.appPaused = paused; }

    // ---- callbacks ----
    void SetOnSettingsChanged(std::function<void(LocalUserSettings&)> handler) override {
        // The screens change the record handed in with SetSettings; that record is reported.
        controller.onSettingsChanged = [this, handler = std::move(handler)](UI::MenuSettings&) {
            // Looks up the record when the change happens, so after another SetSettings the new
            // record is reported without setting the handler again. With no record set, nothing is
            // called.
            if (handler && settings) handler(*settings);
        };
    }
    void SetOnLanguageChanged(std::function<void(std::optional<std::string>)> handler) override {
        controller.onLanguageSelected = std::move(handler);
    }
    void SetOnNameEntered(std::function<void(std::optional<std::string>)> handler) override {
        controller.onNameEntered = std::move(handler);
    }
    void SetOnEarnPoints(Action action) override { controller.onEarnPoints = std::move(action); }
    void SetOnMenuClosed(std::function<void(bool)> handler) override { controller.SetOnMenuClosed(std::move(handler)); }
    void SetOnMenuOpened(Action action) override { controller.SetOnMenuOpened(std::move(action)); }
    void SetOnExit(Action action) override { controller.SetOnExit(std::move(action)); }

    // ---- operations ----
    void SetUserStatus(const PlayerStatus& s, Action onDone) override {
        Host::Log::Info("Rubies " + std::to_string(s.rubies) + ", tickets " + std::to_string(s.tickets) + ", points " +
                        std::to_string(s.points));
        controller.SetUserStatus(StatusOf(s), std::move(onDone));
    }
    // Copied name by name, so a link added to one struct reaches the screens only when it is also
    // added here.
    void SetSocialLinks(const SocialLinks& l) override {
        UI::SocialLinks links;
        links.appListUrl = l.appListUrl;
        links.facebookUrl = l.facebookUrl;
        links.facebookAppUrl = l.facebookAppUrl;
        links.instagramUrl = l.instagramUrl;
        links.instagramAppUrl = l.instagramAppUrl;
        links.twitterUrl = l.twitterUrl;
        links.twitterAppUrl = l.twitterAppUrl;
        links.vkUrl = l.vkUrl;
        links.storeUrl = l.storeUrl;
        controller.SetSocialLinks(std::move(links));
    }
    void ShowLoginBonus(int tickets, int rubies, Action onDone) override {
        controller.ShowLoginBonus(tickets, rubies, std::move(onDone));
    }
    void ShowVideoAdButton(Action action) override { controller.ShowVideoAdButton(std::move(action)); }
    void SetMinigames(int badge, Action action) override { controller.SetMinigames(badge, std::move(action)); }
    void HideMenu() override { controller.HideMenu(); }
    void CloseAll() override { controller.CloseAll(); }
    void ShowAd(AdPlacement placement, std::function<void(bool)> onDone) override {
        controller.ShowAd(static_cast<UI::AdPlacement>(placement), std::move(onDone));
    }
    void ShowMessage(const std::optional<std::string>& caption, const std::string& text, Action onOk) override {
        controller.ShowMessage(caption.value_or(""), text, std::move(onOk));
    }
    // The controller takes a pointer, so the converted items live in a member and not in a local
    // that ends with the call. A missing list is passed as null, and an empty one as a pointer to
    // an empty list. Tab and currency are converted by number, so the enums on both sides must
    // agree.
    void SetShopItems(std::optional<std::vector<ShopItem>> items, ShopRetry retry) override {
        shop.clear();
        for (const auto& i : items.value_or(std::vector<ShopItem>{}))
            shop.push_back({static_cast<UI::ShopTab>(i.tab), static_cast<UI::ShopCurrency>(i.currency), i.priceText,
                            i.amount, i.hotDeal, i.onClick});
        controller.SetShopItems(items ? &shop : nullptr, std::move(retry));
    }
    // Works like SetShopItems: the member holds the converted list, and null tells the controller
    // that there is none.
    void SetSeasons(std::optional<std::vector<SeasonInfo>> list) override {
        seasons.clear();
        for (const auto& s : list.value_or(std::vector<SeasonInfo>{}))
            seasons.push_back({s.id, s.title, s.thumbnail, s.onChosen});
        controller.SetSeasons(list ? &seasons : nullptr);
    }
    void SelectSeason(const std::optional<std::string>& episodeId) override { controller.SelectSeason(episodeId); }
    void ShowNameInput(bool cancellable) override { controller.ShowNameInput(cancellable); }

    // Declaration order is construction order, and destruction runs backwards. The controller must
    // stay below view and metrics, so that it is gone before the objects it points to.
    MirroredMenuView view;
    TrackerMetrics metrics;
    UI::MenuController controller;
    std::shared_ptr<LocalUserSettings> settings;
    std::vector<UI::ShopItem> shop;
    std::vector<UI::SeasonInfo> seasons;
};

// Holds no state: the registry it forwards to is static, so games registered elsewhere are seen
// here as well.
class ScreenMinigames : public ShellMinigames {
public:
    bool IsPlaying() override { return UI::MinigameRegistry::IsPlaying(); }
    void Exit() override { UI::MinigameRegistry::Exit(); }
    std::vector<std::string> GetNames() override { return UI::MinigameRegistry::GetNames(); }
    void SetPoints(int points) override { UI::MinigameRegistry::SetPoints(points); }
    void SetAvailable(bool available) override { UI::MinigameRegistry::SetAvailable(available); }
    // Two callbacks are nested here. When the game wants its result, it hands over a prize
    // callback; the caller's requestResult then receives a sink, and calling that sink with points
    // and symbol delivers the prize to the game. The sink can be kept and called later, because it
    // owns the prize callback.
    void StartGame(const std::string& name, std::function<void(ResultSink)> requestResult,
                   std::function<void()> onResultShown, std::function<void()> onExit) override {
        UI::MinigameRegistry::StartGame(
            name,
            [requestResult = std::move(requestResult)](UI::IMinigame::PrizeCallback prize) {
                // Without a requester the game's request ends here and its prize callback is not
                // called.
                if (!requestResult) return;
                requestResult([prize = std::move(prize)](int points, const std::optional<std::string>& symbol) {
                    // The game takes a plain string, so a missing symbol becomes an empty one.
                    if (prize) prize(points, symbol.value_or(""));
                });
            },
            std::move(onResultShown), std::move(onExit));
    }
};

// Flushes each line, so output shows at once even when stdout is a pipe or a file.
void PrintLine(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

// What the shell owns behind its header. Minigames added from outside are held by shared pointer,
// while the slot machine belongs to its game object and is only watched through a weak pointer.
struct ScreenShell::Parts {
    Console console;
    std::shared_ptr<ScreenLoading> loading;
    std::shared_ptr<ScreenTexts> texts;
    std::shared_ptr<ScreenMenu> menu;
    std::shared_ptr<ScreenMinigames> minigames;
    std::vector<std::shared_ptr<UI::IMinigame>> games;
    std::weak_ptr<UI::JackpotGame> slotMachine;
};

ScreenShell::ScreenShell(Console console) : parts(std::make_shared<Parts>()) {
    // Has to be set before the adapters are made, because they take copies of it. An empty console
    // falls back to standard output.
    parts->console = console ? std::move(console) : Console(PrintLine);
    // The hook is static and so applies to all menus; the destructor clears it again.
    UI::MenuUI::uiTag = [](std::string_view tag) { CrashMetadata::SetUi(tag); };
    layer = UI::MenuLayer::Create();
}

// Takes things down from the users to the used: controller, minigames, then the screen layer.
// Resetting the menu frees the controller only if nobody else still holds the pointer that Menu
// returned, so callers should let go of it before the shell ends.
ScreenShell::~ScreenShell() {
    parts->menu.reset(); // the menu controller before the screens it drives
    for (const auto& game : parts->games) UI::MinigameRegistry::Forget(game.get()); // no dead game stays registered
    // The lock fails once the machine has been freed, and the second check covers one that is
    // destroyed but still referenced; in both cases there is nothing left to do.
    if (auto slot = parts->slotMachine.lock(); slot && !slot->IsDestroyed()) slot->GetGameObject()->DestroyImmediate();
    UI::MenuUI::uiTag = nullptr;
    if (layer.object && !layer.object->IsDestroyPending()) layer.object->DestroyImmediate();
}

// Made on the first call; later calls return the same object, so its state, such as whether the
// screen is shown, is shared by its callers.
std::shared_ptr<ShellLoading> ScreenShell::Loading() {
    if (!parts->loading) parts->loading = std::make_shared<ScreenLoading>(parts->console);
    return parts->loading;
}

std::shared_ptr<ShellTexts> ScreenShell::Texts() {
    if (!parts->texts) parts->texts = std::make_shared<ScreenTexts>();
    return parts->texts;
}

// The tracker counts only in the call that creates the menu; later calls ignore theirs. Returns
// null while the layer has no menu, so callers must check the result.
std::shared_ptr<ShellMenu> ScreenShell::Menu(std::shared_ptr<AnalyticsTracker> tracker) {
    if (!parts->menu && layer.menu) parts->menu = std::make_shared<ScreenMenu>(*layer.menu, parts->console, std::move(tracker));
    return parts->menu;
}

std::shared_ptr<ShellMinigames> ScreenShell::Minigames() {
    if (!parts->minigames) parts->minigames = std::make_shared<ScreenMinigames>();
    return parts->minigames;
}

// The registry gets a bare pointer, so the shell keeps the game alive until the destructor has
// made the registry forget it. Null is ignored.
void ScreenShell::AddMinigame(std::shared_ptr<UI::IMinigame> game) {
    if (!game) return;
    UI::MinigameRegistry::Register(game.get());
    parts->games.push_back(std::move(game));
}

void ScreenShell::RegisterAppMinigames() {
    // Repeated calls do nothing while the machine lives; once it has been freed, a call makes a
    // new one.
    if (!parts->slotMachine.expired()) return;
    // The machine registers itself; destroying its object unregisters it.
    if (auto* slot = UI::CreateJackpotGame(nullptr, Host::Random::Shared())) parts->slotMachine = slot->Weak<UI::JackpotGame>();
}

// Null until Menu has created the controller. The pointer is borrowed and ends with the menu.
UI::MenuController* ScreenShell::Controller() const { return parts->menu ? &parts->menu->controller : nullptr; }

namespace {

// A press on the topmost request of a modal stack; false when it shows nothing this knows.
bool PressModal(UI::ModalUI& stack, UI::ModalList* list, const Console& console, bool dryRun) {
    // With dryRun the function only tells whether a press is possible: the result is the same, but
    // nothing is printed or clicked. This lets Autoplay wait before it acts.
    if (!stack.HasModals()) return false;
    // Checked before the list and the other dialogs, so a message is answered first when more than
    // one is shown.
    if (stack.messageView && stack.messageView->IsShown()) {
        if (!dryRun) {
            Pressed(console, "OK");
            stack.messageView->OnOK();
        }
        return true;
    }
    if (list && list->IsShown()) {
        if (!dryRun) {
            // Prints the first entry and then selects index 0, so the console names the one that
            // is taken. An empty list is still confirmed, as that is the way to close it here.
            Pressed(console, list->items.empty() ? std::string("(none)") : list->items.front());
            if (list->_dropDown) list->_dropDown->SetValue(0);
            list->OnOK();
        }
        return true;
    }
    // The remaining dialogs exist only in the menu's stack; for another kind of stack the answer
    // is that nothing can be pressed.
    auto* menu = dynamic_cast<UI::MenuModalUI*>(&stack);
    if (!menu) return false;
    // Returns false for a missing or hidden view, which lets the chain below go on to the next
    // one.
    auto press = [&](UI::ModalView* view, const char* label, auto&& act) {
        if (!view || !view->IsShown()) return false;
        if (!dryRun) {
            Pressed(console, label);
            act();
        }
        return true;
    };
    // The chain stops at the first shown dialog, so one call answers at most one. A plain question
    // gets yes, but the offers after a shortage of rubies or tickets are declined, and reviews and
    // ads are closed.
    return press(menu->_input, "OK", [&] { menu->_input->OnOK(); }) ||
           press(menu->_prizeRuby, "OK", [&] { menu->_prizeRuby->OnOK(); }) ||
           press(menu->_confirm, "yes", [&] { menu->_confirm->OnOK(); }) ||
           press(menu->_notEnoughRuby, "no", [&] { menu->_notEnoughRuby->OnClose(); }) ||
           press(menu->_notEnoughTicket, "no", [&] { menu->_notEnoughTicket->OnClose(); }) ||
           press(menu->_review, "not now", [&] { menu->_review->OnClose(); }) ||
           press(menu->_ad, "close", [&] { menu->_ad->OnClose(); });
}

} // namespace

// Presses at once, without the delay that Autoplay keeps.
bool ScreenShell::AutoPress() { return Press(false); }

// Answers the topmost thing that waits for the player and returns whether there was one. A dry run
// changes nothing, including the season mark.
bool ScreenShell::Press(bool dryRun) {
    const Console& console = parts->console;
    auto* loading = UI::LoadingUI::Instance();
    if (loading && loading->_modal && PressModal(*loading->_modal, loading->_modal->_list, console, dryRun)) return true;
    // The loading screen and the spinner cover the menus.
    if (UI::LoadingUI::ScreenRequested() || UI::LoadingUI::SpinnerRequested()) return false;
    // The layer's pointer may outlast the menu, so a destroyed one is treated as absent.
    UI::MenuUI* menu = layer.menu && !layer.menu->IsDestroyed() ? layer.menu : nullptr;
    if (!menu) return false;
    if (menu->_modal && PressModal(*menu->_modal, menu->_modal->_list, console, dryRun)) return true;
    auto* seasons = menu->_seasonSelection;
    const bool listed = seasons && seasons->GetGameObject()->ActiveInHierarchy() && !seasons->Entries().empty();
    if (!listed) {
        // Once the list is gone its answer is forgotten, so the next season list gets a press of
        // its own. A dry run must not do this, which is why Autoplay follows a failed one with a
        // real call.
        if (!dryRun) seasonAnswered = false;
        return false;
    }
    if (seasonAnswered) return false; // the choice is on its way (the list closes when it is taken)
    if (dryRun) return true;
    const auto& entries = seasons->Entries();
    // The choice counts from 1 and falls back to 1 when out of range: with three entries, 3 takes
    // entries[2], while 0 and 4 both take entries[0].
    int n = seasonChoice ? seasonChoice() : 1;
    if (n < 1 || static_cast<std::size_t>(n) > entries.size()) n = 1;
    const auto& entry = entries[static_cast<std::size_t>(n - 1)];
    // Set before the click, so a call made while the click is handled does not choose again. It
    // stays set until the list is gone.
    seasonAnswered = true;
    if (entry.item && entry.item->IsSelected()) {
        // The season playing now: nothing to start, the list closes when it can.
        Pressed(console, "close");
        // A list that cannot be closed is left alone, and the mark above keeps it from being
        // pressed again each frame.
        if (seasons->IsCloseable()) menu->OnCloseBtn();
        return true;
    }
    // One branch is a temporary, so the expression yields a copy of the titles, and the reference
    // keeps that copy alive. A click that replaces the season list cannot pull it away.
    const auto& titles = parts->menu ? parts->menu->view.titles : std::vector<std::string>{};
    Pressed(console, static_cast<std::size_t>(n - 1) < titles.size() ? titles[static_cast<std::size_t>(n - 1)] : entry.id);
    if (entry.item) entry.item->OnClick();
    return true;
}

// Applies one typed line to whatever waits on screen. True means that the line was used up here,
// even if it was refused with a hint; false means that nothing was waiting and the caller may use
// the line otherwise.
bool ScreenShell::Answer(const std::string& line) {
    const Console& console = parts->console;
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    // The whole line must be a number: "2" counts, "2x" and an empty line do not. A number too
    // large for long is clamped by strtol and then fails the range checks below.
    const bool numeric = !line.empty() && end && *end == '\0';
    const bool yes = line == "1" || line == "y" || line == "yes";
    const bool no = line == "2" || line == "n" || line == "no";
    auto pick = [&](UI::ModalList& list) {
        // A refused entry leaves the list open for another try.
        if (!numeric || number < 1 || static_cast<std::size_t>(number) > list.items.size()) {
            console("    (type the number of an entry)");
            return;
        }
        Pressed(console, list.items[static_cast<std::size_t>(number - 1)]);
        // The dropdown counts from 0, so a typed 3 selects value 2, the entry just printed.
        if (list._dropDown) list._dropDown->SetValue(static_cast<int>(number - 1));
        list.OnOK();
    };
    auto* loading = UI::LoadingUI::Instance();
    UI::MenuUI* menu = layer.menu && !layer.menu->IsDestroyed() ? layer.menu : nullptr;
    // Loading dialogs come first, as in Press, so typed answers and autoplay work on the same
    // dialog.
    UI::ModalUI* stack = loading && loading->_modal && loading->_modal->HasModals() ? loading->_modal : nullptr;
    if (!stack && menu && menu->_modal && menu->_modal->HasModals()) stack = menu->_modal;
    if (stack) {
        // A message has a single answer, so only an empty line confirms it; stray text must not
        // dismiss it unread.
        if (stack->messageView && stack->messageView->IsShown()) {
            if (!line.empty()) console("    (press Enter)");
            else PressModal(*stack, nullptr, console, false);
            return true;
        }
        // A stack that is not the loading one came from the menu, so menu cannot be null in the
        // second branch.
        auto* list = loading && stack == loading->_modal ? loading->_modal->_list : menu->_modal->_list;
        if (list && list->IsShown()) {
            pick(*list);
            return true;
        }
        auto* modals = dynamic_cast<UI::MenuModalUI*>(stack);
        if (modals && modals->_input && modals->_input->IsShown()) {
            // A typed name goes through the field's own filter, as typing on screen does.
            std::string name;
            // Each character is tested against the name accepted so far, so a rule that depends on
            // length or on what came before works as it does on screen. Rejected characters are
            // left out and the rest goes on.
            Host::Utf::ForEachCodePoint(line, [&](char32_t c) {
                if (modals->_input->Validate(name, c)) Host::Utf::AppendUtf8(name, c);
            });
            // An empty line keeps the text already in the field, so Enter alone accepts a
            // suggested name.
            if (!line.empty()) modals->_input->SetText(name);
            // Prints what the field holds now, since that may differ from what was typed.
            Pressed(console, modals->_input->_inputField ? modals->_input->_inputField->GetText() : name);
            modals->_input->OnOK();
            return true;
        }
        if (modals && modals->_confirm && modals->_confirm->IsShown()) {
            if (yes || no) {
                Pressed(console, yes ? "yes" : "no");
                yes ? modals->_confirm->OnOK() : modals->_confirm->OnCancel();
            } else {
                // Anything else only repeats the choices; the question stays open.
                console("    (1 or 2)");
            }
            return true;
        }
        // The other dialogs: Enter gives autoplay's answer.
        if (!line.empty()) console("    (press Enter)");
        else PressModal(*stack, nullptr, console, false);
        return true;
    }
    auto* seasons = menu ? menu->_seasonSelection : nullptr;
    // No dialog and no season list: the line was not meant for the menus.
    if (!seasons || !seasons->GetGameObject()->ActiveInHierarchy() || seasons->Entries().empty()) return false;
    const auto& entries = seasons->Entries();
    // Typed choices are checked strictly, with no fallback to the first season as in Press.
    if (!numeric || number < 1 || static_cast<std::size_t>(number) > entries.size()) {
        console("    (type the number of a season)");
        return true;
    }
    const auto& titles = parts->menu ? parts->menu->view.titles : std::vector<std::string>{};
    // From here on the index counts from 0. It is used for titles and entries alike, and only the
    // titles need another bounds check.
    const auto i = static_cast<std::size_t>(number - 1);
    Pressed(console, i < titles.size() ? titles[i] : entries[i].id);
    if (entries[i].item) entries[i].item->OnClick();
    return true;
}

// Meant to be called with the time passed since the last call; it presses once something has been
// waiting for autoDelay seconds.
void ScreenShell::Autoplay(float deltaSeconds) {
    // Asks first without pressing, so the player can still see a dialog before it is answered.
    if (!Press(true)) {
        idle = 0;
        Press(false); // nothing to press: only forgets a season list that has gone
        return;
    }
    idle += deltaSeconds;
    // With a delay of 1 second and steps of 0.4, the sums are 0.4, 0.8 and 1.2, so the third call
    // presses.
    if (idle < autoDelay) return;
    // Starts again from zero, so a dialog opened by this press gets the full delay as well.
    idle = 0;
    Press(false);
}

} // namespace Quillora::Player::Tellcore
