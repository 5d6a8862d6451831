#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LocalUserSettings.h"
#include "app/PlayServices.h"
#include "app/SessionModels.h"

namespace Host {
class Texture;
}

namespace Quillora::Player::Tellcore {

// What the app controller uses of the shell's screens: the loading layer, the text table, the
// menus and the mini-game registry. Only the operations the controller calls; the shell screens
// implement them, tests fake them, and the player has small terminal stand-ins. Each one extends
// the part the play controller already uses, so one object serves both.

class ShellLoading : public LoadingUI {
public:
    using Action = std::function<void()>;
    // The full-screen loading screen on or off.
    virtual void ShowLoadingScreen(bool visible) = 0;
    // A message modal on the loading layer; OK closes it and runs onOk (may be empty).
    virtual void ShowMessage(const std::optional<std::string>& caption, const std::string& text, Action onOk) = 0;
    // A list modal; onChosen gets the chosen entry, or none when the list was closed.
    virtual void ShowList(const std::string& caption, const std::vector<std::string>& items,
                          std::function<void(std::optional<std::string>)> onChosen) = 0;
    virtual void SetDataSize(int downloadedKb, int totalKb) = 0;
    virtual void SetProgress(float progress) = 0;
};

// The text table of the chosen language.
class ShellTexts : public TextTable {
public:
    // True when the table exists and holds the key.
    virtual bool HasKey(const std::string& key) = 0;
    // Copies the table (the two characters "\n" become a line break) and refreshes bound texts.
    virtual void SetI18N(const std::map<std::string, std::string>& table) = 0;
};

enum class ShopTab : std::int32_t { Rubies = 0, Tickets = 1, Exchange = 2 };
enum class ShopCurrency : std::int32_t { Ruby = 0, Ticket = 1 };

struct ShopItem {
    ShopTab tab = ShopTab::Rubies;
    ShopCurrency currency = ShopCurrency::Ruby;
    std::string priceText;
    std::int32_t amount = 0;
    bool hotDeal = false;
    std::function<void()> onClick;
};

struct SeasonInfo {
    std::string id;
    std::string title;
    std::shared_ptr<Host::Texture> thumbnail; // may be absent
    std::function<void()> onChosen;
};

class ShellMenu : public MenuController {
public:
    // The menu's retry hook for the shop: called with the continuation that opens the shop.
    using ShopRetry = std::function<void(Action onDone)>;

    // ---- Fields the controller sets ----
    virtual void SetLanguages(std::vector<std::string> languages) = 0;
    // The record the settings screen edits in place.
    virtual void SetSettings(std::shared_ptr<LocalUserSettings> settings) = 0;
    virtual void SetAdBanners(std::optional<std::vector<AdBanner>> banners) = 0;
    virtual void SetPlayerName(std::string name) = 0;
    virtual void SetAppLinkDelay(float seconds) = 0;
    virtual void SetIsAppPaused(bool paused) = 0;

    // ---- Callbacks ----
    virtual void SetOnSettingsChanged(std::function<void(LocalUserSettings&)> handler) = 0;
    virtual void SetOnLanguageChanged(std::function<void(std::optional<std::string>)> handler) = 0;
    virtual void SetOnNameEntered(std::function<void(std::optional<std::string>)> handler) = 0;
    virtual void SetOnEarnPoints(Action action) = 0;
    // true: the user closed the menu; false: the program did.
    virtual void SetOnMenuClosed(std::function<void(bool byUser)> handler) = 0;
    virtual void SetOnMenuOpened(Action action) = 0;
    virtual void SetOnExit(Action action) = 0;

    // ---- Operations ----
    // Shows the balances and timers; with onDone and grown points, "POINT_GET_COMPLETE" first.
    virtual void SetUserStatus(const PlayerStatus& status, Action onDone) = 0;
    virtual void SetSocialLinks(const SocialLinks& links) = 0;
    virtual void ShowLoginBonus(int tickets, int rubies, Action onDone) = 0;
    virtual void ShowVideoAdButton(Action action) = 0;
    virtual void SetMinigames(int badge, Action action) = 0;
    virtual void HideMenu() = 0;
    virtual void CloseAll() = 0;
    // May show a house ad for the placement; onDone(false) at once when none is shown.
    virtual void ShowAd(AdPlacement placement, std::function<void(bool shown)> onDone) = 0;
    virtual void ShowMessage(const std::optional<std::string>& caption, const std::string& text, Action onOk) = 0;
    virtual void SetShopItems(std::optional<std::vector<ShopItem>> items, ShopRetry retry) = 0;
    virtual void SetSeasons(std::optional<std::vector<SeasonInfo>> seasons) = 0;
    virtual void SelectSeason(const std::optional<std::string>& episodeId) = 0;
    // Answers through the name handler.
    virtual void ShowNameInput(bool cancellable) = 0;
};

class ShellMinigames : public MinigameRegistry {
public:
    // What a game is handed to take the spin's result: points won and the prize symbol.
    using ResultSink = std::function<void(int points, const std::optional<std::string>& symbol)>;

    virtual std::vector<std::string> GetNames() = 0;
    virtual void SetPoints(int points) = 0;
    virtual void SetAvailable(bool available) = 0;
    // An empty or unknown name does nothing.
    virtual void StartGame(const std::string& name, std::function<void(ResultSink)> requestResult,
                           std::function<void()> onResultShown, std::function<void()> onExit) = 0;
};

} // namespace Quillora::Player::Tellcore
