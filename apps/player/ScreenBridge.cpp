/*
 * Connects the play controller and the on-screen layer in both directions. ScreenBridge forwards
 * the controller's calls to the layer, and ChoiceHost lets the layer ask the controller's host
 * about premium choices. The calls pass through unchanged except for the drama-list actions, which
 * ThenStop extends, and the two end panels, which are also announced in the terminal.
 */
#include "ScreenBridge.h"

#include <cstdio>

#include "ui/GameUIBridge.h"
#include "ui/IPremiumChoiceHost.h"

namespace Quillora::PlayerApp {

namespace {

namespace T = Player::Tellcore;

// The in-game layer's host calls in the play controller's slot names.
class ChoiceHost : public Player::UI::IPremiumChoiceHost {
public:
    // The host must not be null, because the calls below use it unchecked; SetPremiumChoiceHost
    // creates a wrapper only for a host that exists.
    explicit ChoiceHost(std::shared_ptr<T::IPremiumChoiceHost> host) : host(std::move(host)) {}
    int GetPrice(const std::string& purchaseId) override { return host->GetChoicePrice(purchaseId); }
    void Purchase(const std::string& purchaseId, std::function<void()> onSuccess, std::function<void()> onFailure) override {
        host->PurchaseChoice(purchaseId, std::move(onSuccess), std::move(onFailure));
    }
    std::string GetBacklogText() override { return host->GetBacklogText(); }
    void OnTextBoxVisible(bool visible) override { host->OnTextBoxVisible(visible); }
    void OnQuestionsVisible(bool visible) override { host->OnChoicesVisible(visible); }
    void OnBacklogVisible(bool visible) override { host->OnBacklogVisible(visible); }

private:
    std::shared_ptr<T::IPremiumChoiceHost> host;
};

} // namespace

void ScreenBridge::SetJapaneseText(bool japanese) { ui->SetJapaneseText(japanese); }
bool ScreenBridge::IsJapaneseText() { return ui->IsJapaneseText(); }

// Builds an action that runs the given one first and the stop callback second; with an empty
// action it still stops. It holds copies of both and no pointer to the bridge, so a panel may keep
// it after the bridge is gone.
ScreenBridge::Action ScreenBridge::ThenStop(Action action) const {
    return [action = std::move(action), stop = onDramaList] {
        if (action) action();
        if (stop) stop();
    };
}

namespace {

// The terminal announces the panels too, as the terminal stand-in does.
void Announce(const char* what) {
    std::printf("    [ %s ]\n", what);
    std::fflush(stdout);
}

} // namespace

void ScreenBridge::ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onList) {
    Announce("End of the chapter");
    // Restart and continue are passed on as they are, since the play goes on after them; only the
    // list action ends it.
    ui->ShowChapterEnd(isFree, std::move(onRestart), std::move(onContinue), ThenStop(std::move(onList)));
}

void ScreenBridge::ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason, Action onList) {
    Announce("End of the episode");
    ui->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                    ThenStop(std::move(onList)));
}

void ScreenBridge::CloseModals() { ui->CloseModals(); }
bool ScreenBridge::CancelTopModal() { return ui->CancelTopModal(); }
void ScreenBridge::CloseBacklog() { ui->CloseBacklog(); }

void ScreenBridge::SetPremiumChoiceHost(std::shared_ptr<T::IPremiumChoiceHost> host) {
    // A null host clears the layer's host. Wrapping it instead would crash on the first price
    // request.
    ui->host = host ? std::make_shared<ChoiceHost>(std::move(host)) : nullptr;
}

} // namespace Quillora::PlayerApp
