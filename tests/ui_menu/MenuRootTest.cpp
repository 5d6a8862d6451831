/*
 * Drives the whole menu through MenuFixture and checks which screen is up, where the back key
 * leads, and how main menu buttons, header counters, countdowns and the video button react. The
 * menu tests each build a fixture of their own, call the menu, step the loop where input or time
 * matters, and then read the widgets' fields directly. Screen state lives in f.menu, so the order
 * of Show, Hide and key calls within a test is part of what it checks. Two tests do without the
 * fixture: one resizes a bare rectangle, the other passes links to a static function.
 */
#include <gtest/gtest.h>

#include <limits>

#include "host/core/Log.h"
#include "host/system/OpenUrl.h"
#include "ui/menu/MenuParts.h"
#include "ui_menu/MenuFixture.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

using Button = MainMenuUI::ButtonID;

TEST(MenuRoot, ScreenSwitchesTagTheCrashReportAndDecideWhetherAMenuIsOpen) {
    MenuFixture f;
    struct Case {
        const char* tag;
        std::function<void(MenuUI*)> show;
        bool open;
        bool returns;
    } cases[] = {
        {"mm", [](MenuUI* m) { m->ShowMainMenu(); }, true, false},
        {"sh", [](MenuUI* m) { m->ShowShop(ShopTab::Tickets); }, true, false},
        {"us", [](MenuUI* m) { m->ShowUserSettings(); }, true, true},
        {"gs", [](MenuUI* m) { m->ShowGameSettings(); }, true, true},
        {"gns", [](MenuUI* m) { m->ShowGeneralSettings(); }, true, true},
        {"ss", [](MenuUI* m) { m->ShowSeasonSelection(true); }, true, false},
        {"ss", [](MenuUI* m) { m->ShowSeasonSelection(false); }, false, false},
    };
    for (const auto& c : cases) {
        // Every case starts from a closed menu. Without this the shop case would follow the main
        // menu and returnToMainMenu would be true, as the next test shows. The tags are cleared
        // after the call because hiding records a tag of its own.
        f.menu->HideMenu();
        f.tags.clear();
        c.show(f.menu);
        // Comparing the whole vector also fails a screen that tags twice or passes through another
        // screen on its way.
        EXPECT_EQ(f.tags, (std::vector<std::string>{c.tag})) << c.tag;
        // The last case is why IsOpen is checked apart from the child count: a season selection
        // shown with false is up and has the fade behind it, yet does not count as an open menu.
        EXPECT_EQ(f.menu->IsOpen(), c.open) << c.tag;
        EXPECT_EQ(f.menu->returnToMainMenu, c.returns) << c.tag;
        EXPECT_EQ(MenuParts::ActiveChildCount(f.menu->_menuRoot), 1) << "one screen up: " << c.tag;
        EXPECT_TRUE(f.menu->_fade->ActiveSelf());
    }
    f.tags.clear();
    f.menu->HideMenu();
    EXPECT_EQ(f.tags, (std::vector<std::string>{""}));
    EXPECT_FALSE(f.menu->_fade->ActiveSelf());
    EXPECT_EQ(MenuParts::ActiveChildCount(f.menu->_menuRoot), 0);
}

TEST(MenuRoot, SubScreensOfTheMainMenuReturnToIt) {
    MenuFixture f;
    f.menu->ShowMainMenu();
    // The same call from a closed menu leaves returnToMainMenu false; here the main menu was up
    // when the shop replaced it.
    f.menu->ShowShop(ShopTab::Rubies);
    EXPECT_TRUE(f.menu->returnToMainMenu);
    f.menu->ShowShop(ShopTab::Exchange); // already open: only the tab changes
    // By now the shop is the screen that is up, so working the flag out afresh on this second call
    // would lose the way back.
    EXPECT_TRUE(f.menu->returnToMainMenu);
    EXPECT_EQ(f.menu->_shop->CurrentTab(), ShopTab::Exchange);
    f.menu->ShowMainMenu();
    f.menu->ShowSeasonSelection(true);
    EXPECT_TRUE(f.menu->_seasonSelection->_backBtn->IsActive()) << "opened from the main menu";
    EXPECT_TRUE(f.menu->returnToMainMenu);
    f.menu->HideMenu();
    f.menu->ShowSeasonSelection(false);
    EXPECT_FALSE(f.menu->_seasonSelection->_backBtn->IsActive());
    EXPECT_FALSE(f.menu->_seasonSelection->_closeBtn->IsActive());
}

