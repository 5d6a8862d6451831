/*
 * Exercises how the menu controller picks and shows house banners, asks for a review and opens app
 * links. The picker is called directly, while the other tests drive a controller whose view,
 * tracker, clock, URL opener and texture loader are replaced. A test plays the user by calling the
 * callback the view has stored, then checks the answers, tracked events and opened addresses.
 */
#include <gtest/gtest.h>

#include "host/core/TestLoop.h"
#include "host/render/Texture.h"
#include "ui_menu_controller/MenuFakes.h"

namespace Quillora::Testing {
namespace {

using Player::UI::AdBanner;
using Player::UI::AdPlacement;
using Player::UI::MenuController;
using Player::UI::SocialLinks;

AdBanner Banner(const std::string& package, int weight, std::vector<AdPlacement> placements) {
    AdBanner b;
    b.package = package;
    b.url = "https://ads.example/" + package;
    b.image = "https://ads.example/" + package + ".png";
    b.weight = weight;
    b.placements = std::move(placements);
    return b;
}

TEST(BannerPick, WeightsShareTheDraws) {
    Host::Random random(11);
    std::vector<AdBanner> banners = {Banner("other", 100, {AdPlacement::Launch}), Banner("one", 1, {AdPlacement::Menu}),
                                     Banner("three", 3, {AdPlacement::Menu, AdPlacement::Back})};
    int three = 0;
    // Only weights 1 and 3 compete, so "three" should win 3 / 4 = 0.75 of the draws, about 3000 of
    // 4000. The weight of 100 belongs to another placement and must not enter the sum. The
    // tolerance of 0.03 is more than four standard deviations.
    for (int i = 0; i < 4000; ++i) {
        const AdBanner* b = MenuController::PickBanner(banners, AdPlacement::Menu, random);
        ASSERT_TRUE(b);
        ASSERT_NE(*b->package, "other");
        three += *b->package == "three";
    }
    EXPECT_NEAR(three / 4000.0, 0.75, 0.03);
    EXPECT_EQ(*MenuController::PickBanner(banners, AdPlacement::Back, random)->package, "three");
}

TEST(BannerPick, NegativeAndZeroWeightsAreNeverChosen) {
    Host::Random random(3);
    // Packages are named by index, so "1" is the second weight. In {-5, 2} the negative weight
    // must stay out of the sum, which would otherwise be -3. The two largest ints add up to
    // 4294967294, too much for a 32-bit int.
    struct Case {
        std::vector<int> weights;
        const char* only; // the one banner that may be chosen, null for none
    } cases[] = {{{0}, nullptr}, {{-5, 0}, nullptr}, {{-5, 2}, "1"}, {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0}, nullptr}};
    for (const Case& c : cases) {
        std::vector<AdBanner> banners;
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            banners.push_back(Banner(std::to_string(i), c.weights[i], {AdPlacement::Start}));
        // Repeated draws give a wrong choice many chances to show up.
        for (int draw = 0; draw < 50; ++draw) {
            const AdBanner* b = MenuController::PickBanner(banners, AdPlacement::Start, random);
            // Three weights mark the row with the huge values, where null stands for "either of
            // the first two" and not for "none".
            if (!c.only && c.weights.size() == 3) {
                ASSERT_TRUE(b); // two huge weights: a 64-bit sum, either may win
                EXPECT_NE(*b->package, "2");
            } else if (!c.only) {
                EXPECT_FALSE(b);
            } else {
                ASSERT_TRUE(b);
                EXPECT_EQ(*b->package, c.only);
            }
        }
    }
}

struct HouseAdsTest : ::testing::Test {
    Host::TestLoop loop{0.1f};
    FakeMenuView view;
    RecordingTracker tracker;
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    // The controller takes the addresses of the tracker and the view, so it is declared after them
    // and destroyed before them.
    MenuController menu{&tracker, &view};
    std::vector<std::string> opened;
    std::int64_t now = 1'000'000'000;
    bool textureLoads = true;
    std::vector<std::string> loads;

