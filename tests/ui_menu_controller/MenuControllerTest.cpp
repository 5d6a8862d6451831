/*
 * Drives the menu controller through a fake view: tests press the buttons it has bound, answer its
 * dialogs and check what it showed, tracked, opened or wrote to the settings. Constructing the
 * controller already binds the buttons, and the hooks are plain members set afterwards, so a hook
 * can change between two presses. Callbacks of the view run inside the call, so results can be
 * checked on the next line.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "ui/I18N.h"
#include "ui_menu_controller/MenuFakes.h"

namespace Quillora::Testing {
namespace {

using Player::UI::AdBanner;
using Player::UI::AdPlacement;
using Player::UI::MenuController;
using Player::UI::PlayerStatus;
using Player::UI::SocialLinks;
using B = MenuView::Button;

struct MenuControllerTest : ::testing::Test {
    Host::TestLoop loop;
    FakeMenuView view;
    RecordingTracker tracker;
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    MenuController menu{&tracker, &view};
    std::vector<std::string> opened;
    std::int64_t now = 1'000'000'000;
    int settingsChanges = 0;

    void SetUp() override {
        // The first text has two placeholders so that a test can see what becomes of one that gets
        // no value.
        Player::UI::I18N::SetI18N({{"POINT_GET_COMPLETE", "You got {0} points {1}"},
                                   {"MS_NOT_ENOUGH_POINT", "Not enough points"},
                                   {"NETWORK_DEFAULT_ERROR", "Network error"},
                                   {"REVIEW_THANK_YOU_MESSAGE", "Thanks"},
                                   {"BUY_KEY", "Buy more"}});
        menu.settings = settings;
        menu.clock = [this] { return now; };
        menu.onSettingsChanged = [this](Player::UI::MenuSettings&) { ++settingsChanges; };
        menu.openUrl = [this](std::string_view url) {
            opened.emplace_back(url);
            return url.starts_with("https://") || url.starts_with("http://");
        };
    }
    // The texts are set outside the fixture's own members and would otherwise carry over into
    // later tests.
    void TearDown() override { Player::UI::I18N::Reset(); }

    static PlayerStatus Status(int points, int rubies = 0, int tickets = 0) {
        PlayerStatus s;
        s.points = points, s.rubies = rubies, s.tickets = tickets;
        return s;
    }
};

TEST_F(MenuControllerTest, SeasonCountDecidesTheSettingsAndProfileButtons) {
    EXPECT_FALSE(view.Shown(B::Seasons));
    EXPECT_TRUE(view.Shown(B::Profile));
    view.Press(B::Settings);
    EXPECT_EQ(view.calls.back(), "game settings");

    // The fake would now report two seasons whatever it is given, so the false result below is due
    // to the null list alone.
    view.seasonCount = 2;
    menu.SetSeasons(nullptr);
    EXPECT_FALSE(menu.hasSeveralSeasons); // no list
    static const int marker = 0;
    // Only a pointer that is not null is needed; the number of seasons comes from the fake's
    // seasonCount.
    auto* list = reinterpret_cast<const std::vector<Player::UI::SeasonInfo>*>(&marker); // never read by the fake
    menu.SetSeasons(list);
    EXPECT_TRUE(view.Shown(B::Seasons));
    EXPECT_FALSE(view.Shown(B::Profile));
    view.Press(B::Settings);
    EXPECT_EQ(view.calls.back(), "general settings");
    // The fake counts every binding, so an equal count afterwards shows that the button was left
    // alone.
    int binds = view.buttons[B::Restart].binds;
    menu.SetSeasons(list); // the same answer: no rebuild
    EXPECT_EQ(view.buttons[B::Restart].binds, binds);
    // A single season counts as no choice, so the Profile button takes the place of the Seasons
    // button again.
    view.seasonCount = 1;
    menu.SetSeasons(list);
    EXPECT_FALSE(view.Shown(B::Seasons));
    EXPECT_TRUE(view.Shown(B::Profile));
}

TEST_F(MenuControllerTest, TheMinigameBadgeClearsOnTheFirstPress) {
    EXPECT_FALSE(view.Shown(B::Minigame));
    int presses = 0;
    menu.SetMinigames(3, [&] { ++presses; });
    EXPECT_TRUE(view.buttons[B::Minigame].badge);
    // The first press both runs the action and binds the button again without its badge.
    view.Press(B::Minigame);
    EXPECT_FALSE(view.buttons[B::Minigame].badge);
    EXPECT_EQ(menu.minigameBadge, 0);
    // Taken after the first press, so the second press must run the action without another
    // binding.
    int binds = view.buttons[B::Minigame].binds;
    view.Press(B::Minigame);
    EXPECT_EQ(view.buttons[B::Minigame].binds, binds);
    EXPECT_EQ(presses, 2);
}

TEST_F(MenuControllerTest, SocialButtonsNeedTheirWebLinkAndReportTheirValue) {
    for (B id : {B::Facebook, B::VKGroup, B::Twitter, B::Instagram}) EXPECT_FALSE(view.Shown(id));
    // This button needs no link to be shown, unlike the four above.
    EXPECT_TRUE(view.Shown(B::MoreStories));
    SocialLinks links;
    links.facebookUrl = "https://fb.example/page";
    links.facebookAppUrl = "fb://page/1";
    links.instagramUrl = "https://insta.example/p";
    // An empty link counts the same as a missing one: Twitter stays hidden just like VKGroup,
    // which is never set.
    links.twitterUrl = "";
    links.appListUrl = "https://stories.example/list";
    menu.SetSocialLinks(links);
    EXPECT_TRUE(view.Shown(B::Facebook));
    EXPECT_TRUE(view.Shown(B::Instagram));
    EXPECT_FALSE(view.Shown(B::Twitter));
    EXPECT_FALSE(view.Shown(B::VKGroup));
    view.Press(B::Instagram);
    view.Press(B::MoreStories);
    view.Press(B::Facebook); // the app link is refused: the web page opens at once
    // The events follow the order of the presses. The Instagram button reports "newsvk", so the
    // value cannot be told from the button's name.
    EXPECT_EQ(tracker.events, (std::vector<std::string>{"click: newsvk", "click: gl_url", "click: fb"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://insta.example/p", "https://stories.example/list",
                                                "fb://page/1", "https://fb.example/page"}));
    // A refused app link leaves no wait running, so the next one would not be ignored.
    EXPECT_FALSE(menu.openAppRunning);
}

TEST_F(MenuControllerTest, CheckRequiredAssetsReportsOnlyTheFirstShortage) {
    // Rubies and tickets are both short here, yet only the ruby dialog appears, as rubies are
    // checked first.
    menu.status = Status(0);
    EXPECT_FALSE(menu.CheckRequiredAssets(1, 1, 0, std::nullopt));
    EXPECT_EQ(view.modal, "no rubies");
    EXPECT_FALSE(view.modalMessage);
    view.onYes(true);
    EXPECT_EQ(view.calls.back(), "shop 0");

    // With 5 rubies for a price of 1 the check moves on to tickets, where 0 is less than 1.
    menu.status = Status(0, 5, 0);
    EXPECT_FALSE(menu.CheckRequiredAssets(1, 1, 0, "BUY_KEY"));
    EXPECT_EQ(view.modal, "no tickets");
    // The caller passes a text key, and the dialog receives the translated text.
    EXPECT_EQ(view.modalMessage, "Buy more");
    view.onYes(true);
    EXPECT_EQ(view.calls.back(), "shop 1");

    // Rubies and tickets cost nothing here, so only the 40 points against 50 can fail. Points have
    // no shop dialog, just a message.
    menu.status = Status(40, 5, 5);
    EXPECT_FALSE(menu.CheckRequiredAssets(0, 0, 50, "BUY_KEY"));
    EXPECT_EQ(view.modalText, "Not enough points");
    // Holding exactly the price is enough in all three.
    EXPECT_TRUE(menu.CheckRequiredAssets(5, 5, 40, std::nullopt));

    menu.status.reset(); // unknown funds buy nothing
    Host::LogCapture log;
    // Even a price of zero is refused while the status is unknown.
    EXPECT_FALSE(menu.CheckRequiredAssets(0, 0, 0, std::nullopt));
    EXPECT_EQ(view.modalText, "Network error");
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 1u);
}

TEST_F(MenuControllerTest, ShowShopWaitsForTheCatalogueThroughTheHook) {
    menu.ShowShop(MenuView::Tab::Tickets);
    EXPECT_EQ(view.calls.back(), "shop 1");
    std::function<void()> resume;
    // The hook keeps the continuation instead of running it, so the test decides when the
    // catalogue is ready.
    menu.SetShopItems(nullptr, [&](std::function<void()> k) { resume = std::move(k); });
    view.calls.clear();
    menu.ShowShop(MenuView::Tab::Rubies);
    EXPECT_TRUE(view.calls.empty());
    // The hook is still set when the continuation runs, so an error is shown in place of the shop.
    resume(); // still loading
    EXPECT_EQ(view.modalText, "Network error");
    menu.ShowShop(MenuView::Tab::Rubies);
    // An empty hook means that there is nothing left to wait for, so the kept continuation now
    // opens the shop.
    menu.SetShopItems(nullptr, {});
    resume();
    EXPECT_EQ(view.calls.back(), "shop 0");
}

TEST_F(MenuControllerTest, SetUserStatusShowsGainedPoints) {
    int done = 0;
    auto onDone = [&] { ++done; };
    menu.SetUserStatus(Status(10), onDone); // the first status shows no message
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view.points, 10);
    menu.SetUserStatus(Status(25), onDone);
    // The gain is 25 - 10 = 15 and fills {0}; {1} gets no value and stays as it is. The callback
    // waits until the message is confirmed.
    EXPECT_EQ(view.modalText, "You got 15 points {1}");
    EXPECT_EQ(done, 1);
    view.onOk();
    EXPECT_EQ(done, 2);
    view.modal.clear();
    // A loss of points shows no message, so the callback runs at once.
    menu.SetUserStatus(Status(10), onDone);
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(view.modal.empty());
    // A missing status clears the stored one but neither runs the callback nor touches the points
    // on screen.
    menu.SetUserStatus(std::nullopt, onDone);
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(menu.status);
    EXPECT_EQ(view.points, 10);
}

TEST_F(MenuControllerTest, TimersAreComputedWithoutWrapping) {
    PlayerStatus s = Status(0);
    s.nextTicketRefill = static_cast<std::int32_t>(now + 90);
    // The lowest 32-bit value minus now is -3147483648, below what 32 bits can hold. A wrapped
    // result would come out positive and look like a real wait.
    s.nextVideoAd = std::numeric_limits<std::int32_t>::min();
    menu.SetUserStatus(s, {});
    EXPECT_EQ(view.ticketTimer, 90);
    EXPECT_EQ(view.videoTimer, std::numeric_limits<std::int32_t>::min()); // clamped, not wrapped
    // 2^40 is above the 32-bit range and is held at its upper end.
    EXPECT_EQ(MenuController::Difference(std::int64_t{1} << 40, 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_GT(MenuController::UnixNow(), 1'600'000'000);
}

TEST_F(MenuControllerTest, HideMenuNotUserTellsTheProgramCloseFromTheUsers) {
    std::vector<bool> closes;
    // Hiding must work before any close handler is set.
    menu.HideMenuNotUser();
    EXPECT_EQ(view.calls.back(), "hide");
    menu.SetOnMenuClosed([&](bool byUser) { closes.push_back(byUser); });
    // The fake reports the close from within HideMenu, so the controller has to mark it as its own
    // before it calls the view.
    menu.HideMenuNotUser();
    view.onMenuClosed(); // the user closes it later
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));
    // An empty handler must also empty the view's callback, not leave a wrapper around nothing.
    menu.SetOnMenuClosed({});
    EXPECT_FALSE(view.onMenuClosed);
}

TEST_F(MenuControllerTest, SettingsScreensWriteBackIntoTheSettings) {
    view.Press(B::Settings);
    // The second half of the pair is the change callback, called here as if the user had moved the
    // slider.
    view.sliders[MenuView::Slider::MainVolume].second(0.25f);
    view.textAnimation(false);
    EXPECT_FLOAT_EQ(settings->engine.mainVolume, 0.25f);
    EXPECT_FALSE(settings->engine.textAnimation);
    // One notification for each of the two changes.
    EXPECT_EQ(settingsChanges, 2);

    // The starting text tells a callback that passed no language from one that never ran.
    std::optional<std::string> language = "unset";
    menu.onLanguageSelected = [&](std::optional<std::string> l) { language = std::move(l); };
    menu.status = Status(0);
    menu.status->userId = "u-1";
    view.Press(B::Profile);
    EXPECT_EQ(view.userId, "u-1");
    view.userButtons[MenuView::UserButton::Language]();
    view.onString(std::nullopt); // cancelled
    EXPECT_FALSE(language);

    menu.settings.reset();
    Host::LogCapture log;
    // Sliders bound by the earlier press are removed, so any entry found below would be new.
    view.sliders.clear();
    view.Press(B::Settings);
    EXPECT_TRUE(view.sliders.empty());
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, MenuController::NoSettingsError));
}

TEST_F(MenuControllerTest, DefaultCallbacksOnlyLog) {
    // The new controller binds its own actions to the same view, so the press below reaches it and
    // not the fixture's controller. It also shows that a null tracker is accepted.
    MenuController fresh(nullptr, &view);
    Host::LogCapture log;
    view.Press(B::Restart);
    // Restart asks for confirmation first, so its callback runs only after this answer.
    view.onYes(true);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "Not implemented"));
    fresh.ShowLoginBonus(2, 0, {});
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, MenuController::LoginTicketsError));
}

} // namespace
} // namespace Quillora::Testing