TEST(MenuRoot, TheBackKeyClosesAModalThenReturnsThenClosesThenOffersToLeave) {
    MenuFixture f;
    std::vector<std::string> events;
    f.menu->onMenuOpened = [&] { events.push_back("opened"); };
    f.menu->onMenuClosed = [&] { events.push_back("closed"); };
    // The key is only queued by PressKey; the step lets the menu read it. One call is one press,
    // so each call may undo one level at most.
    auto back = [&] {
        f.loop.PressKey(Host::Key::Escape);
        f.loop.Step();
    };
    f.menu->ShowUserSettings();
    bool answered = false;
    // The callback shows that the back key answers the modal instead of just removing it, so a
    // caller waiting for the answer still gets one.
    f.menu->_modal->ShowNotEnoughRuby(std::nullopt, [&](bool) { answered = true; });
    back(); // 1: the modal only
    EXPECT_TRUE(answered);
    EXPECT_TRUE(f.menu->_userSettings->GetGameObject()->ActiveSelf());
    back(); // 2: back to the main menu
    EXPECT_TRUE(f.menu->_mainMenu->IsVisible());
    back(); // 3: closes the menu
    EXPECT_FALSE(f.menu->IsOpen());
    // The first "opened" comes from ShowUserSettings and the second from the return to the main
    // menu, so the callback also runs on a change of screen while the menu is open. The modal adds
    // no event.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "opened", "closed"}));
    back(); // 4: without onExitConfirmed nothing is offered
    EXPECT_FALSE(f.menu->_modal->HasModals());

    int exits = 0;
    f.menu->onExitConfirmed = [&] { ++exits; };
    // With the menu closed, backHandler is asked before the exit question. True uses the key up;
    // false lets it go on to the question.
    f.menu->backHandler = [] { return true; };
    back();
    EXPECT_FALSE(f.menu->_modal->HasModals()) << "the handler took the key";
    f.menu->backHandler = [] { return false; };
    back();
    ASSERT_TRUE(f.menu->_modal->_confirm->IsShown());
    EXPECT_EQ(f.menu->_modal->_confirm->_message->GetText(), "Leave the app?");
    back(); // the back key refuses
    EXPECT_EQ(exits, 0);
    // The refusal closed the question, so another press has to raise it again. OnOK then runs
    // twice to show that one question can confirm the exit only once.
    back();
    f.menu->_modal->_confirm->OnOK();
    f.menu->_modal->_confirm->OnOK();
    EXPECT_EQ(exits, 1);

    // A non-closeable season selection is not an open menu: the back key leaves it up.
    f.menu->onExitConfirmed = nullptr;
    // With onExitConfirmed cleared the press has no question to raise, so only its effect on the
    // screen remains to be seen.
    f.menu->ShowSeasonSelection(false);
    back();
    EXPECT_TRUE(f.menu->_seasonSelection->GetGameObject()->ActiveSelf());
    // A hidden menu root does not read the key.
    f.menu->ShowMainMenu();
    // Hiding the root is not the same as HideMenu: the main menu stays the current screen and is
    // there again once the root is visible.
    f.menu->SetVisible(false);
    back();
    f.menu->SetVisible(true);
    EXPECT_TRUE(f.menu->_mainMenu->IsVisible());
}

