/*
 * Draws the screens of the menu layer off screen and compares each with a stored picture.
 * MenuFrame fixes what could vary between runs: the texts, the clock, the balances, the shop items
 * and the colour behind the menu. The test then takes a single frame object through the main menu,
 * the shop tabs, a dialog, the seasons and the loading bar, so every picture also depends on what
 * the steps before it left open. Without a graphics device the test is skipped.
 */
#include <gtest/gtest.h>

#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/text/Font.h"
#include "host/window/RenderTestLoop.h"
#include "support/Golden.h"
#include "ui/I18N.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuLayer.h"
#include "ui/menu/MenuUI.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// The menu layer on a headless frame a quarter of the design size, with a fixed clock.
struct MenuFrame {
    // The first member, so it is set up before the backdrop and the layer and destroyed after
    // them.
    Host::RenderTestLoop loop{270, 480, 0.1f};
    std::shared_ptr<Host::GameObject> backdrop = Host::GameObject::Create("Backdrop");
    MenuLayer layer;
    MenuUI* menu = nullptr;
    MenuFrame() {
        Host::Fonts::EnsureLoaded();
        I18N::Reset();
        I18N::SetI18N({{"BUTTON_OK", "OK"},
                       {"MENU_TITLE", "Lighthouse Keeper"},
                       {"MENU_Restart", "Restart chapter"},
                       {"MENU_Seasons", "Seasons"},
                       {"MENU_Shop", "Shop"},
                       {"MENU_Settings", "Settings"},
                       {"SHOP_TITLE", "Shop"},
                       {"SHOP_TAB_RUBIES", "Rubies"},
                       {"SHOP_TAB_TICKETS", "Tickets"},
                       {"SHOP_TAB_EXCHANGE", "Exchange"},
                       {"SHOP_RUBIES_AMOUNT", "{0} rubies"},
                       {"SHOP_TICKETS_AMOUNT", "{0} tickets"},
                       {"SHOP_HOT_DEAL", "Hot deal"},
                       {"SHOP_EARN_POINTS", "Earn points"},
                       {"SEASON_SELECT_TITLE", "Seasons"},
                       {"LOGIN_BONUS_TITLE", "Welcome back"},
                       {"LOGIN_BONUS_RUBIES_MESSAGE", "You get {0} rubies for today."},
                       {"LOADING", "Loading"}});
        LoadingUI::ResetStatics();
        // Stands still, so a countdown shows the same time however many frames are drawn.
        CountdownLabelUI::clock = [] { return std::int64_t{63'900'000'000}; };
        auto* camera = backdrop->AddComponent<Host::Camera>();
        camera->SetBackgroundColor({0.35f, 0.45f, 0.55f, 1});
        // With an empty mask the camera draws no objects and only fills the frame with its
        // background colour, which is then the same behind every menu screen.
        camera->SetCullingMask(0);
        layer = MenuLayer::Create();
        menu = layer.menu;
        loop.Step();
        // Turned off only after the first frame, in the same order as in MenuFixture.
        LoadingUI::ShowLoadingScreen(false);
        menu->SetRubies(120);
        menu->SetTickets(3);
        menu->SetTicketRefillTimer(5400);
        for (auto id : {MainMenuUI::ButtonID::Restart, MainMenuUI::ButtonID::Seasons, MainMenuUI::ButtonID::Shop,
                        MainMenuUI::ButtonID::Settings})
            menu->SetMainMenuButton(id, [] {}, id == MainMenuUI::ButtonID::Shop);
        std::vector<ShopItem> items;
        // Gives $1.99, $6.99 and $11.99 for 10, 60 and 110 rubies; only the middle item has its
        // flag set.
        for (int i = 0; i < 3; ++i) items.push_back({ShopTab::Rubies, ShopCurrency::Ruby, "$" + std::to_string(i * 5 + 1) + ".99", 10 + i * 50, i == 1, [] {}});
        items.push_back({ShopTab::Tickets, ShopCurrency::Ticket, "$1.99", 3, false, [] {}});
        items.push_back({ShopTab::Exchange, ShopCurrency::Ticket, "20 rubies", 1, false, [] {}});
        items.push_back({ShopTab::Exchange, ShopCurrency::Ruby, "5 tickets", 30, false, [] {}});
        menu->SetShopItems(items, [] {});
        menu->SetPoints(250);
    }
    // These statics outlive the frame, so they are put back for the next test in the same process.
    ~MenuFrame() {
        CountdownLabelUI::clock = nullptr;
        LoadingUI::ResetStatics();
        I18N::Reset();
    }
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    Host::Image Frame() {
        // Lets the changes made just before the call reach the screen before it is read. If
        // nothing can be read, the comparison gets an empty image instead of a null dereference.
        loop.Step(2);
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
};

} // namespace

TEST(MenuGoldens, ScreensOfTheMenuLayer) {
    MenuFrame f;
    // The skip returns from the function it stands in, so it belongs here in the test body and not
    // in the constructor of MenuFrame.
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.menu->ShowMainMenu();
    EXPECT_TRUE(MatchesGolden(f.Frame(), "menu_main_badges", 24, 60));
    for (auto [tab, name] : {std::pair{ShopTab::Rubies, "menu_shop_rubies"}, std::pair{ShopTab::Tickets, "menu_shop_tickets"},
                             std::pair{ShopTab::Exchange, "menu_shop_exchange"}}) {
        f.menu->ShowShop(tab);
        EXPECT_TRUE(MatchesGolden(f.Frame(), name, 24, 60)) << name;
    }
    // Back from the shop, since the next picture shows the dialog over the main menu.
    f.menu->ShowMainMenu();
    f.menu->_modal->ShowLoginBonus(25, nullptr);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "menu_modal_over_main", 24, 60));
    // Without this the dialog would still cover the season picture.
    f.menu->_modal->CloseAll();
    std::vector<SeasonInfo> seasons;
    // Ids count from 0 and titles from 1, so "s1", selected below, is "Season 2".
    for (int i = 0; i < 5; ++i) seasons.push_back({"s" + std::to_string(i), "Season " + std::to_string(i + 1), nullptr, [] {}});
    f.menu->SetSeasons(seasons);
    f.menu->SelectSeason("s1");
    f.menu->ShowSeasonSelection(true);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "menu_seasons_five", 24, 60));
    f.menu->HideMenu();
    LoadingUI::ShowLoadingScreen(true);
    LoadingUI::SetVersion("1.0.0");
    LoadingUI::SetProgress(0.4f);
    // 4096 of 10240 is 0.4, in line with the progress set above.
    LoadingUI::SetDataSize(4096, 10240);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "menu_loading_bar", 24, 60));
    // Asked last, so that an error raised while drawing any of the screens fails the test.
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}
