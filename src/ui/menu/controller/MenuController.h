#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Alive.h"
#include "host/core/Random.h"
#include "host/core/Routine.h"
#include "host/render/Texture.h"
#include "resources/ResourceProvider.h"
#include "ui/menu/controller/MenuRecords.h"
#include "ui/menu/controller/MenuView.h"

namespace Quillora::Player::UI {

// The logic side of the menu layer: what every main-menu button does, the settings and profile
// screens bound to the user's settings, the shop and currency counters filled from the player's
// status, payment checks, bonus dialogs, house ads, the review prompt and app links. One instance
// for the run, made and driven by the app controller (and the play controller); everything that
// needs the server comes in through the actions those controllers install.
class MenuController {
public:
    static constexpr const char* NotImplemented = "Not implemented";
    static constexpr const char* LoginTicketsError = "Login bonus: tickets bonus not implemented";
    static constexpr const char* EpisodeTicketsError = "Episode bonus: tickets bonus not implemented";
    static constexpr const char* NoStatusError = "Menu: no player status to check the price against";
    static constexpr const char* NoSettingsError = "Menu: no user settings";
    // Text-table keys.
    static constexpr const char* SettingNameKey = "SETTING_NAME";
    static constexpr const char* ChooseLanguageKey = "CHOOSE_LANGUAGE";
    static constexpr const char* RestartCaptionKey = "BUTTON_RESTART_GAME";
    static constexpr const char* RestartTextKey = "EPISODE_DATA_RESET";
    static constexpr const char* NotEnoughPointKey = "MS_NOT_ENOUGH_POINT";
    static constexpr const char* NetworkErrorKey = "NETWORK_DEFAULT_ERROR";
    static constexpr const char* PointGetKey = "POINT_GET_COMPLETE";
    static constexpr const char* ReviewThanksKey = "REVIEW_THANK_YOU_MESSAGE";
    // Metrics.
    static constexpr const char* ClickMetric = "click";
    static constexpr const char* AdMetric = "ad";
    static constexpr const char* MoreStoriesValue = "gl_url";
    static constexpr const char* AdShownValue = "disp";
    static constexpr const char* AdClickedValue = "jump";
    static constexpr int NameLimit = 10;
    static constexpr std::int64_t ReviewGapSeconds = 604800;       // 7 days
    static constexpr std::int64_t PerfectReviewSeconds = 5443200;  // 63 days

    using ShopHook = std::function<void(std::function<void()>)>;
    using TextureLoaded = std::function<void(Host::TexturePtr)>;

    // menu may be null (no menu view: status updates stop after storing the status).
    MenuController(MenuAnalytics* analytics, MenuView* menu);

    MenuAnalytics* const analytics;
    MenuView* const menu;
    std::shared_ptr<MenuSettings> settings;
    std::vector<std::string> languages;
    std::optional<std::string> playerName;
    std::optional<PlayerStatus> status;
    std::optional<SocialLinks> socialLinks;
    std::optional<std::vector<AdBanner>> houseAds;
    std::shared_ptr<ResourceProvider> bannerCache;
    bool hasSeveralSeasons = false;
    int minigameBadge = 0;
    std::function<void()> minigameAction;
    ShopHook shopOpenHook;
    Host::RoutineHandle openAppTask{};
    bool openAppRunning = false;
    bool appPaused = false;
    float openAppWaitSeconds = 1;

    std::function<void(std::optional<std::string>)> onLanguageSelected;
    std::function<void(std::optional<std::string>)> onNameEntered;
    std::function<void(MenuSettings&)> onSettingsChanged;
    std::function<void()> onEarnPoints;
    std::function<void()> onRestart;

    // Seams to the platform, replaceable in tests: opening a link in the system (http and https
    // only), loading a banner image through a provider, the draws of the banner pick, the clock,
    // and the folder of the banner cache.
    std::function<bool(std::string_view url)> openUrl;
    std::function<void(const std::string& name, TextureLoaded, std::shared_ptr<ResourceProvider>)> loadTexture;
    Host::Random* random = &Host::Random::Shared();
    std::function<std::int64_t()> clock;
    std::string bannerFolder;

    // ---- main menu and links ----
    void UpdateMainMenu();
    void SetSocialLinks(std::optional<SocialLinks> links);
    void SetMinigames(int badge, std::function<void()> onPressed);
    void OpenMoreStories();
    void OpenApp(const std::string& appUrl, const std::string& fallbackUrl);

    // ---- settings, profile, seasons ----
    void ShowNameInput(bool cancellable);
    void SetupSettings();
    void SetupProfile();
    void SetSeasons(const std::vector<SeasonInfo>* seasons);
    void SelectSeason(std::optional<std::string> id);
    void ShowSeasonSelection(bool closeable);

    // ---- shop and currencies ----
    void SetShopItems(const std::vector<ShopItem>* items, ShopHook hook);
    void ShowShop(MenuView::Tab tab);
    bool CheckRequiredAssets(int rubies, int tickets, int points, std::optional<std::string> messageKey);
    void SetUserStatus(std::optional<PlayerStatus> newStatus, std::function<void()> onDone);
    void ShowVideoAdButton(std::function<void()> action);
    void SetRubyHeaderVisible(bool on);
    void SetTicketHeaderVisible(bool on);

    // ---- bonuses, review, ads ----
    void ShowLoginBonus(int tickets, int rubies, std::function<void()> onDone);
    void ShowEpisodeBonus(int tickets, int rubies, std::function<void()> onDone);
    // Applies the review rule; onReview gets the stars, 0 when nothing was asked or it was dismissed.
    void ShowReview(std::function<void(int)> onReview);
    // Shows at most one banner for the placement; onDone gets true only when it was clicked.
    void ShowAd(AdPlacement placement, std::function<void(bool)> onDone);
    // The banner a draw r (1..W) picks among those for the placement; null when none is eligible.
    // Negative weights count as 0, and the sum is taken in 64 bits.
    static const AdBanner* PickBanner(const std::vector<AdBanner>& banners, AdPlacement placement, Host::Random& random);

    // ---- menu visibility and callbacks ----
    void HideMenuNotUser();
    void HideMenu() { HideMenuNotUser(); }
    void CloseAll();
    void SetOnMenuClosed(std::function<void(bool)> action);
    const std::function<void(bool)>& OnMenuClosed() const { return onMenuClosed; }
    void SetOnMenuOpened(std::function<void()> action);
    void SetOnExit(std::function<void()> action);
    void SetBackHandler(std::function<bool()> handler);
    void SetMenuVisible(bool on);
    void SetButtonsVisible(bool on);
    void ShowConfirm(const std::string& caption, const std::string& text, std::function<void(bool)> onResult);
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk);

    // Whole seconds since 1970-01-01 UTC, clamped to the 32-bit range the wire fields use.
    static std::int32_t UnixNow();
    // a - b in 64 bits, clamped to 32 bits.
    static std::int32_t Difference(std::int64_t a, std::int64_t b);

private:
    std::int32_t Now() const;
    void SocialButton(MenuView::Button id, const char* value, const std::optional<std::string>& web,
                      const std::optional<std::string>& app);
    void Open(const std::string& url);
    void ChangeSettings();
    Host::Routine AsyncOpenApp(std::string appUrl, std::string fallbackUrl);

    std::function<void(bool)> onMenuClosed;
    Host::Alive alive;
};

// The text of a text-table key (the key itself when missing).
std::string Text(const std::string& key);
// A server text used as a format: only "{0}" is replaced.
std::string FormatFirst(std::string format, const std::string& value);

} // namespace Quillora::Player::UI
