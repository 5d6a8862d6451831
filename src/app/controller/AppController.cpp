/*
 * Builds the app's services and runs the start sequence, from settings and login to a playing
 * chapter. Each step takes the next one as a callback, and a shared Run record carries results
 * forward to later steps. Callbacks that may arrive late, such as those of the login and the
 * lifecycle hooks, are tied to the alive token. The loading layer, text table, mini-games and menu
 * may be absent, so they are tested before use.
 */
#include "AppController.h"
#include "AppControllerRun.h"

#include <chrono>
#include <utility>

#include "app/PlatformServices.h"
#include "app/AdsManager.h"
#include "app/LocalNotifications.h"
#include "download/RemoteDataProvider.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/core/Loop.h"
#include "platform/AnalyticsTracker.h"
#include "platform/LifecycleHooks.h"
#include "platform/RoutineHost.h"
#include "player/engine/Engine.h"
#include "player/modules/BacklogRecorder.h"
#include "resources/AssetCache.h"

namespace Quillora::Player::Tellcore {

std::int64_t ControllerClock::UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The steady clock ignores changes to the wall clock, but its zero point is arbitrary: only the
// difference between two readings means anything.
double ControllerClock::MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The order matters. The credentials supply the ids for the ads and the session, and the default
// device and crash services must be filled in before services.platform is handed to the session.
// StartSequence comes last because its first steps run inside this constructor and already need
// these members.
AppController::AppController(AppControllerServices s) : services(std::move(s)) {
    clock = services.clock ? services.clock : std::make_shared<ControllerClock>();
    if (!services.quit) services.quit = [] { Host::Loop::Quit(); };
    credentials = std::make_unique<CredentialsStore>(services.credentials);
    if (services.withAds) ads = std::make_shared<AdsManager>(credentials->GetUuid());
    analytics = std::make_shared<AnalyticsTracker>();
    if (!services.platform.device) services.platform.device = std::make_shared<PlatformDeviceInfo>();
    if (!services.platform.crash) services.platform.crash = std::make_shared<PlatformCrashReporting>();
    session = std::make_unique<AppSession>(services.packageName, credentials->GetUuid(), credentials->GetGuid(),
                                           std::make_shared<TrackerAnalytics>(analytics), services.session, services.platform);
    PlayUI playUi;
    playUi.loading = services.loading;
    playUi.texts = services.texts;
    playUi.bridge = services.bridge;
    playUi.minigames = services.minigames;
    // The session and the play controller get separate wrappers around the same tracker.
    playController = std::make_unique<PlayController>(std::make_shared<TrackerAnalytics>(analytics), std::move(playUi));
    auto token = alive.Token();
    hooks = std::make_unique<LifecycleHooks>(
        nullptr, Host::Guarded(token, [this] { TickSaveStore(); }), nullptr,
        Host::Guarded(token, [this](bool paused) { ProcessApplicationPause(paused); }));
    StartSequence();
}

AppController::~AppController() {
    // The hook and login callbacks capture this, so their token is reset before anything else is
    // torn down.
    alive.Reset();
    Host::Routines::Stop(refillRoutine);
    Host::Routines::Stop(settingsWrite);
    Host::Routines::Stop(availableWait);
    if (hooks && hooks->GetGameObject()) hooks->GetGameObject()->DestroyImmediate();
}

// ---- Screens that may be absent ----

void AppController::Spinner(bool on) {
    if (services.loading) services.loading->ShowSpinner(on);
}

void AppController::LoadingScreen(bool on) {
    if (services.loading) services.loading->ShowLoadingScreen(on);
}

std::string AppController::Text(const std::string& key) { return services.texts ? services.texts->GetText(key) : key; }

bool AppController::HasText(const std::string& key) { return services.texts && services.texts->HasKey(key); }

std::string AppController::ReplaceArgument(std::string text, const std::string& value) {
    static constexpr std::string_view Placeholder = "{0}";
    // The search resumes behind the inserted value, so a value that itself contains "{0}" is not
    // replaced again and the loop ends. "{0} of {0}" with "5" gives "5 of 5".
    for (std::size_t at = text.find(Placeholder); at != std::string::npos; at = text.find(Placeholder, at + value.size()))
        text.replace(at, Placeholder.size(), value);
    return text;
}

// ---- Shared operations ----

void AppController::ShowNetworkError(const std::string& message, Action retry) {
    std::string text;
    if (HasText(message)) {
        text = Text(message);
        Host::Log::Error(text);
    } else {
        Host::Log::Error(message);
        text = Text(DefaultErrorKey);
    }
    // Without a loading layer the error is only logged and retry is not run, since the dialog's
    // button is what starts it.
    if (!services.loading) return;
    // Stays empty when there is no retry, so ShowMessage receives an empty action instead of a
    // wrapper around nothing.
    Action ok;
    if (retry) ok = Host::Guarded(alive.Token(), std::move(retry));
    services.loading->ShowMessage(std::nullopt, text, std::move(ok));
}

// With no status nothing happens and onDone is not run. Otherwise onDone is handed to the menu, or
// run directly while there is no menu yet.
void AppController::UpdateStatus(const std::optional<PlayerStatus>& status, Action onDone) {
    if (!status) return;
    if (services.minigames) services.minigames->SetPoints(status->points);
    UpdateRefillTimers(*status);
    if (menu) menu->SetUserStatus(*status, std::move(onDone));
    else if (onDone) onDone();
}

// A missing id matches anything: with both missing, the result is the first chapter found, and
// with only an episode id, the first chapter of that episode. An id that is given but not found
// yields null, with no fallback to another chapter.
std::shared_ptr<Drama::DramaData::Chapter> AppController::FindChapter(const std::shared_ptr<Drama::DramaData>& drama,
                                                                      const std::optional<std::string>& episodeId,
                                                                      const std::optional<std::string>& chapterId) {
    if (!drama) return nullptr;
    for (const auto& episode : drama->episodes) {
        if (!episode || (episodeId && episode->id != *episodeId)) continue;
        for (const auto& chapter : episode->chapters)
            if (chapter && (!chapterId || chapter->id == *chapterId)) return chapter;
    }
    return nullptr;
}

// Narrowed to the 32-bit seconds that PlayerStatus uses for its times; the value fits until
// January 2038.
std::int32_t AppController::UnixNow() const { return static_cast<std::int32_t>(clock->UnixSeconds()); }

void AppController::TickSaveStore() {
    // The store exists only once LoadLocalSave has run, so earlier ticks do nothing.
    if (saveStore) saveStore->Tick(Host::Time::DeltaTime());
}

// ---- The start sequence ----

void AppController::StartSequence() {
    auto run = std::make_shared<Run>();
    run->package = services.packageName;
    auto token = alive.Token();
    ReadSettings(Host::Guarded(token, [this, run](std::shared_ptr<LocalUserSettings> settings) {
        run->settings = settings;
        Localize(run->package, settings, [this, run](std::vector<std::string> languages) {
            run->languages = std::move(languages);
            DoLogin(run->package, [this, run](std::shared_ptr<Drama::DramaData> drama, ServerConstants constants,
                                              LoginBonusData loginData, PlayerStatus status) {
                run->drama = drama;
                run->constants = constants;
                run->loginData = loginData;
                run->status = status;
                InitUI(run, [this, run] {
                    InitIAP([this, run] {
                        std::string package = run->drama ? run->drama->package : std::string();
                        SetupResourcesProvider(package, [this, run](std::shared_ptr<RemoteDataProvider> p) {
                            LoadLocalSave(run->status.userId.value_or(""), run->settings->language.value_or(""),
                                          [this, run, p] {
                                              SetupSeasons(run->drama, [this, run, p](std::shared_ptr<SaveData> save) {
                                                  // Without a save both ids are missing and
                                                  // FindChapter picks the story's first chapter.
                                                  auto chapter = FindChapter(run->drama, save ? save->episodeId : std::nullopt,
                                                                             save ? save->chapterId : std::nullopt);
                                                  LoadResources(p, chapter, [this, run, p] {
                                                      PlayChapter(p, run->drama, run->settings->language.value_or(""));
                                                  });
                                              });
                                          });
                        });
                    });
                });
            });
        });
    }));
}

void AppController::ReadSettings(std::function<void(std::shared_ptr<LocalUserSettings>)> next) {
    // Runs next before returning, although it has the shape of an asynchronous step.
    next(LocalUserSettings::Read(SettingsFile));
}

// Signs in to the platform first and then to the server; next runs only after the server login
// succeeds. A missing player id is sent as an empty text and does not stop the login.
void AppController::DoLogin(const std::string& package, Login next) {
    gameStarted = false;
    auto token = alive.Token();
    credentials->AuthGPG(Host::Guarded(token, [this, package, next](const std::optional<std::string>& playerId) {
        std::optional<std::string> referrer;
        if (analytics) referrer = analytics->GetReferrer();
        session->Login(
            playerId.value_or(""), package, referrer,
            Host::Guarded(alive.Token(), [this, next](std::shared_ptr<Drama::DramaData> drama, ServerConstants constants,
                                                      LoginBonusData loginData, PlayerStatus status) {
                UpdateRefillTimers(status);
                ScheduleReminder();
                if (analytics) analytics->TrackLogin();
                next(drama, constants, loginData, status);
            }),
            Host::Guarded(alive.Token(), [this, package, next](std::string error) {
                // A retry goes through the whole login again, platform sign-in included, and keeps
                // the same next, so the start sequence continues from the point where it stopped.
                ShowNetworkError(error, [this, package, next] { DoLogin(package, next); });
            }));
    }));
}

void AppController::LoadLocalSave(const std::string& userId, const std::string& language, Action next) {
    // Created once and reused, so a later load works on the same store that TickSaveStore drives.
    if (!saveStore) saveStore = std::make_unique<LocalSaveStore>();
    saveStore->Load(userId, language);
    next();
}

} // namespace Quillora::Player::Tellcore
