#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/ui/Slider.h"
#include "ui/ModalUI.h"
#include "ui/UiElements.h"
#include "ui/menu/MenuModalUI.h"

namespace Quillora::Player::UI {

// The full-screen loading view: downloaded and total size, a progress bar and the app version.
class LoadingScreenUI : public Host::Component {
public:
    UiText* _dataSize = nullptr;
    Host::UI::Slider* _progressBar = nullptr;
    UiText* _version = nullptr;

    // A screen that comes up anew shows neither bar nor size until the first report; showing it
    // while it is up changes nothing.
    void SetVisible(bool show);
    // KiB in, printed as MiB rounded to two decimals: "1.5MB / 10MB".
    void SetDataSize(int downloaded, int total);
    void SetProgress(float value);
    void SetVersion(const std::string& text);
    // The size as printed (invariant culture, shortest form, no trailing zeros).
    static std::string FormatMegabytes(int kib);
};

// The loading layer's own modal stack: messages and the language list before any menu exists.
class LoadingModalUI : public ModalUI {
public:
    ModalList* _list = nullptr;
    // A list that cannot be cancelled; onResult runs once, with the chosen item.
    void ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult);
};

// The process-wide loading layer: the loading screen, the spinner for short waits, and the layer's
// modal stack. Requests made before the layer starts are stored and applied when it does. While
// the screen or the spinner is up, a full-screen blocker under them swallows pointer input, so
// nothing under them (a shop row, a season) can be pressed a second time while the app waits.
class LoadingUI : public Host::Component {
public:
    LoadingScreenUI* _loadingScreen = nullptr;
    LoadingModalUI* _modal = nullptr;
    Host::GameObject* _loadingHUD = nullptr;
    // The full-screen input blocker (a raycast target), shown with the screen or the spinner.
    Host::GameObject* _blocker = nullptr;
    // The app's version as the loading screen shows it.
    static std::string appVersion;

    LoadingUI();
    static LoadingUI* Instance();

    static void ShowLoadingScreen(bool on);
    static void ShowSpinner(bool on);
    static void SetDataSize(int downloaded, int total);
    static void SetProgress(float value);
    static void SetVersion(const std::string& text);
    static void ShowList(const std::string& caption, std::vector<std::string> items, StringResult onResult);
    static void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> onOk);

    static bool ScreenRequested() { return screenOn; }
    static bool SpinnerRequested() { return spinnerOn; }
    // Back to no instance and nothing requested (tests).
    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    static void UpdateVisible();
    static std::weak_ptr<LoadingUI> instance;
    static bool screenOn;
    static bool spinnerOn;
    bool started = false;
};

} // namespace Quillora::Player::UI
