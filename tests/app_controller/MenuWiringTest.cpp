// The menu's hooks of a run: settings written once a second after the last change, the house ad
// when the user closes the menu, and the shop's exchange offers.
#include "ControllerTestSupport.h"
#include "app/LocalUserSettings.h"

namespace Quillora::Testing {
namespace {

using MenuWiringTest = ControllerFixture;

// Each change restarts the wait. Ten changes 0.1 seconds apart span about a second, so a timer
// counted from the first change would write too early. After the last change 0.1 and 0.8 seconds
// pass with nothing written; 0.3 more make 1.2, and the file holds the last value, 0.05 times 10.
TEST_F(MenuWiringTest, ADraggedSliderWritesTheSettingsOnceASecondAfterTheLastChange) {
    Start();
    ASSERT_TRUE(PlayThrough());
    ASSERT_TRUE(menu->settings && menu->onSettings);
    // Reads the file anew on each call, so the checks see what was written and not the settings in
    // memory.
    auto stored = [] { return T::LocalUserSettings::Read(T::AppController::SettingsFile)->mainVolume; };
    const float before = stored();
    for (int i = 1; i <= 10; ++i) {
        menu->settings->mainVolume = 0.05f * static_cast<float>(i);
        menu->onSettings(*menu->settings);
        loop.StepSeconds(0.1);
        EXPECT_EQ(stored(), before) << i; // the drag goes on: nothing written yet
    }
    loop.StepSeconds(0.8);
    EXPECT_EQ(stored(), before);
    loop.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(stored(), 0.5f);
}

TEST_F(MenuWiringTest, ClosingTheMenuByHandShowsTheMenuAdBeforeTheStoryGoesOn) {
    Start();
    ASSERT_TRUE(PlayThrough());
    ASSERT_TRUE(menu->onClosed);
    menu->ads.clear();
    // Pausing first makes the resume visible in both cases. The fake menu finishes its ad inside
    // the call, so no frame is needed before the check.
    Player::Engine::SetPaused(true);
    menu->onClosed(false); // closed by the program: at once, no ad
    EXPECT_FALSE(Player::Engine::IsPaused());
    EXPECT_TRUE(menu->ads.empty());
    Player::Engine::SetPaused(true);
    menu->onClosed(true);
    EXPECT_EQ(menu->ads, (std::vector<T::AdPlacement>{T::AdPlacement::Menu}));
    EXPECT_FALSE(Player::Engine::IsPaused());
}

TEST_F(MenuWiringTest, TheShopListsTheExchangeOffersAndAnOfferGoesToTheServer) {
    Start();
    ASSERT_TRUE(PlayThrough());
    ASSERT_TRUE(menu->shop);
    ASSERT_FALSE(menu->shop->empty());
    EXPECT_FALSE(menu->shopRetry);
    for (const auto& item : *menu->shop) {
        EXPECT_EQ(item.tab, T::ShopTab::Exchange);
        EXPECT_FALSE(item.hotDeal);
        // The price text is an amount, a space and a currency label: "5 ruby" gives "ruby".
        auto space = item.priceText.find(' ');
        ASSERT_NE(space, std::string::npos) << item.priceText;
        std::string label = item.priceText.substr(space + 1);
        EXPECT_TRUE(label == "ruby" || label == "ticket" || label == "pt") << item.priceText;
    }
    texts->table["EXCHANGE_COMPLETE"] = "Done";
    texts->table["EXCHANGE_FAILED"] = "Failed";
    // Counted before the click, so the difference shows exactly one request. Either outcome of the
    // exchange is accepted, as long as its message appears and the spinner is gone.
    const std::int64_t calls = dev->CallsOf("060004");
    menu->shop->front().onClick();
    ASSERT_TRUE(Until([&] { return !menu->messages.empty(); }));
    EXPECT_EQ(dev->CallsOf("060004"), calls + 1);
    EXPECT_FALSE(loading->spinner);
    EXPECT_TRUE(menu->messages.back().text == "Done" || menu->messages.back().text == "Failed");
}

} // namespace
} // namespace Quillora::Testing
