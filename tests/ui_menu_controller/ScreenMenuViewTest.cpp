#include <gtest/gtest.h>

#include "host/system/OpenUrl.h"
#include "host/ui/TestDriver.h"
#include "ui/ModalMessage.h"
#include "ui/menu/controller/MenuController.h"
#include "ui/menu/controller/ScreenMenuView.h"
#include "ui_menu/MenuFixture.h"

// The menu controller over the built menu screens: taps on the screens reach the controller's
// actions, and what the controller asks for shows on the screens.

namespace Quillora::Testing {
namespace {

using namespace Player::UI;
using Driver = Host::UI::UITestDriver;

struct Metrics : MenuAnalytics {
    std::vector<std::string> seen;
    void TrackMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) override {
        seen.push_back(key + " " + (values.empty() ? "" : values[0].value_or("")));
    }
    void TrackReview(int) override {}
};

struct OnScreens : MenuFixture {
    Metrics metrics;
    ScreenMenuView view{*menu};
    MenuController controller{&metrics, &view};
    OnScreens() {
        I18N::SetI18N({{"BUTTON_OK", "OK"}, {"EPISODE_DATA_RESET", "Start the episode over?"},
                       {"MS_NOT_ENOUGH_POINT", "Not enough points"}, {"SETTING_NAME", "Your name"}});
        Host::OpenUrl::UseRecorder();
    }
    ~OnScreens() { Host::OpenUrl::Reset(); }
    // A tap through the pointer, seen by the next frame.
    bool Tap(std::string_view path) {
        if (!Driver::Click(path)) return false;
        loop.Step();
        return true;
    }
    std::vector<Host::GameObject*> ShopRows() const {
        std::vector<Host::GameObject*> rows;
        for (const auto& child : menu->_shop->_content->GetChildren())
            if (child->ActiveSelf()) rows.push_back(child.get());
        return rows;
    }
};

TEST(ScreenMenuView, MainMenuButtonsReachTheControllerAndLinksOpenOnlyOnTheWeb) {
    OnScreens s;
    s.controller.onRestart = s.Call("restart");
    SocialLinks links;
    links.facebookUrl = "https://social.example/quillora";
    links.appListUrl = "file:///etc/passwd";
    s.controller.SetSocialLinks(links);
    s.controller.SetMinigames(2, s.Call("minigame"));
    ASSERT_TRUE(s.Tap("BtnMenu"));
    ASSERT_TRUE(s.menu->_mainMenu->IsVisible());
    EXPECT_FALSE(Driver::IsActive("BtnTwitter")) << "no link, no button";
    EXPECT_TRUE(Driver::IsActive("BtnMinigame/Badge"));

    ASSERT_TRUE(s.Tap("BtnMinigame"));
    EXPECT_FALSE(Driver::IsActive("BtnMinigame/Badge")) << "the first press clears the badge on screen";
    ASSERT_TRUE(s.Tap("BtnFacebook"));
    ASSERT_TRUE(s.Tap("BtnMoreStories"));
    // The default opener: the web link opens (the app link is empty), the file link is refused.
    EXPECT_EQ(Host::OpenUrl::Opened(), (std::vector<std::string>{"https://social.example/quillora"}));
    EXPECT_EQ(s.metrics.seen, (std::vector<std::string>{"click fb", "click gl_url"}));

    ASSERT_TRUE(s.Tap("BtnRestart"));
    ASSERT_TRUE(s.menu->_modal->_confirm->IsShown());
    EXPECT_EQ(s.menu->_modal->_confirm->_message->GetText(), "Start the episode over?");
    ASSERT_TRUE(s.Tap("MenuModals/Confirm/Yes"));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"minigame", "restart"}));
    EXPECT_FALSE(s.menu->_modal->HasModals());
}

