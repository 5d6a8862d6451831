#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LinkOpener.h"
#include "ShellServices.h"
#include "app/AppSession.h"
#include "app/CredentialsStore.h"
#include "app/LocalSaveStore.h"
#include "app/LocalUserSettings.h"
#include "app/PlayController.h"
#include "app/SessionModels.h"
#include "host/core/Alive.h"
#include "host/core/Routine.h"
#include "player/story/DramaData.h"

namespace Quillora::Player {
class RemoteDataProvider;
class BacklogRecorder;
class AssetCache;
} // namespace Quillora::Player

namespace Quillora::Player::Tellcore {

class AdsManager;
class AnalyticsTracker;
class LifecycleHooks;

// The clocks the controller reads: wall time for Unix seconds (the server's timers) and a
// monotonic clock for elapsed time (upload age, the ad-watch rule). Tests inject their own.
class ControllerClock {
public:
    virtual ~ControllerClock() = default;
    virtual std::int64_t UnixSeconds();
    virtual double MonotonicSeconds();
};

// What the controller is built with: the app's identity and settings, and the shell's screens
// (through the narrow interfaces of ShellServices.h). Every screen may be absent in a test; the
// controller then skips what it would have shown.
struct AppControllerServices {
    std::string packageName;
    SessionSettings session;
    CredentialsSettings credentials;
    AppSession::Platform platform;
    std::shared_ptr<ShellLoading> loading;
    std::shared_ptr<ShellTexts> texts;
    // Makes the menu on the first run of the menu step.
    std::function<std::shared_ptr<ShellMenu>(std::shared_ptr<AnalyticsTracker>)> createMenu;
    std::shared_ptr<GameUIBridge> bridge;
    std::shared_ptr<ShellMinigames> minigames;
    std::shared_ptr<ControllerClock> clock;
    LinkOpener links;
    // Whether the screen now stands in landscape (default: the screen is wider than tall).
    std::function<bool()> isLandscape;
    // Shapes the window for the drama's orientation (true: landscape).
    std::function<void(bool landscape)> setOrientation;
    // Ends the app (default: the loop is asked to quit).
    std::function<void()> quit;
    bool withAds = true;
    // The temporary cache folder's "app/assets/" root of older caches (default from Host::Storage).
    std::optional<std::string> legacyCacheRoot;
};

// The root of the app's logic: owns the long-lived services and runs the start sequence from
// the user settings to a playing chapter, each step started by the previous step's success; a
// failed server step shows a message whose OK retries exactly that step. Afterwards it handles
// pauses, save uploads, the ticket refill timer and the reward flows. Main thread only; one per
// process, never destroyed while the loop runs.
class AppController {
public:
    using Action = std::function<void()>;

    // ---- Texts of the steps ----
    static constexpr const char* SettingsFile = "cfg.dat";
    static constexpr const char* DefaultErrorKey = "NETWORK_DEFAULT_ERROR";
    static constexpr const char* LanguageListEmpty = "Language list is empty";
    static constexpr const char* ResourceDownloadError = "resource download error";
    static constexpr const char* SceneDataLoadError = "scene data load error";
    static constexpr const char* ChapterDataLoadError = "chapter data load error";
    static constexpr const char* VideoRewardError = "Unable to request video reward";
    static constexpr const char* NotEnoughSpaceKey = "NOT_ENOUGH_AVAILABLE_SPACE";
    static constexpr const char* ChooseLanguageKey = "CHOOSE_LANGUAGE";
    static constexpr const char* MaintenanceKey = "MAINTENANCE_MESSAGE";
    static constexpr const char* Maintenance2Key = "MAINTENANCE_MESSAGE2";
    static constexpr const char* MaintenanceTitleKey = "MAINTENANCE_TITLE";
    static constexpr const char* ForceUpdateKey = "FORCE_UPDATE_MESSAGE";
    static constexpr const char* RussianLanguage = "Русский";
    static constexpr const char* ExchangeCompleteKey = "EXCHANGE_COMPLETE";
    static constexpr const char* ExchangeFailedKey = "EXCHANGE_FAILED";
    static constexpr const char* NoAdKey = "NO_AD_ERROR";
    static constexpr const char* NoAd2Key = "NO_AD_ERROR_2";
    static constexpr const char* AdBonusKey = "GET_ADBONUS_POINT";
    static constexpr const char* AdMultipleKey = "GET_ADBONUS_MULTIPLE_POINT";
    static constexpr const char* TicketTitleKey = "TICKET_REFILL_TITLE";
    static constexpr const char* TicketMessageKey = "TICKET_REFILL_MESSAGE";
    static constexpr const char* ReminderTitleKey = "REMIND_USER_IN_A_WEEK_TITLE";
    static constexpr const char* ReminderKey = "REMIND_USER_IN_A_WEEK";
    static constexpr const char* SeasonTitle = "Season {0}";
    static constexpr const char* EpisodeCountKey = "ep_count";
    static constexpr const char* Scene2DModule = "Scene2D";
    static constexpr const char* BacklogSuffix = "/backlog";
    static constexpr const char* LegacyAssetsFolder = "app/assets/";
    static constexpr const char* MinigameUi = "mg";
    // Crash-report "suspend" breadcrumbs.
    static constexpr const char* PauseStarted = "ps";
    static constexpr const char* PauseHandled = "pe";
    static constexpr const char* ResumeStarted = "us";
    static constexpr const char* PausedEarly = "pn";