    void SetUp() override {
        menu.settings = settings;
        menu.clock = [this] { return now; };
        menu.onSettingsChanged = [](Player::UI::MenuSettings&) {};
        menu.openUrl = [this](std::string_view url) {
            // Refused addresses are recorded too, so the list shows attempts and not just
            // successes.
            opened.emplace_back(url);
            return url.starts_with("https://");
        };
        menu.loadTexture = [this](const std::string& name, MenuController::TextureLoaded done, auto provider) {
            // The loader answers inside the call, so ShowAd has already reached the dialog or
            // given up when it returns.
            loads.push_back(name);
            EXPECT_TRUE(provider);
            // A null texture plays the failed load.
            done(textureLoads ? Host::Texture::Create(1, 1, Host::TextureFormat::RGBA32, false) : nullptr);
        };
        menu.bannerFolder = "/nonexistent/adbanners";
    }
};

TEST_F(HouseAdsTest, AClickedBannerReportsShownThenClickedAndOpensItsPage) {
    menu.houseAds = std::vector<AdBanner>{Banner("pkg.a", 1, {AdPlacement::Menu})};
    std::optional<bool> result;
    menu.ShowAd(AdPlacement::Menu, [&](bool clicked) { result = clicked; });
    EXPECT_EQ(loads, std::vector<std::string>{"https://ads.example/pkg.a.png"});
    EXPECT_EQ(view.spinnerOn, 1);
    EXPECT_EQ(view.spinnerOff, 1);
    // The ad's callback is set only when the ad is shown, so the test must stop here otherwise.
    ASSERT_EQ(view.modal, "ad");
    view.onAd(true);
    EXPECT_EQ(result, true);
    // Order counts: the display is reported before the jump, each with the placement as its last
    // value.
    EXPECT_EQ(tracker.events, (std::vector<std::string>{"ad: pkg.a disp menu", "ad: pkg.a jump menu"}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://ads.example/pkg.a"});
}

TEST_F(HouseAdsTest, NothingIsShownWhenBlockedMissingOrUnloadable) {
    std::vector<std::optional<bool>> results;
    auto record = [&](bool clicked) { results.push_back(clicked); };
    menu.ShowAd(AdPlacement::Menu, record); // no list
    menu.houseAds = std::vector<AdBanner>{Banner("pkg.a", 1, {AdPlacement::Menu})};
    view.rubyCounter = true; // a priced choice is on screen
    menu.ShowAd(AdPlacement::Menu, record);
    view.rubyCounter = false;
    menu.ShowAd(AdPlacement::Slot, record); // none for the placement
    textureLoads = false;
    menu.ShowAd(AdPlacement::Menu, record);
    // Each of the four calls answers false at once, so a caller waiting for the ad can go on.
    EXPECT_EQ(results, (std::vector<std::optional<bool>>(4, false)));
    // Only the last call gets as far as loading an image; the other three stop before the spinner.
    // It is turned off again although the load failed.
    EXPECT_EQ(view.spinnerOn, 1);
    EXPECT_EQ(view.spinnerOff, 1);
    EXPECT_TRUE(view.modal.empty());
    EXPECT_TRUE(tracker.events.empty());
}

TEST_F(HouseAdsTest, TheReviewIsAskedAfterSevenDaysAndNotFor63DaysAfterFiveStars) {
    std::vector<int> answers;
    auto record = [&](int stars) { answers.push_back(stars); };
    // Seven days are 7 * 86400 = 604800 seconds, so this is one second too early.
    settings->lastAsked = static_cast<std::int32_t>(now - 604799);
    menu.ShowReview(record);
    EXPECT_TRUE(view.modal.empty());
    EXPECT_EQ(settings->lastAsked, now); // moved on every call
    // The early call moved the stored time to now, so the full seven days must pass again. Exactly
    // 604800 seconds are enough.
    now += 604800;
    menu.ShowReview(record);
    ASSERT_EQ(view.modal, "review");
    SocialLinks links;
    links.storeUrl = "https://store.example/app";
    // The links are set while the dialog is open, so the store address has to be read when the
    // answer comes.
    menu.socialLinks = links;
    view.onStars(5);
    EXPECT_TRUE(settings->perfect);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app"});
    view.modal.clear();
    now += 5443200; // exactly 63 days: still not asked
    menu.ShowReview(record);
    EXPECT_TRUE(view.modal.empty());
    // The refused call restarted the wait as well, so 63 days and one second are counted from
    // there. Unlike the seven days, this limit must be exceeded.
    now += 5443201;
    menu.ShowReview(record);
    EXPECT_EQ(view.modal, "review");
    // Asking again clears the flag before any new answer is given.
    EXPECT_FALSE(settings->perfect);
    view.onStars(3);
    EXPECT_EQ(view.modal, "message");
    // The zeros come from the two calls that came too early. The 3 is still missing because it is
    // passed on only after the thank-you message is confirmed.
    EXPECT_EQ(answers, (std::vector<int>{0, 5, 0}));
    view.onOk();
    EXPECT_EQ(answers, (std::vector<int>{0, 5, 0, 3}));
    EXPECT_EQ(tracker.events, (std::vector<std::string>{"review 5", "review 3"}));

    // Without settings there is no stored time to check, and the answer is 0.
    menu.settings.reset();
    menu.ShowReview(record);
    EXPECT_EQ(answers.back(), 0);
}

TEST_F(HouseAdsTest, AnAppLinkSuppressesTheWebPageWhenTheAppGoesToTheBackground) {
    menu.openAppWaitSeconds = 0.5f;
    menu.OpenApp("https://app.example/open", "https://web.example/page");
    menu.OpenApp("https://app.example/second", "https://web.example/second"); // waits: ignored
    EXPECT_EQ(opened, std::vector<std::string>{"https://app.example/open"});
    // The pause falls within the half-second wait, so the web page stays closed when the wait runs
    // out.
    menu.appPaused = true;
    loop.StepSeconds(1);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(menu.openAppRunning);

    menu.appPaused = false;
    menu.OpenApp("https://app.example/open", "https://web.example/page");
    // After 0.2 of 0.5 seconds only the two app links have been opened; the further second below
    // ends the wait and brings the web page.
    loop.StepSeconds(0.2);
    EXPECT_EQ(opened.size(), 2u);
    loop.StepSeconds(1);
    EXPECT_EQ(opened.back(), "https://web.example/page");

    // With no app link there is nothing to wait for, so the web page opens within the call.
    menu.OpenApp("", "https://web.example/only");
    EXPECT_EQ(opened.back(), "https://web.example/only");
}

} // namespace
} // namespace Quillora::Testing
