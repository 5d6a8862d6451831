// The ad before each chapter of a run, and the two local notifications of the refill timer and
// the weekly reminder.
#include <algorithm>
#include <ctime>

#include "ControllerTestSupport.h"
#include "app/AdsManager.h"
#include "host/services/Notifications.h"
#include "host/services/ServiceSettings.h"

namespace Quillora::Testing {
namespace {

using ChapterAdsNotificationsTest = ControllerFixture;

// The house ads shown before chapters, in order.
std::vector<T::AdPlacement> ChapterAds(const FakeMenu& menu) {
    std::vector<T::AdPlacement> out;
    for (auto p : menu.ads)
        if (p == T::AdPlacement::Launch || p == T::AdPlacement::PlayStart) out.push_back(p);
    return out;
}

TEST_F(ChapterAdsNotificationsTest, TheFirstChapterOfARunShowsTheLaunchAdAndLaterOnesTheInterstitialOrPlayStart) {
    for (bool interstitial : {false, true}) {
        SCOPED_TRACE(interstitial ? "interstitial ready" : "no interstitial");
        app.reset();
        menu->ads.clear();
        std::filesystem::remove_all(Player::LocalDataStore::GetDataFolder());
        std::filesystem::remove_all(Host::Storage::PersistentDataPath());
        Host::ServiceSettings::Reset();
        if (interstitial) {
            Host::ServiceSettings::Set(Host::ServiceSettings::InterstitialAppId, "app");
            Host::ServiceSettings::Set(Host::ServiceSettings::InterstitialUnit, "unit");
            Host::ServiceSettings::Set(Host::ServiceSettings::SegmentedInterstitialUnit, "segmented");
        }
        Start();
        ASSERT_TRUE(PlayThrough());
        EXPECT_EQ(ChapterAds(*menu), std::vector<T::AdPlacement>{T::AdPlacement::Launch});
        if (interstitial) {
            ASSERT_TRUE(Until([&] { return app->Ads()->IsReady(T::AdKind::SegmentedInterstitial); }));
        }
        // A language change plays the chapter again in the same run: a later chapter.
        menu->onLanguage(std::string("Deutsch"));
        ASSERT_TRUE(PlayThrough("Deutsch"));
        std::vector<T::AdPlacement> expected{T::AdPlacement::Launch};
        if (!interstitial) expected.push_back(T::AdPlacement::PlayStart);
        EXPECT_EQ(ChapterAds(*menu), expected);
        // A new run starts with the launch ad again.
        app.reset();
        menu->ads.clear();
        Start();
        ASSERT_TRUE(PlayThrough("Deutsch"));
        EXPECT_EQ(ChapterAds(*menu), std::vector<T::AdPlacement>{T::AdPlacement::Launch});
    }
    Host::ServiceSettings::Reset();
}

TEST_F(ChapterAdsNotificationsTest, TheRefillAndReminderNotificationsCarryTheirTextsOnlyWhenBothAreTranslated) {
    auto fake = std::make_shared<Host::FakeNotifications>();
    Host::Notifications::SetPlatform(fake);
    for (const char* key : {"TICKET_REFILL_TITLE", "TICKET_REFILL_MESSAGE", "REMIND_USER_IN_A_WEEK_TITLE", "REMIND_USER_IN_A_WEEK"})
        dev->RemoveText(key);
    Start();
    ASSERT_TRUE(PlayThrough());
    // The login's reminder needs both texts; this server's table has neither.
    EXPECT_TRUE(fake->scheduled.empty());
    EXPECT_NE(std::find(fake->cancelled.begin(), fake->cancelled.end(), 10002), fake->cancelled.end());
    texts->table["TICKET_REFILL_TITLE"] = "Tickets are back";
    T::PlayerStatus status;
    status.freeTicketTime = app->UnixNow() + 250;
    app->UpdateRefillTimers(status);
    EXPECT_TRUE(fake->scheduled.empty()) << "one of the two texts is missing";
    texts->table["TICKET_REFILL_MESSAGE"] = "Come and read";
    texts->table["REMIND_USER_IN_A_WEEK_TITLE"] = "We miss you";
    texts->table["REMIND_USER_IN_A_WEEK"] = "A new week";
    const std::time_t now = std::time(nullptr);
    app->UpdateRefillTimers(status);
    app->ScheduleReminder();
    app->ScheduleReminder(); // each login moves the reminder; one stays
    ASSERT_EQ(fake->scheduled.size(), 2u);
    const auto& refill = fake->scheduled[0];
    EXPECT_EQ(refill.id, 10001);
    EXPECT_EQ(refill.text, "Tickets are back");
    EXPECT_EQ(refill.title, "Come and read");
    EXPECT_GE(refill.fireTime, now + 248);
    EXPECT_LE(refill.fireTime, now + 252);
    const auto& reminder = fake->scheduled[1];
    EXPECT_EQ(reminder.id, 10002);
    EXPECT_EQ(reminder.text, "We miss you");
    EXPECT_EQ(reminder.title, "A new week");
    EXPECT_GE(reminder.fireTime, now + 604800);
    EXPECT_LE(reminder.fireTime, now + 604802);
    // A status with no pending refill keeps the scheduled notification; a time already past
    // schedules nothing new.
    status.freeTicketTime = 0;
    app->UpdateRefillTimers(status);
    status.freeTicketTime = app->UnixNow() - 5;
    app->UpdateRefillTimers(status);
    ASSERT_EQ(fake->scheduled.size(), 2u);
    EXPECT_EQ(fake->scheduled[0].id, 10001);
    Host::Notifications::SetPlatform(nullptr);
}

} // namespace
} // namespace Quillora::Testing
