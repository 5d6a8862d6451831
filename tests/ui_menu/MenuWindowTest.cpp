/*
 * Plays one path through the menu in a real 270 by 480 window: main menu, shop, two tabs, a ticket
 * item, its modal, and back by key. Taps and key presses are each followed by two loop steps so
 * that their effect is in place before the next check. At the end a rendered frame is read back,
 * and the log captured since the window opened must hold no warnings or errors.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/text/Font.h"
#include "host/window/Window.h"
#include "ui/I18N.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuLayer.h"
#include "ui/menu/MenuUI.h"

using namespace Quillora::Player::UI;

// Runs where a display exists: the menu smoke test starts a virtual X server for it.
TEST(MenuWindow, ClicksThroughTheShopAModalAndBackInARealWindow) {
    if (!Host::Window::DisplayAvailable()) GTEST_SKIP() << "no display (run by ui_menu_smoke_under_xvfb)";
    Host::TestLoop loop(0.05f);
    Host::WindowSettings settings;
    settings.width = 270;
    settings.height = 480;
    settings.mode = Host::WindowSettings::Mode::Windowed;
    settings.vsync = false;
    auto window = Host::Window::Open(settings);
    // A missing display skips the test above, but a display on which no window opens is a failure.
    ASSERT_TRUE(window) << "a display is named but no window opens";
    window->InstallHooks();
    Host::LogCapture log;
    {
        Host::Fonts::EnsureLoaded();
        // Translations and loading state are static, so leftovers from an earlier test in the same
        // process are dropped here, and again at the end for the next one.
        I18N::Reset();
        LoadingUI::ResetStatics();
        auto backdrop = Host::GameObject::Create("Backdrop");
        backdrop->AddComponent<Host::Camera>()->SetCullingMask(0);
        MenuLayer layer = MenuLayer::Create();
        MenuUI* menu = layer.menu;
        loop.Step();
        // Must come after the first step: the loading layer turns its screen on when it starts,
        // and that screen would cover the menu and take the taps.
        LoadingUI::ShowLoadingScreen(false);
        std::vector<std::string> pressed;
        menu->SetMainMenuButton(MainMenuUI::ButtonID::Shop, [&] { menu->ShowShop(ShopTab::Rubies); }, true);
        menu->SetShopItems(std::vector<ShopItem>{{ShopTab::Tickets, ShopCurrency::Ticket, "$1", 3, false, [&] {
                                                      pressed.push_back("ticket");
                                                      menu->_modal->ShowNotEnoughRuby(std::nullopt, nullptr);
                                                  }}},
                           nullptr);
        auto tap = [&](const Host::GameObject& target) {
            loop.Tap(layer.ScreenCenter(target));
            loop.Step(2);
        };
        menu->ShowMainMenu();
        loop.Step(2);
        tap(*menu->_mainMenu->_content->FindChild("BtnShop"));
        ASSERT_TRUE(menu->_shop->IsVisible());
        for (Host::UI::Toggle* tab : {menu->_shop->_exchangeTab, menu->_shop->_ticketsTab}) tap(*tab->GetGameObject());
        EXPECT_EQ(menu->_shop->CurrentTab(), ShopTab::Tickets);
        // The only record set belongs to the Tickets tab, so the last child of the content is its
        // row.
        tap(*menu->_shop->_content->GetChildren().back());
        EXPECT_EQ(pressed, (std::vector<std::string>{"ticket"}));
        EXPECT_TRUE(menu->_modal->_notEnoughRuby->IsShown());
        loop.PressKey(Host::Key::Escape); // the modal
        loop.Step(2);
        EXPECT_FALSE(menu->_modal->HasModals());
        loop.PressKey(Host::Key::Escape); // the shop, back to the main menu
        loop.Step(2);
        EXPECT_TRUE(menu->_mainMenu->IsVisible());

        std::optional<Host::Image> frame;
        // The pixels are read from the callback, once a frame has been rendered. It writes to a
        // local by reference and so is removed before that local goes out of scope.
        window->SetFrameRendered([&] { frame = Host::Graphics::ReadPixels(); });
        loop.Step(2);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 270);
        // Something of the menu is drawn: not one flat colour.
        bool varied = false;
        // Compares every seventh pixel in both directions with the corner, at most 39 * 69 points,
        // and stops at the first that differs.
        for (int y = 0; y < frame->height && !varied; y += 7)
            for (int x = 0; x < frame->width && !varied; x += 7) varied = !(frame->At(x, y) == frame->At(0, 0));
        EXPECT_TRUE(varied);
        window->SetFrameRendered(nullptr);
        // The loop is reset and the locals of this block end before window.reset(), so nothing
        // held here outlives the window.
        Host::Loop::Reset();
    }
    window.reset();
    LoadingUI::ResetStatics();
    I18N::Reset();
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);
}