TEST(MenuRoot, MainMenuButtonsAreFoundByNameWithTheirBadges) {
    MenuFixture f;
    f.menu->ShowMainMenu();
    Host::GameObject* content = f.menu->_mainMenu->_content;
    Host::GameObject* shop = content->FindChild("BtnShop");
    f.menu->SetMainMenuButton(Button::Shop, f.Call("shop"), true);
    EXPECT_TRUE(shop->ActiveSelf());
    EXPECT_TRUE(shop->FindChild("Badge")->ActiveSelf());
    f.loop.Tap(f.layer.ScreenCenter(*shop));
    f.loop.Step();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"shop"}));
    // A null action hides the button and the badge flag passed with it is not applied. To turn a
    // badge off, pass false together with an action, as the next call does.
    f.menu->SetMainMenuButton(Button::Shop, nullptr, false);
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_TRUE(shop->FindChild("Badge")->ActiveSelf()) << "a null action leaves the badge as it was";
    f.menu->SetMainMenuButton(Button::Shop, f.Call("shop again"), false);
    EXPECT_FALSE(shop->FindChild("Badge")->ActiveSelf());

    Host::LogCapture log;
    // The earlier calls found the button, so the warning after the rename shows that the name is
    // looked up on each call, not just the first time.
    shop->SetName("Renamed");
    f.menu->SetMainMenuButton(Button::Shop, f.Call("x"), false);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "Button BtnShop not found"));
}

