// The menu step and the shop: the menu's hooks of one run, the delayed settings write, the
// language change, and the exchange offers of the shop.
#include "AppController.h"
#include "AppControllerRun.h"
#include "app/AdsManager.h"
#include "host/core/Log.h"
#include "platform/RoutineHost.h"
#include "player/engine/Engine.h"

namespace Quillora::Player::Tellcore {

// Runs once per start sequence, while the menu is created once and kept. After a language change
// the same menu gets its languages, settings and hooks again, now bound to the new Run. next runs
// before this returns, without waiting for the social links or banners, whose failures are only
// logged.
void AppController::InitUI(std::shared_ptr<Run> run, Action next) {
    if (!menu && services.createMenu) menu = services.createMenu(analytics);
    UpdateStatus(run->status, nullptr);
    // Without a menu the engine still needs the user's settings before the sequence goes on.
    if (!menu) {
        Engine::ApplySettings(run->settings.get());
        next();
        return;
    }
    auto token = alive.Token();
    menu->SetLanguages(run->languages);
    menu->SetSettings(run->settings);
    session->GetSocialUrls(Host::Guarded(token, [this](SocialLinks links) { menu->SetSocialLinks(links); }),
                           [](std::string error) { Host::Log::Error(error); });
    session->GetAdBanners(Host::Guarded(token, [this](std::optional<std::vector<AdBanner>> banners) {
                              menu->SetAdBanners(std::move(banners));
                          }),
                          [](std::string error) { Host::Log::Error(error); });
    menu->ShowLoginBonus(run->loginData.ticketBonus, run->loginData.rubyBonus, nullptr);
    menu->SetAppLinkDelay(run->constants.appOpenTimeout);
    Engine::ApplySettings(run->settings.get());
    menu->SetOnSettingsChanged(Host::Guarded(token, [this, settings = run->settings](LocalUserSettings& changed) {
        // Each change restarts the one-second wait, so a dragged slider causes one write: changes
        // at 0, 0.4 and 0.9 seconds are saved at 1.9. The engine gets every change at once.
        RoutineHost::Stop(settingsWrite);
        settingsWrite = RoutineHost::Start(WriteSettingsAfter1s(settings));
        Engine::ApplySettings(&changed);
    }));
    menu->SetOnLanguageChanged(
        Host::Guarded(token, [this, run](const std::optional<std::string>& language) { OnLanguageChanged(run, language); }));
    menu->SetOnMenuOpened([] { Engine::SetPaused(true); });
    // The engine stays paused while the ad placement runs after the user closes the menu, and
    // resumes from its callback whatever the result. Any other closing resumes it directly.
    menu->SetOnMenuClosed(Host::Guarded(token, [this](bool byUser) {
        if (!byUser) {
            Engine::SetPaused(false);
            return;
        }
        menu->ShowAd(AdPlacement::Menu, [](bool) { Engine::SetPaused(false); });
    }));
    menu->SetOnExit(Host::Guarded(token, [this] { services.quit(); }));
    if (ads) WireRewards(run);
    next();
}

// The settings pointer is taken by value so that the coroutine keeps the object alive across the
// wait.
Host::Routine AppController::WriteSettingsAfter1s(std::shared_ptr<LocalUserSettings> settings) {
    co_await Host::WaitSeconds(1.0);
    settings->Write();
    settingsWrite = {};
}

// Choosing the current language, or none, does nothing. Otherwise the choice is written at once,
// not after the delay, because the restarted sequence begins from the user settings. The engine is
// reset before that restart.
void AppController::OnLanguageChanged(std::shared_ptr<Run> run, const std::optional<std::string>& language) {
    if (!language || run->settings->language == language) return;
    run->settings->language = language;
    run->settings->Write();
    if (menu) menu->CloseAll();
    Engine::Reset();
    playing = false;
    StartSequence();
}

std::string AppController::ConvertCurrency(Currency currency) { return std::string(CurrencyLabel(currency)); }

// Fills the shop from the exchange offers only; the product list is ignored. next runs on success
// and on failure, so a shop that can't load doesn't hold up the start sequence.
void AppController::InitIAP(Action next) {
    auto token = alive.Token();
    session->GetShopProducts(
        Host::Guarded(token,
                      [this, next](std::optional<std::vector<ShopOffer>>, std::optional<std::vector<ExchangeOffer>> offers) {
                          std::vector<ShopItem> items;
                          // Missing offers are treated as an empty list, which still replaces the
                          // menu's items.
                          for (const auto& offer : offers.value_or(std::vector<ExchangeOffer>{})) {
                              ShopItem item;
                              item.tab = ShopTab::Exchange;
                              // Every currency other than Ruby is shown as Ticket.
                              item.currency = offer.currency == Currency::Ruby ? ShopCurrency::Ruby : ShopCurrency::Ticket;
                              item.priceText = std::to_string(offer.price) + " " + ConvertCurrency(offer.priceCurrency);
                              item.amount = offer.amount;
                              // The offer is captured by copy, as the list it comes from is gone
                              // by the time the item is clicked.
                              item.onClick = Host::Guarded(alive.Token(), [this, offer] { Exchange(offer); });
                              items.push_back(std::move(item));
                          }
                          if (menu) menu->SetShopItems(std::move(items), nullptr);
                          next();
                      }),
        Host::Guarded(token, [this, next](std::string error) {
            Host::Log::Error(error);
            TryAgainLater();
            next();
        }));
}

// Passes no list at all, unlike the empty list of a successful load, along with a handler that
// loads again. If that load fails too, InitIAP comes back here and sets the handler anew; the
// spinner stops and onDone runs either way.
void AppController::TryAgainLater() {
    if (!menu) return;
    menu->SetShopItems(std::nullopt, Host::Guarded(alive.Token(), [this](Action onDone) {
                           Spinner(true);
                           InitIAP([this, onDone] {
                               Spinner(false);
                               if (onDone) onDone();
                           });
                       }));
}

void AppController::Exchange(const ExchangeOffer& offer) {
    if (!menu) return;
    // Only a price in points is checked on the device first, and a failed check ends here before
    // the spinner or any request. Other currencies are left to the server's answer.
    if (offer.priceCurrency == Currency::Points && !menu->CheckRequiredAssets(0, 0, offer.price, std::nullopt)) return;
    Spinner(true);
    auto token = alive.Token();
    session->RequestExchange(offer.id,
                             Host::Guarded(token,
                                           [this](PlayerStatus status) {
                                               Spinner(false);
                                               // The status in the server's answer is applied
                                               // before the success message shows. A failure leaves
                                               // the status alone and shows a fixed text instead of
                                               // the server's error.
                                               UpdateStatus(status, nullptr);
                                               menu->ShowMessage(std::nullopt, Text(ExchangeCompleteKey), nullptr);
                                           }),
                             Host::Guarded(token, [this](std::string) {
                                 Spinner(false);
                                 menu->ShowMessage(std::nullopt, Text(ExchangeFailedKey), nullptr);
                             }));
}

} // namespace Quillora::Player::Tellcore
