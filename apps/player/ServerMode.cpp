/*
 * Sets up a play against a content server and follows it frame by frame. Start collects the
 * settings and the interface parts, then builds the controller from them. The parts come from the
 * terminal shell, but the screens replace several of them if UseScreens was called, so that call
 * belongs before Start. Frame lets autoplay answer the screens and passes the save's position to
 * the trace.
 */
#include "ServerMode.h"

#include "PlayTrace.h"
#include "ScreenBridge.h"
#include "TerminalShell.h"
#include "DecisionScript.h"
#include "app/controller/AppController.h"
#include "shell/ScreenShell.h"
#include "host/core/Time.h"
#include "host/core/Log.h"
#include "host/services/ServiceSettings.h"

namespace Quillora::PlayerApp {

namespace T = Player::Tellcore;

namespace {

// Later sources win: the environment first, then each service setting that is not empty, then the
// given server URL, which replaces only the two addresses. A URL ending in "host//" gives
// "host/api" and "host/token".
T::SessionSettings ReadSessionSettings(const std::string& serverUrl) {
    T::SessionSettings s = T::SessionSettings::FromEnvironment();
    auto take = [](std::string& field, const char* key) {
        if (auto v = Host::ServiceSettings::Get(key); !v.empty()) field = v;
    };
    take(s.apiUrl, ServerMode::ApiUrlKey);
    take(s.tokenUrl, ServerMode::TokenUrlKey);
    take(s.clientId, ServerMode::ClientIdKey);
    take(s.clientSecret, ServerMode::ClientSecretKey);
    take(s.storePageUrl, ServerMode::StorePageKey);
    if (!serverUrl.empty()) {
        std::string base = serverUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        s.apiUrl = base + "/api";
        s.tokenUrl = base + "/token";
    }
    return s;
}

} // namespace

bool ServerMode::Configured() {
    T::SessionSettings s = ReadSessionSettings({});
    return !s.apiUrl.empty();
}

ServerMode::ServerMode(std::string url, std::shared_ptr<ConsoleTextBoxView> view, std::shared_ptr<TraceModule> playTrace,
                       std::shared_ptr<Player::UI::GameUIBridge> screenBridge)
    : serverUrl(std::move(url)), shell(std::make_unique<TerminalShell>()), trace(std::move(playTrace)),
      screen(std::move(screenBridge)) {
    shell->view = std::move(view);
    shell->onEpisodeEnd = [this] { finished = true; };
}

ServerMode::~ServerMode() {
    // The controller goes first because its services include a menu factory with a raw pointer to
    // the screens.
    controller.reset();
    screens.reset();
}

void ServerMode::UseScreens(std::shared_ptr<DecisionScript> autoplay) {
    screens = std::make_unique<T::ScreenShell>();
    screens->RegisterAppMinigames();
    autoplayScreens = autoplay != nullptr;
    // The callback shares ownership of the script, so the script lives as long as the callback
    // does. Each call uses up one "season" answer, counted from 1.
    if (autoplay) screens->seasonChoice = [autoplay] { return static_cast<int>(autoplay->Next(DecisionScript::Kind::Season).number); };
}

bool ServerMode::Start() {
    T::AppControllerServices services;
    services.packageName = Host::ServiceSettings::Get(Host::ServiceSettings::PackageId);
    if (services.packageName.empty()) services.packageName = Host::ServiceSettings::DefaultPackageId;
    services.session = ReadSessionSettings(serverUrl);
    // Both addresses are required. On failure no controller exists, and Frame then returns at
    // once.
    if (services.session.apiUrl.empty() || services.session.tokenUrl.empty()) {
        Host::Log::Error("No content server: give --server URL or set server.api_url and server.token_url");
        return false;
    }
    services.loading = shell->Loading();
    services.texts = shell->Texts();
    auto menu = shell->Menu();
    // The menu is created once here and handed out on each request; the tracker is not used.
    services.createMenu = [menu](std::shared_ptr<T::AnalyticsTracker>) { return menu; };
    if (screen) services.bridge = std::make_shared<ScreenBridge>(screen, [this] { finished = true; });
    else services.bridge = shell->Bridge();
    services.minigames = shell->Minigames();
    // The bridge chosen above stays in place; only loading, texts, menu and minigames are
    // replaced.
    if (screens) {
        services.loading = screens->Loading();
        services.texts = screens->Texts();
        services.createMenu = [s = screens.get()](std::shared_ptr<T::AnalyticsTracker> tracker) { return s->Menu(tracker); };
        services.minigames = screens->Minigames();
    }
    services.setOrientation = setOrientation;
    controller = std::make_unique<T::AppController>(std::move(services));
    return true;
}

// Gives false without screens, so the caller can tell that the line was not taken.
bool ServerMode::ConsoleLine(const std::string& line) { return screens && screens->Answer(line); }

bool ServerMode::ScreensAsking() const { return autoplayScreens && screens && screens->Asking(); }

void ServerMode::Frame() {
    if (!controller) return;
    // No null check is needed: UseScreens creates the screens before it sets this flag.
    if (autoplayScreens) screens->Autoplay(Host::Time::DeltaTime());
    // Stays set once the play has begun, so a save that exists beforehand is not traced, while
    // changes after playing stops still are.
    if (controller->Playing()) played = true;
    if (trace)
        if (auto* store = controller->SaveStore())
            if (auto save = store->GetSaveData(); save && played)
                trace->Checkpoint(save->commandId, save->variables ? &*save->variables : nullptr);
}

} // namespace Quillora::PlayerApp
