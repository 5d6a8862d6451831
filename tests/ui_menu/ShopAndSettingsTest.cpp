/*
 * Checks the shop, game settings and profile screens through the menu's own setters. The shop
 * tests share a fixture with fixed texts and icons: records go in through SetShopItems, a tab is
 * chosen, and the visible rows, hot deal and header are compared with what that tab should show.
 * Actions write to a list of calls, which shows what was pressed and how often. The settings and
 * profile tests set values from code, then act as the user would and check what is reported,
 * copied or shown.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/system/Clipboard.h"
#include "ui/NoBreakText.h"
#include "ui/menu/MenuParts.h"
#include "ui_menu/MenuFixture.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// The MenuFixture base is built before the members, so menu is already valid when shop is
// initialised from it.
struct Shop : MenuFixture {
    ShopUI* shop = menu->_shop;
    Host::SpritePtr icons[3];
    Shop() {
        I18N::SetI18N({{"SHOP_RUBIES_AMOUNT", "{0} rubies"}, {"SHOP_TICKETS_AMOUNT", "{0} tickets"}, {"SHOP_TITLE", "Shop"}});
        auto texture = Host::Texture::Create(8, 8, Host::TextureFormat::RGBA32, false);
        // The sprites share one texture and differ only as objects, so the icon checks compare
        // pointers.
        for (auto& icon : icons) icon = Host::Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f}, 1);
    }
    ShopItem Item(ShopTab tab, ShopCurrency currency, const std::string& price, int amount, bool hot = false) {
        // The price doubles as the label recorded in calls, so records in one test need different
        // prices to be told apart.
        return {tab, currency, price, amount, hot, Call(price)};
    }
    std::vector<ShopItemUI*> Rows() const {
        std::vector<ShopItemUI*> rows;
        // Inactive children of the content are skipped and do not count as rows. The result is a
        // snapshot: fetch it again after a change of tab, as the tests below do.
        for (const auto& child : shop->_content->GetChildren())
            if (child->ActiveSelf()) rows.push_back(child->GetComponent<ShopItemUI>());
        return rows;
    }
};

} // namespace

TEST(ShopScreen, RowsIconsAndTheHotDealByTab) {
    Shop s;
    // Two icons for three ruby records, to reach the case where the row index runs past the list:
    // rows 0, 1 and 2 get icons 0, 1 and 1.
    s.shop->_rubyIcons = {s.icons[0], s.icons[1]};
    s.shop->_ticketIcons = {};
    s.menu->SetShopItems(std::vector<ShopItem>{
                             s.Item(ShopTab::Rubies, ShopCurrency::Ruby, "$0.99", 10),
                             s.Item(ShopTab::Rubies, ShopCurrency::Ruby, "$4.99", 60, true),
                             s.Item(ShopTab::Rubies, ShopCurrency::Ruby, "$9.99", 130, true),
                             s.Item(ShopTab::Tickets, ShopCurrency::Ticket, "$1.99", 3),
                             s.Item(ShopTab::Exchange, ShopCurrency::Ticket, "20 rubies", 1),
                         },
                         s.Call("earn"));
    s.menu->ShowShop(ShopTab::Rubies);
    s.loop.Step();
    auto rows = s.Rows();
    ASSERT_EQ(rows.size(), 3u);
    // Row prices go through NoBreakText, while the hot deal further down shows its price
    // unchanged. The two expectations differ for that reason.
    EXPECT_EQ(rows[0]->_price->GetText(), NoBreakText::Apply("$0.99"));
    EXPECT_EQ(rows[1]->_info->GetText(), "60 rubies");
    EXPECT_EQ(rows[0]->_icon->GetSprite(), s.icons[0]);
    EXPECT_EQ(rows[1]->_icon->GetSprite(), s.icons[1]);
    EXPECT_EQ(rows[2]->_icon->GetSprite(), s.icons[1]) << "past the end: the last icon";
    // The last flagged record is the hot deal and keeps its row; its price is shown as given.
    EXPECT_TRUE(s.shop->_rubyHotDeal->GetGameObject()->ActiveSelf());
    // Both the 60 and the 130 ruby records are flagged, and the later one, 130 at "$9.99", is
    // taken.
    EXPECT_FALSE(s.shop->_ticketHotDeal->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s.shop->_rubyHotDeal->_price->GetText(), "$9.99");
    EXPECT_EQ(s.shop->_rubyHotDeal->_title->GetText(), "130 rubies");
    // The hot deal runs the action of its own record. The two clicks on the first row are both
    // recorded, so a press does not use a row up.
    s.shop->_rubyHotDeal->OnClick();
    rows[0]->OnClick();
    rows[0]->OnClick();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"$9.99", "$0.99", "$0.99"}));
    EXPECT_TRUE(s.menu->_shopHeader->_rubyRect->ActiveSelf());
    EXPECT_FALSE(s.menu->_shopHeader->_ticketRect->ActiveSelf());
    EXPECT_FALSE(s.shop->_earnPoints->GetGameObject()->ActiveSelf());

    // Tickets: no icons at all gives rows without an icon; no flag: the first record is the deal.
    s.menu->ShowShop(ShopTab::Tickets);
    rows = s.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->_icon->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(s.shop->_ticketHotDeal->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s.shop->_ticketHotDeal->_title->GetText(), "3 tickets");
    EXPECT_FALSE(s.menu->_shopHeader->_rubyRect->ActiveSelf());

    // Exchange: both header parts, the earn-points row, no hot deal.
    s.menu->ShowShop(ShopTab::Exchange);
    rows = s.Rows();
    // This record has the Ticket currency like the one on the Tickets tab, yet each tab lists just
    // its own: rows are chosen by tab, not by currency.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetGameObject()->GetName(), "TicketExchangeItem");
    EXPECT_TRUE(s.shop->_earnPoints->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(s.shop->_rubyHotDeal->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(s.shop->_ticketHotDeal->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(s.menu->_shopHeader->_rubyRect->ActiveSelf());
    EXPECT_TRUE(s.menu->_shopHeader->_ticketRect->ActiveSelf());
    s.menu->SetPoints(42);
    EXPECT_EQ(s.shop->_earnPoints->_points->GetText(), "42");
    s.shop->_earnPoints->OnClick();
    EXPECT_EQ(s.calls.back(), "earn");
}

TEST(ShopScreen, AnEmptyTabAndATabChosenBeforeTheFirstStart) {
    Shop s;
    s.menu->SetShopItems(std::vector<ShopItem>{s.Item(ShopTab::Rubies, ShopCurrency::Ruby, "$1", 1)}, nullptr);
    // The choice has to survive the shop's first start, which applies a tab of its own accord, so
    // both the current tab and the toggle are checked after the step.
    s.shop->SelectTab(ShopTab::Tickets); // before the shop ever started
    s.menu->ShowShop(ShopTab::Tickets);
    s.loop.Step();
    EXPECT_EQ(s.shop->CurrentTab(), ShopTab::Tickets);
    EXPECT_TRUE(s.shop->_ticketsTab->IsOn());
    EXPECT_TRUE(s.Rows().empty());
    // The one ruby record is unflagged and could serve as a deal on its own tab. It must not
    // appear here, and an empty ticket list gives no ticket deal either.
    EXPECT_FALSE(s.shop->_rubyHotDeal->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(s.shop->_ticketHotDeal->GetGameObject()->ActiveSelf());
    // Tapping the tabs through the pointer rebuilds the rows.
    s.loop.Tap(s.layer.ScreenCenter(*s.shop->_rubiesTab->GetGameObject()));
    s.loop.Step();
    EXPECT_EQ(s.shop->CurrentTab(), ShopTab::Rubies);
    EXPECT_EQ(s.Rows().size(), 1u);
}

TEST(ShopScreen, LocalizedTextsAreCollectedOnceAndRefreshedWhenShown) {
    Shop s;
    s.menu->ShowShop(ShopTab::Rubies);
    s.loop.Step();
    EXPECT_EQ(s.shop->_title->GetText(), "Shop");
    // Taken after the first showing, so the comparison at the end reveals a second collection,
    // which would add the same texts again.
    const std::size_t collected = s.shop->LocalizedTexts().size();
    EXPECT_GE(collected, 1u);
    s.menu->HideMenu();
    // The texts change while the shop is hidden, and no step follows ShowShop before the title is
    // read, so the showing itself has to refresh it.
    I18N::SetI18N({{"SHOP_TITLE", "Laden"}, {"SHOP_TAB_RUBIES", "Rubine"}});
    s.menu->ShowShop(ShopTab::Rubies);
    EXPECT_EQ(s.shop->_title->GetText(), "Laden");
    EXPECT_EQ(s.shop->LocalizedTexts().size(), collected);
}

TEST(ShopScreen, TheSpinnerBlocksASecondPressWhileARequestRuns) {
    Shop s;
    std::vector<ShopItem> items{s.Item(ShopTab::Rubies, ShopCurrency::Ruby, "$1", 1)};
    items[0].onClick = [&] {
        s.calls.push_back("exchange");
        // The spinner goes up inside the handler, before the second tap is sent. Its blocker then
        // takes that tap, and the row does not need a guard of its own.
        LoadingUI::ShowSpinner(true); // the request runs
    };
    s.menu->SetShopItems(items, nullptr);
    s.menu->ShowShop(ShopTab::Rubies);
    s.loop.Step(2);
    Host::GameObject* row = s.Rows()[0]->GetGameObject();
    for (int i = 0; i < 2; ++i) {
        s.loop.Tap(s.layer.ScreenCenter(*row));
        s.loop.Step();
    }
    EXPECT_EQ(s.calls, (std::vector<std::string>{"exchange"}));
    LoadingUI::ShowSpinner(false);
    // The same row answers again once the spinner is hidden, which makes the second call.
    s.loop.Tap(s.layer.ScreenCenter(*row));
    s.loop.Step();
    EXPECT_EQ(s.calls.size(), 2u);
}

TEST(GameSettings, ValuesSetFromCodeAreNotReported) {
    MenuFixture f;
    std::vector<float> volumes;
    std::vector<bool> animations;
    f.menu->SetSlider(GameSettingsUI::SliderID::MainVolume, 0.4f, [&](float v) { volumes.push_back(v); });
    f.menu->SetTextAnimation(true, [&](bool on) { animations.push_back(on); });
    f.menu->ShowGameSettings();
    f.loop.Step();
    auto* slider = f.menu->_gameSettings->_content->FindChild("RowMainVolume/SliderMainVolume")->GetComponent<Host::UI::Slider>();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.4f);
    // Sets the same volume again, then the same and a different toggle state. None of these may
    // reach the callbacks, or a value loaded by the game would come back as if the user had
    // changed it.
    f.menu->SetSlider(GameSettingsUI::SliderID::MainVolume, 0.4f, [&](float v) { volumes.push_back(v); });
    f.menu->SetTextAnimation(true, [&](bool on) { animations.push_back(on); });
    f.menu->SetTextAnimation(false, [&](bool on) { animations.push_back(on); });
    EXPECT_TRUE(volumes.empty());
    EXPECT_TRUE(animations.empty());
    slider->SetValue(0.7f); // the user drags
    // The toggle was last set to false, so this is a real change and is reported once.
    f.menu->_gameSettings->_textAnimation->SetIsOn(true);
    EXPECT_EQ(volumes, (std::vector<float>{0.7f}));
    EXPECT_EQ(animations, (std::vector<bool>{true}));
    // Both places show the value; the hidden one reports nothing.
    auto* embedded = f.menu->_generalSettings->_gameSettings;
    EXPECT_FALSE(embedded->_textAnimation->IsOn() != false);
    embedded->_textAnimation->SetIsOn(true);
    EXPECT_EQ(animations.size(), 1u) << "an inactive screen reports nothing";
}

TEST(ProfileScreen, ButtonsByNameAndTheCopiedNotice) {
    MenuFixture f;
    f.menu->SetUserId("U-1234");
    f.menu->SetUserButton(UserSettingsUI::ButtonID::ChangeName, f.Call("name"));
    f.menu->SetUserButton(UserSettingsUI::ButtonID::Language, nullptr);
    f.menu->ShowUserSettings();
    f.loop.Step();
    UserSettingsUI* user = f.menu->_userSettings;
    EXPECT_EQ(user->_userID->GetText(), "UserID: U-1234");
    EXPECT_EQ(f.menu->_generalSettings->_userID->GetText(), "UserID: U-1234");
    EXPECT_FALSE(user->_content->FindChild("BtnLanguage")->ActiveSelf());
    f.loop.Tap(f.layer.ScreenCenter(*user->_content->FindChild("BtnChangeName")));
    f.loop.Step();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"name"}));

    // Emptied first, so the text found afterwards must come from the tap. What is copied is the
    // bare id, without the "UserID: " shown on the label.
    Host::Clipboard::Reset();
    f.loop.Tap(f.layer.ScreenCenter(*user->_userID->GetGameObject()));
    f.loop.Step();
    EXPECT_EQ(Host::Clipboard::GetText(), "U-1234");
    auto alpha = [&] { return user->_popup->GetComponent<Host::UI::Graphic>()->GetColor().a; };
    EXPECT_TRUE(user->_popup->ActiveSelf());
    f.Seconds(0.4);
    EXPECT_FLOAT_EQ(alpha(), 1) << "opaque for the first half second";
    // The notice lasts 1.5 s: opaque for 0.5 s, then fading over the last second. At 0.9 s, 0.4 s
    // of the fade is over, so alpha is about 0.6. The tolerance leaves room for the size of a loop
    // step.
    f.Seconds(0.5);
    EXPECT_NEAR(alpha(), 0.6f, 0.11f);
    user->OnProfile(); // again within 1.5 s: back to full
    EXPECT_FLOAT_EQ(alpha(), 1);
    // Counted from the second press, 1.6 s is just past the full 1.5 s, so the notice is hidden
    // and no time remains.
    f.Seconds(1.6);
    EXPECT_FALSE(user->_popup->ActiveSelf());
    EXPECT_FLOAT_EQ(user->NoticeRemaining(), 0);

    Host::LogCapture log;
    // Buttons are found by name here too, so after the rename SetButton logs a warning and carries
    // on.
    user->_content->FindChild("BtnLanguage")->SetName("Other");
    user->SetButton(UserSettingsUI::ButtonID::Language, f.Call("lang"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "Button BtnLanguage not found"));
    Host::Clipboard::Reset();
}
