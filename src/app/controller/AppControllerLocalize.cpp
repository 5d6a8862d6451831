// The text table and the language: the built-in texts, the update and maintenance handlers and
// the choice of the language from the server's list and the saved settings.
#include <algorithm>
#include <ctime>

#include "AppController.h"
#include "AppControllerRun.h"
#include "host/core/Log.h"

namespace Quillora::Player::Tellcore {

// Short table used whole when the session has no cached one; the two are never merged. The "{0}"
// in the second maintenance text is the slot OnMaintenance fills with the end time, so it has to
// stay in that text.
std::map<std::string, std::string> AppController::DefaultTexts() {
    return {
        {DefaultErrorKey, "Something went wrong. Please try again later."},
        {ChooseLanguageKey, "Choose your language."},
        {MaintenanceKey, "Sorry, We are under maintenance."},
        {Maintenance2Key, "We\u2019re currently performing maintenance to improve the performance of our games! We\u2019ll "
                          "be back online by {0}. We deeply apologize for the trouble and appreciate your patience."},
        {MaintenanceTitleKey, "Maintenance Underway!"},
        {ForceUpdateKey, "Seems like you are using an older app version. Update now for an improved new version!"},
        {"BUTTON_OK", "OK"},
        {"BUTTON_CANCEL", "Cancel"},
    };
}

namespace {

// The local time of day in the short pattern ("14:05"), every space a no-break space.
std::string ShortLocalTime(std::int64_t unixSeconds) {
    // The result is in the device's own time zone and carries no day: 50400 gives "14:00" on a
    // device set to UTC and "16:00" at UTC+2.
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32] = {};
    std::strftime(buffer, sizeof buffer, "%H:%M", &local);
    std::string out;
    for (char c : std::string(buffer)) {
        if (c == ' ') out += "\u00a0";
        else out += c;
    }
    return out;
}

} // namespace

// First step of the language chain: language list, then SetLanguage, then DownloadI18N, which
// alone calls next. The Run made here carries the settings, the list and next through those steps.
// A retry enters here again with a fresh Run and sets both handlers anew.
void AppController::Localize(const std::string& package, std::shared_ptr<LocalUserSettings> settings,
                             LanguagesReady next) {
    auto run = std::make_shared<Run>();
    run->package = package;
    run->settings = settings;
    run->languagesReady = next;
    // A text table goes in before the first request, because the language prompt and the error,
    // update and maintenance messages look up their words by key before the server's table has
    // arrived.
    if (services.texts) {
        auto cached = session->GetCachedI18N();
        services.texts->SetI18N(cached ? *cached : DefaultTexts());
    }
    auto token = alive.Token();
    // Both handlers are set before the list is requested, so they are in place when that request
    // is answered.
    session->SetOnUpdateRequired(Host::Guarded(token, [this, package] {
        ServerNotAvailable(std::nullopt, Text(ForceUpdateKey), [this, package] { OpenStoreURL(package); });
    }));
    // Holds the shared settings rather than a copy of the language, so a language stored later by
    // SetLanguage is the one OnMaintenance sees.
    session->SetOnMaintenance(Host::Guarded(
        token, [this, settings](std::int32_t until, std::optional<std::string> link, std::optional<std::string> linkRu) {
            OnMaintenance(until, std::move(link), std::move(linkRu), settings);
        }));
    auto retry = [this, package, settings, next] { Localize(package, settings, next); };
    session->DownloadLanguageList(
        Host::Guarded(token,
                      [this, run, retry](std::vector<std::string> list) {
                          run->languages = std::move(list);
                          const auto& chosen = run->settings->language;
                          const auto& names = run->languages;
                          // A saved language counts only while the server still lists it. With
                          // "English" and "Русский" on offer, a saved "English" is taken silently
                          // and a saved "Deutsch" leads to the selection screen. A list of one is
                          // taken without asking, and an empty list is treated as a failed
                          // request.
                          if (chosen && !chosen->empty() && std::find(names.begin(), names.end(), *chosen) != names.end())
                              SetLanguage(run, *chosen);
                          else if (names.size() > 1)
                              ShowLanguageSelect(run);
                          else if (names.size() == 1)
                              SetLanguage(run, names.front());
                          else
                              ShowNetworkError(LanguageListEmpty, retry);
                      }),
        Host::Guarded(token, [this, retry](std::string error) { ShowNetworkError(error, retry); }));
}

