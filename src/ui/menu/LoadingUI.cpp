/*
 * Drives the loading layer through static calls that find the current instance and pass the
 * request on. The screen and spinner switches are kept in statics, and UpdateVisible derives from
 * them what is shown, once the instance has started. Sizes, progress, version texts, lists and
 * messages are not kept: they go straight to the instance's parts and are dropped when there is no
 * instance or no such part.
 */
#include "ui/menu/LoadingUI.h"

#include <charconv>
#include <cmath>

#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

using namespace MenuParts;

std::weak_ptr<LoadingUI> LoadingUI::instance;
bool LoadingUI::screenOn = false;
bool LoadingUI::spinnerOn = false;
std::string LoadingUI::appVersion;

// ---- LoadingScreenUI ----

void LoadingScreenUI::SetVisible(bool show) {
    // Hiding always passes, but showing passes only when the object is inactive, so a repeated
    // show keeps the bar and size already reported.
    if (!show || !GetGameObject()->ActiveSelf()) {
        GetGameObject()->SetActive(show);
        Show(_dataSize, false);
        Show(_progressBar, false);
    }
}

std::string LoadingScreenUI::FormatMegabytes(int kib) {
    // Single precision first, as the size arrives; then to MiB and two decimals, half to even.
    const double mib = static_cast<double>(static_cast<float>(kib)) * (1.0 / 1024.0);
    // Halves go to the even neighbour: 1152 KiB is 1.125 MiB, 112.5 rounds to 112, and the text is
    // 1.12.
    const double rounded = std::nearbyint(mib * 100.0) / 100.0; // the default rounding mode is to even
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    (void)ec;
    std::string text(buffer, end);
    // A small negative size rounds to negative zero, which prints with its sign: -1 KiB gives -0.
    if (text == "-0") text = "0";
    return text;
}

void LoadingScreenUI::SetDataSize(int downloaded, int total) {
    Show(_dataSize, true);
    if (_dataSize) _dataSize->SetText(FormatMegabytes(downloaded) + "MB / " + FormatMegabytes(total) + "MB");
}

void LoadingScreenUI::SetProgress(float value) {
    Show(_progressBar, true);
    if (_progressBar) _progressBar->SetValue(value);
}

void LoadingScreenUI::SetVersion(const std::string& text) {
    if (text.empty()) {
        Show(_version, false);
        return;
    }
    Show(_version, true);
    if (_version) _version->SetText(text);
}

// ---- LoadingModalUI ----

void LoadingModalUI::ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult) {
    MenuModalUI::PushList(*this, _list, caption, std::move(items), false, std::move(onResult));
}

// ---- LoadingUI ----

LoadingUI::LoadingUI() = default;

LoadingUI* LoadingUI::Instance() {
    auto shared = instance.lock();
    // A layer that is destroyed but still held by someone counts as absent, so the next one to
    // wake can take its place.
    return shared && !shared->IsDestroyed() ? shared.get() : nullptr;
}

void LoadingUI::Awake() {
    // The first live layer keeps the role; a later one leaves it alone, and its Start then returns
    // without doing anything.
    if (!Instance()) instance = Weak<LoadingUI>();
}

void LoadingUI::Start() {
    if (Instance() != this) return;
    // Must be set before ShowLoadingScreen, since UpdateVisible does nothing until it is. That
    // call also applies a spinner request made earlier.
    started = true;
    SetVersion(appVersion);
    ShowLoadingScreen(true);
}

void LoadingUI::UpdateVisible() {
    LoadingUI* ui = Instance();
    if (!ui || !ui->started) return;
    if (ui->_loadingScreen) ui->_loadingScreen->SetVisible(screenOn);
    // The screen takes precedence over the spinner. With both requested only the screen shows;
    // when it is switched off, the spinner appears and the blocker stays up throughout.
    Show(ui->_loadingHUD, spinnerOn && !screenOn);
    Show(ui->_blocker, spinnerOn || screenOn);
}

void LoadingUI::ShowLoadingScreen(bool on) {
    screenOn = on;
    UpdateVisible();
}

void LoadingUI::ShowSpinner(bool on) {
    spinnerOn = on;
    UpdateVisible();
}

void LoadingUI::SetDataSize(int downloaded, int total) {
    if (LoadingUI* ui = Instance(); ui && ui->_loadingScreen) ui->_loadingScreen->SetDataSize(downloaded, total);
}

void LoadingUI::SetProgress(float value) {
    if (LoadingUI* ui = Instance(); ui && ui->_loadingScreen) ui->_loadingScreen->SetProgress(value);
}

void LoadingUI::SetVersion(const std::string& text) {
    if (LoadingUI* ui = Instance(); ui && ui->_loadingScreen) ui->_loadingScreen->SetVersion(text);
}

void LoadingUI::ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult) {
    // Without an instance or its modal stack the list is dropped and onResult does not run.
    if (LoadingUI* ui = Instance(); ui && ui->_modal) ui->_modal->ShowList(caption, std::move(items), std::move(onResult));
}

void LoadingUI::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk) {
    if (LoadingUI* ui = Instance(); ui && ui->_modal) ui->_modal->ShowMessage(caption, text, std::move(onOk));
}

// Leaves appVersion as it is, so a layer started afterwards still shows it.
void LoadingUI::ResetStatics() {
    instance.reset();
    screenOn = false;
    spinnerOn = false;
}

} // namespace Quillora::Player::UI