    static constexpr double UploadAgeSeconds = 300;
    static constexpr double MinimumAdSeconds = 3.0;
    static constexpr double SkewedRefillWaitSeconds = 60;
    static constexpr int ReminderDelaySeconds = 604800;

    // The built-in text table, used while no table of the server is cached.
    static std::map<std::string, std::string> DefaultTexts();

    // Creates the services in their order and runs the start sequence.
    explicit AppController(AppControllerServices services);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // ---- Shared operations ----
    void ShowNetworkError(const std::string& message, Action retry);
    void UpdateStatus(const std::optional<PlayerStatus>& status, Action onDone);
    static std::shared_ptr<Drama::DramaData::Chapter> FindChapter(const std::shared_ptr<Drama::DramaData>& drama,
                                                                   const std::optional<std::string>& episodeId,
                                                                   const std::optional<std::string>& chapterId);
    std::int32_t UnixNow() const;
    void TickSaveStore();

    // ---- Start sequence ----
    void StartSequence();

    // ---- Pause, upload, refill ----
    void ProcessApplicationPause(bool paused);
    void UploadSave(Action onDone, bool showErrors);
    void UpdateRefillTimers(const PlayerStatus& status);
    void ScheduleTicketNotification(std::int64_t delaySeconds);
    void ScheduleReminder();

    // ---- Pieces the rest of the app and tests read ----
    // The backlog key of a save's episode: "<language>/backlog" for the first episode, else
    // "<language>/backlog<position>".
    static std::string BacklogKey(const Drama::DramaData& drama, const std::optional<std::string>& episodeId,
                                  const std::string& language);
    // Moves the files of an older cache folder into the cache folder, then deletes the older one;
    // every error ends the move quietly. A package that is not one plain name moves nothing.
    static void MoveLegacyCache(const std::string& legacyRoot, const std::string& package);
    static std::string ConvertCurrency(Currency currency);
    // The text with value in place of every "{0}".
    static std::string ReplaceArgument(std::string text, const std::string& value);

    AppSession& Session() { return *session; }
    PlayController& Play() { return *playController; }
    LocalSaveStore* SaveStore() { return saveStore.get(); }
    std::shared_ptr<ShellMenu> Menu() const { return menu; }
    std::shared_ptr<AdsManager> Ads() const { return ads; }
    std::shared_ptr<AnalyticsTracker> Analytics() const { return analytics; }
    const CredentialsStore& Credentials() const { return *credentials; }
    std::shared_ptr<RemoteDataProvider> Provider() const { return provider; }
    std::shared_ptr<BacklogRecorder> Backlog() const { return backlog; }
    bool GameStarted() const { return gameStarted; }
    bool HasPlayed() const { return hasPlayed; }
    bool RefillWaiting() const;
    // The engine reported the chapter of the latest Play ready (the chain has ended).
    bool Playing() const { return playing; }
    std::shared_ptr<SaveData> LastUploadedSave() const { return lastUploadedSave; }

private:
    struct Run;
    struct Spin;
    using LanguagesReady = std::function<void(std::vector<std::string>)>;
    using Login = std::function<void(std::shared_ptr<Drama::DramaData>, ServerConstants, LoginBonusData, PlayerStatus)>;