// Without a loading screen there is nothing to choose from, and the chain stops here without
// calling languagesReady.
void AppController::ShowLanguageSelect(std::shared_ptr<Run> run) {
    if (!services.loading) return;
    services.loading->ShowList(Text(ChooseLanguageKey), run->languages,
                               Host::Guarded(alive.Token(), [this, run](std::optional<std::string> chosen) {
                                   if (!chosen) ShowLanguageSelect(run); // closed without a choice: ask again
                                   else SetLanguage(run, *chosen);
                               }));
}

// Stores the language in the settings only once the session has accepted it, so a failed request
// leaves the saved choice as it was. The retry repeats this step with the same language and Run.
void AppController::SetLanguage(std::shared_ptr<Run> run, std::string language) {
    playController->SetLanguage(language);
    auto token = alive.Token();
    session->SetLanguage(
        language, Host::Guarded(token, [this, run, language] {
            // An unset language also differs from any name, so the first choice is written; an
            // ordinary start with the saved language skips the write.
            if (run->settings->language != language) {
                run->settings->language = language;
                run->settings->Write();
            }
            DownloadI18N(run);
        }),
        Host::Guarded(token, [this, run, language](std::string error) {
            ShowNetworkError(error, [this, run, language] { SetLanguage(run, language); });
        }));
}

// Replaces the cached or built-in table with the one for the accepted language and ends the chain.
// On failure languagesReady is not called; the retry repeats this download only.
void AppController::DownloadI18N(std::shared_ptr<Run> run) {
    auto token = alive.Token();
    session->DownloadI18N(Host::Guarded(token,
                                        [this, run](AppSession::Texts texts) {
                                            if (services.texts) services.texts->SetI18N(texts);
                                            run->languagesReady(run->languages);
                                        }),
                          Host::Guarded(token, [this, run](std::string error) {
                              ShowNetworkError(error, [this, run] { DownloadI18N(run); });
                          }));
}

void AppController::OpenStoreURL(const std::string& package) {
    services.links.Open(services.session.storePageUrl + package);
}

void AppController::OnMaintenance(std::int32_t until, std::optional<std::string> link,
                                  std::optional<std::string> linkRu, std::shared_ptr<LocalUserSettings> settings) {
    // Zero or a negative value means no end time is known: the message then has no title, no time
    // and no link to open.
    if (until < 1) {
        ServerNotAvailable(std::nullopt, Text(MaintenanceKey), nullptr);
        return;
    }
    std::string time = ShortLocalTime(until);
    // The Russian link replaces the general one only when it is present and not empty; otherwise
    // Russian users get the general link too.
    if (settings && settings->language == std::string(RussianLanguage) && linkRu && !linkRu->empty()) link = linkRu;
    Action action;
    if (link && !link->empty())
        action = [this, url = *link] { services.links.Open(url); };
    // With no usable link the action stays empty, and OK just brings the message back.
    ServerNotAvailable(Text(MaintenanceTitleKey), ReplaceArgument(Text(Maintenance2Key), time), std::move(action));
}

// Each round waits for an OK, so the repeated call doesn't loop by itself. Title, message and
// action are captured by value because they must outlive this call.
void AppController::ServerNotAvailable(std::optional<std::string> title, std::string message, Action action) {
    LoadingScreen(true);
    Spinner(false);
    if (!services.loading) return;
    // OK runs the action and shows the same message again: the app stays blocked on it.
    services.loading->ShowMessage(title, message, Host::Guarded(alive.Token(), [this, title, message, action] {
                                      if (action) action();
                                      ServerNotAvailable(title, message, action);
                                  }));
}

} // namespace Quillora::Player::Tellcore