TEST(MenuRoot, HeaderCountersOutsideTheShop) {
    MenuFixture f;
    ShopHeaderUI* header = f.menu->_shopHeader;
    EXPECT_FALSE(header->GetGameObject()->ActiveSelf());
    // Outside the shop the header object itself is off, so the call has to turn on both the header
    // and its ticket part, and must leave the ruby part off.
    f.menu->ShowTicketCounter(true);
    EXPECT_TRUE(header->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(header->_ticketRect->ActiveSelf());
    EXPECT_FALSE(header->_rubyRect->ActiveSelf());
    f.menu->ShowTicketCounter(false);
    EXPECT_FALSE(header->GetGameObject()->ActiveSelf());
    f.menu->ShowShop(ShopTab::Exchange);
    f.loop.Step(); // the shop's first start applies the tab
    EXPECT_TRUE(header->_rubyRect->ActiveSelf());
    EXPECT_TRUE(header->_ticketRect->ActiveSelf());
    f.menu->SetRubies(1200);
    EXPECT_EQ(header->_ruby->GetText(), "1200");
}

TEST(Countdown, ShowsTotalHoursAndHidesAtTheEnd) {
    MenuFixture f;
    f.menu->ShowShop(ShopTab::Tickets);
    f.loop.Step();
    CountdownLabelUI* counter = f.menu->_shopHeader->_counter;
    int finished = 0;
    counter->onFinished = [&] { ++finished; };
    struct Case {
        std::int64_t seconds;
        bool shown;
        const char* text;
    } cases[] = {
        {0, false, ""},
        {-5, false, ""},
        {1, true, "00:00:01"},
        {3599, true, "00:59:59"},
        {90000, true, "25:00:00"},
        {std::numeric_limits<std::int32_t>::max(), true, "596523:14:07"},
        {std::numeric_limits<std::int64_t>::max(), true, "596523:14:07"},
        {std::numeric_limits<std::int64_t>::min(), false, ""},
    };
    // Hours are not wrapped into days: 90000 s is 25 * 3600, "25:00:00". The largest 32-bit value
    // is 596523 * 3600 + 14 * 60 + 7, and the largest 64-bit value prints the same text, so longer
    // times are capped there. Each Timer call replaces the running countdown without finishing it.
    for (const auto& c : cases) {
        counter->Timer(c.seconds);
        EXPECT_EQ(counter->_text->IsActive(), c.shown) << c.seconds;
        if (c.shown) {
            EXPECT_EQ(counter->_text->GetText(), c.text) << c.seconds;
        }
        EXPECT_EQ(finished, 0) << "a countdown of 0 or less finishes nothing: " << c.seconds;
    }
    counter->Timer(2);
    f.Seconds(1.0);
    EXPECT_EQ(counter->_text->GetText(), "00:00:01");
    // Three seconds have now passed on a two-second timer. The label hides and onFinished runs
    // once; the further wait below must not run it again.
    f.Seconds(2.0);
    EXPECT_FALSE(counter->_text->IsActive());
    EXPECT_EQ(finished, 1);
    f.Seconds(2.0);
    EXPECT_EQ(finished, 1);
}

TEST(Countdown, StopsWhileHiddenAndResumesFromTheEndTime) {
    MenuFixture f;
    f.menu->ShowShop(ShopTab::Tickets);
    f.loop.Step();
    CountdownLabelUI* counter = f.menu->_shopHeader->_counter;
    counter->Timer(100);
    f.menu->HideMenu();
    f.Seconds(30);
    f.menu->ShowShop(ShopTab::Tickets);
    // 100 s less the 30 s spent hidden leaves 70 s, "00:01:10". No step comes between ShowShop and
    // this read, so showing the shop has to refresh the label itself.
    EXPECT_EQ(counter->_text->GetText(), "00:01:10");
    EXPECT_EQ(counter->RemainingSeconds(), 70);
}

TEST(VideoButton, OnlyAFinishedTimerLetsThePressThrough) {
    MenuFixture f;
    VideoAdsBtnUI* video = f.menu->_videoBtn;
    f.menu->EnableVideoButton(f.Call("video"));
    f.menu->SetVideoTimer(0);
    EXPECT_TRUE(video->_on->ActiveSelf());
    EXPECT_FALSE(video->_off->ActiveSelf());
    video->OnPressed();
    f.menu->SetVideoTimer(2);
    EXPECT_FALSE(video->_on->ActiveSelf());
    EXPECT_TRUE(video->_off->ActiveSelf());
    video->OnPressed(); // still waiting
    f.Seconds(3);
    EXPECT_TRUE(video->_on->ActiveSelf());
    EXPECT_TRUE(video->_off->ActiveSelf()) << "the end of the countdown leaves _off as it was";
    video->OnPressed();
    // Two calls for three presses: the one at timer 0 and the one after the countdown. The press
    // during the wait is dropped, not kept for later.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"video", "video"}));
}

TEST(RectTransformSize, TheSizeChangesAroundThePivot) {
    Host::TestLoop loop;
    auto* parent = Host::UI::RectTransform::Create("Parent");
    parent->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
    auto* rt = Host::UI::RectTransform::Create("Rect", parent);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {10, 20}, {100, 50});
    // The width grows by 40 around pivot x 0.25, so 10 goes to one side and 30 to the other. The
    // height shrinks by 20 at pivot y 1, all of it at the opposite edge. The anchored position
    // therefore stays at (10, 20).
    RectTransformSize::SetSize(*rt, {140, 30});
    rt->ForceUpdateRectTransforms();
    EXPECT_FLOAT_EQ(RectTransformSize::GetSize(*rt).x, 140);
    EXPECT_FLOAT_EQ(RectTransformSize::GetSize(*rt).y, 30);
    EXPECT_FLOAT_EQ(rt->GetAnchoredPosition().x, 10);
    EXPECT_FLOAT_EQ(rt->GetAnchoredPosition().y, 20);
    parent->GetGameObject()->Destroy();
}

TEST(MenuRoot, LinksFromTheServerOpenOnlyAsWebAddresses) {
    // The recorder collects the addresses instead of starting a browser. It is set through static
    // calls and outlives the test unless Reset is called at the end.
    Host::OpenUrl::UseRecorder();
    Host::LogCapture log;
    EXPECT_TRUE(MenuUI::OpenLink("https://social.example/quillora"));
    EXPECT_FALSE(MenuUI::OpenLink("javascript:alert(1)"));
    EXPECT_FALSE(MenuUI::OpenLink("file:///home/user/.config"));
    EXPECT_FALSE(MenuUI::OpenLink("storyapp://open?id=1"));
    EXPECT_EQ(Host::OpenUrl::Opened(), (std::vector<std::string>{"https://social.example/quillora"}));
    // One warning for each of the three refused links, none for the accepted one.
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 3u);
    Host::OpenUrl::Reset();
}
