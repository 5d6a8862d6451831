#pragma once

#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/text/Font.h"
#include "host/ui/TestDriver.h"
#include "ui/I18N.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuLayer.h"
#include "ui/menu/MenuUI.h"

namespace Quillora::Testing {

// The menu and loading layers as built for the app, on a loop driven by hand with a fixed clock.
// `calls` records what the fake menu controller's actions were asked to do.
struct MenuFixture {
    Host::TestLoop loop{0.1f};
    std::int64_t now = 63'900'000'000; // a day in 2026, in seconds since year 1
    Player::UI::MenuLayer layer;
    Player::UI::MenuUI* menu = nullptr;
    std::vector<std::string> calls;
    std::vector<std::string> tags;

    // `beforeStart` runs before the layers exist (requests to a loading layer not yet started);
    // without it the loading screen is turned off after the first frame, as the app does.
    explicit MenuFixture(std::function<void()> beforeStart = nullptr) {
        Host::Fonts::EnsureLoaded();
        Player::UI::I18N::Reset();
        Player::UI::I18N::SetI18N({{"TXT_CONFIRM_EXIT", "Leave the app?"}, {"BUTTON_OK", "OK"}});
        Player::UI::LoadingUI::ResetStatics();
        if (beforeStart) beforeStart();
        Player::UI::CountdownLabelUI::clock = [this] { return now; };
        Player::UI::MenuUI::uiTag = [this](std::string_view tag) { tags.emplace_back(tag); };
        layer = Player::UI::MenuLayer::Create();
        menu = layer.menu;
        loop.Step();
        if (!beforeStart) Player::UI::LoadingUI::ShowLoadingScreen(false);
    }
    ~MenuFixture() {
        Player::UI::CountdownLabelUI::clock = nullptr;
        Player::UI::MenuUI::uiTag = nullptr;
        Player::UI::LoadingUI::ResetStatics();
        Player::UI::I18N::Reset();
    }
    std::function<void()> Call(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    // Advances the fixed clock with the frames.
    void Seconds(double s) {
        const int frames = static_cast<int>(s / loop.StepSize() + 0.5);
        for (int i = 0; i < frames; ++i) {
            elapsed += loop.StepSize();
            while (elapsed >= 1) {
                ++now;
                elapsed -= 1;
            }
            loop.Step();
        }
    }
    double elapsed = 0;
};

} // namespace Quillora::Testing