    // ---- Steps ----
    void ReadSettings(std::function<void(std::shared_ptr<LocalUserSettings>)> next);
    void Localize(const std::string& package, std::shared_ptr<LocalUserSettings> settings, LanguagesReady next);
    void SetLanguage(std::shared_ptr<Run> run, std::string language);
    void ShowLanguageSelect(std::shared_ptr<Run> run);
    void DownloadI18N(std::shared_ptr<Run> run);
    void ServerNotAvailable(std::optional<std::string> title, std::string message, Action action);
    void OnMaintenance(std::int32_t until, std::optional<std::string> link, std::optional<std::string> linkRu,
                       std::shared_ptr<LocalUserSettings> settings);
    void OpenStoreURL(const std::string& package);
    void DoLogin(const std::string& package, Login next);
    void InitUI(std::shared_ptr<Run> run, Action next);
    void InitIAP(Action next);
    void TryAgainLater();
    void Exchange(const ExchangeOffer& offer);
    void OnLanguageChanged(std::shared_ptr<Run> run, const std::optional<std::string>& language);
    Host::Routine WriteSettingsAfter1s(std::shared_ptr<LocalUserSettings> settings);
    void WireRewards(std::shared_ptr<Run> run);
    void StartAvailableTimer(std::int32_t nextTime);
    void StartMinigame(std::shared_ptr<Run> run);
    void ApplySpinStatus();
    void AfterSpinShown();
    void SetupResourcesProvider(const std::string& package, std::function<void(std::shared_ptr<RemoteDataProvider>)> next);
    void LoadLocalSave(const std::string& userId, const std::string& language, Action next);
    void SetupSeasons(std::shared_ptr<Drama::DramaData> drama, std::function<void(std::shared_ptr<SaveData>)> next);
    void LoadSaveData(std::shared_ptr<Drama::DramaData> drama, std::function<void(std::shared_ptr<SaveData>)> next);
    void SelectEpisode(std::shared_ptr<Drama::DramaData> drama, std::string episodeId,
                       std::function<void(std::shared_ptr<SaveData>)> next);
    void LoadResources(std::shared_ptr<RemoteDataProvider> provider, std::shared_ptr<Drama::DramaData::Chapter> chapter,
                       Action next);
    void PlayChapter(std::shared_ptr<RemoteDataProvider> provider, std::shared_ptr<Drama::DramaData> drama,
                     std::string language);
    void SetOrientation(Drama::DramaData::Orientation orientation);
    void UpdatePlayerName(const std::string& name);
    void SetupNickname(std::shared_ptr<Drama::DramaData> drama, Action next);
    Host::Routine TicketUpdateRoutine(PlayerStatus status, double holdSeconds);
    Host::Routine WaitFor(double seconds, Action then);

    // Screens that may be absent.
    void Spinner(bool on);
    void LoadingScreen(bool on);
    std::string Text(const std::string& key);
    bool HasText(const std::string& key);

    AppControllerServices services;
    std::shared_ptr<ControllerClock> clock;
    std::unique_ptr<CredentialsStore> credentials;
    std::shared_ptr<AdsManager> ads;
    std::shared_ptr<AnalyticsTracker> analytics;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<PlayController> playController;
    std::unique_ptr<LifecycleHooks> hooks;
    std::shared_ptr<ShellMenu> menu;
    std::unique_ptr<LocalSaveStore> saveStore;
    std::shared_ptr<SaveData> lastUploadedSave;
    std::optional<double> lastUploadTime; // monotonic seconds; none before the first upload
    bool gameStarted = false;
    bool hasPlayed = false;
    bool playing = false;
    Host::RoutineHandle refillRoutine;
    std::int32_t refillAskedFor = 0; // the freeTicketTime of the last refill request
    Host::RoutineHandle settingsWrite;
    Host::RoutineHandle availableWait;
    std::shared_ptr<Spin> spin;
    std::shared_ptr<RemoteDataProvider> provider;
    std::shared_ptr<BacklogRecorder> backlog;
    std::shared_ptr<AssetCache> thumbnails;
    Host::Alive alive;
};

} // namespace Quillora::Player::Tellcore