TEST(ScreenMenuView, ModalsAnswerTheController) {
    OnScreens s;
    std::vector<std::string> names;
    s.controller.playerName = "Ann";
    s.controller.onNameEntered = [&](std::optional<std::string> name) { names.push_back(name.value_or("<none>")); };
    s.controller.ShowNameInput(false);
    s.loop.Step();
    ASSERT_TRUE(s.menu->_modal->_input->IsShown());
    EXPECT_FALSE(Driver::IsActive("MenuModals/Input/Close")) << "not cancellable";
    ASSERT_TRUE(s.Tap("MenuModals/Input/Ok"));
    EXPECT_EQ(names, (std::vector<std::string>{"Ann"}));

    // A shortage of points: the message with OK, then nothing is bought.
    s.controller.SetUserStatus(PlayerStatus{std::string("u1"), 40, 0, 0, 0, 0}, nullptr);
    EXPECT_FALSE(s.controller.CheckRequiredAssets(0, 0, 50, std::string("SETTING_NAME")));
    s.loop.Step();
    EXPECT_EQ(s.menu->_modal->messageView->_message->GetText(), "Not enough points");
    ASSERT_TRUE(s.Tap("MenuModals/Message/Ok"));
    EXPECT_FALSE(s.menu->_modal->HasModals());

    // A shortage of rubies: yes opens the shop on its rubies tab.
    EXPECT_FALSE(s.controller.CheckRequiredAssets(5, 0, 0, std::nullopt));
    s.loop.Step();
    ASSERT_TRUE(s.menu->_modal->_notEnoughRuby->IsShown());
    ASSERT_TRUE(s.Tap("MenuModals/NotEnoughRuby/Ok"));
    EXPECT_TRUE(s.menu->_shop->IsVisible());

    // The spinner goes to the loading layer.
    s.view.ShowSpinner(true);
    EXPECT_TRUE(LoadingUI::SpinnerRequested());
    s.view.ShowSpinner(false);
}

TEST(ScreenMenuView, SeasonsAndShopListsShowAndTheirEntriesAnswer) {
    OnScreens s;
    std::vector<SeasonInfo> seasons{{"ep1", "The Letter", nullptr, s.Call("ep1")},
                                    {"ep2", "The Storm", nullptr, s.Call("ep2")}};
    s.controller.SetSeasons(&seasons);
    s.controller.SelectSeason(std::string("ep1"));
    EXPECT_TRUE(s.controller.hasSeveralSeasons);
    ASSERT_TRUE(s.Tap("BtnMenu"));
    EXPECT_FALSE(Driver::IsActive("BtnProfile")) << "several seasons: no profile button";
    ASSERT_TRUE(s.Tap("BtnSeasons"));
    ASSERT_TRUE(s.menu->_seasonSelection->IsVisible());
    const auto& entries = s.menu->_seasonSelection->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].item->_title->GetText(), "The\u00A0Storm");
    Host::GameObject* second = entries[1].item->GetGameObject();
    s.loop.Tap(s.layer.ScreenCenter(*second));
    s.loop.Step();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ep2"}));

    // Back to one season: the list empties and the profile button returns.
    std::vector<SeasonInfo> one{{"ep1", "The Letter", nullptr, s.Call("ep1")}};
    s.controller.SetSeasons(&one);
    EXPECT_FALSE(s.controller.hasSeveralSeasons);
    s.controller.SetSeasons(nullptr);
    EXPECT_TRUE(s.menu->_seasonSelection->Entries().empty());

    std::vector<ShopItem> items{{ShopTab::Exchange, ShopCurrency::Ticket, "20 Rubies", 1, false, s.Call("exchange")},
                                {ShopTab::Exchange, ShopCurrency::Ruby, "50 Points", 5, false, s.Call("points")},
                                {ShopTab::Rubies, ShopCurrency::Ruby, "$1", 10, false, s.Call("rubies")}};
    s.controller.SetShopItems(&items, nullptr);
    s.controller.ShowShop(MenuView::Tab::Exchange);
    s.loop.Step(2);
    EXPECT_TRUE(s.menu->_shop->IsVisible());
    EXPECT_FALSE(s.menu->_seasonSelection->GetGameObject()->ActiveInHierarchy());
    auto rows = s.ShopRows();
    ASSERT_EQ(rows.size(), 2u);
    s.loop.Tap(s.layer.ScreenCenter(*rows[0]));
    s.loop.Step();
    EXPECT_EQ(s.calls.back(), "exchange");

}

TEST(ScreenMenuView, AGoneLayerTakesNoCalls) {
    auto fixture = std::make_unique<OnScreens>();
    ScreenMenuView view(*fixture->menu);
    fixture->layer.object->DestroyImmediate();
    fixture->layer = {};
    bool answered = false, clicked = true;
    view.ShowMessage("", "gone", nullptr);
    view.ShowAd(Host::Texture::Create(4, 4, Host::TextureFormat::RGBA32, false), [&](bool c) {
        answered = true;
        clicked = c;
    });
    EXPECT_EQ(view.SetSeasons(nullptr), 0u);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(view.Menu(), nullptr);
}

} // namespace
} // namespace Quillora::Testing
