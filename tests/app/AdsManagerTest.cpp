// The ads manager on scripted ad services and the test loop.
#include <gtest/gtest.h>

#include "app/AdsManager.h"
#include "host/core/TestLoop.h"
#include "host/services/CrashReporter.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Player::Tellcore {
namespace {

using Event = Host::Offerwall::PlacementEvent;
using State = Host::RewardedVideo::CompletionState;

// Drives an ads manager through fake offerwall, interstitial and rewarded-video services and a
// loop stepped by hand, checking callbacks, load requests and the "ad" crash metadata. The world
// puts its fakes into process-wide platform slots, so it has to exist before Make is called, and
// the most recently built world is the one that receives calls. A test makes the manager, raises
// service events on the fakes and then steps the loop. Results of Show reach the counters only
// through such a step, while the offerwall calls back inside the call or event that causes it.
struct AdsWorld {
    Host::TestLoop loop{0.25f};
    std::shared_ptr<Host::FakeOfferwall> offerwall = std::make_shared<Host::FakeOfferwall>();
    std::shared_ptr<Host::FakeInterstitialNetwork> network = std::make_shared<Host::FakeInterstitialNetwork>();
    std::shared_ptr<Host::FakeRewardedVideo> video = std::make_shared<Host::FakeRewardedVideo>();
    std::shared_ptr<Host::FakeCrashReporter> reporter = std::make_shared<Host::FakeCrashReporter>();
    // The third value is the unit behind Interstitial, the fourth the one behind
    // SegmentedInterstitial and the fifth the video's game id. Tests look ads up by these
    // literals, so a change here has to be repeated there.
    AdsManager::Settings settings{"wall-key", "net-app", "unit-n", "unit-s", "game-1"};
    int successes = 0, failures = 0;

    AdsWorld() {
        Host::Offerwall::SetPlatform(offerwall);
        Host::InterstitialNetwork::SetPlatform(network);
        Host::RewardedVideo::SetPlatform(video);
        Host::CrashReporter::SetPlatform(reporter);
    }
    // The platform slots outlive the world. If they were not emptied, code running after this test
    // would still reach its fakes and their counts.
    ~AdsWorld() {
        Host::Offerwall::SetPlatform(nullptr);
        Host::InterstitialNetwork::SetPlatform(nullptr);
        Host::RewardedVideo::SetPlatform(nullptr);
        Host::CrashReporter::SetPlatform(nullptr);
    }
    // The settings are read at the call, so a test can change them first, as the keyless world
    // below does by assigning an empty set.
    std::unique_ptr<AdsManager> Make() { return std::make_unique<AdsManager>("user-7", settings); }
    // The callbacks hold a pointer to this world and add to its counters, so the world has to be
    // alive when the loop delivers them. The counters are never reset here; a test that shows
    // several ads in one world resets them itself.
    void Show(AdsManager& ads, AdKind kind) {
        ads.Show(kind, [this] { ++successes; }, [this] { ++failures; });
    }
    // "(unset)" tells metadata that was never written from metadata cleared to an empty text after
    // an ad.
    std::string Ad() const { return reporter->GetUserMetadata("ad").value_or("(unset)"); }
    // Rewarded video initialised and its first ad loaded.
    void LoadVideo() {
        // The manager asks for the video one frame after its construction, so the listener is used
        // only after this step.
        loop.Step();
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(video->Target());
        // Completed initialisation makes the manager request its first load, and the loaded event
        // then makes the video ready. Tests that count loads must therefore include this one.
        video->Target()->OnInitializationComplete();
        video->Target()->OnAdLoaded("rewardedVideo");
    }
};

TEST(AdsManager, ConstructionStartsEachServiceThatHasItsKey) {
    AdsWorld world;
    auto ads = world.Make();
    EXPECT_EQ(world.network->CountFor("unit-s"), 1);
    EXPECT_EQ(world.network->CountFor("unit-n"), 1);
    EXPECT_EQ(world.network->created[0]->unitId, "unit-s") << "the segmented unit first";
    EXPECT_EQ(world.network->created[0]->loads, 1);
    EXPECT_EQ(world.video->initializations, 0) << "one frame late";
    world.loop.Step();
    EXPECT_EQ(world.video->initializations, 1);
    EXPECT_EQ(world.video->gameId, "game-1");
    EXPECT_FALSE(world.video->testMode);
    world.video->Target()->OnInitializationComplete();
    EXPECT_EQ(world.video->loads, std::vector<std::string>{"rewardedVideo"});
    EXPECT_TRUE(world.offerwall->userId.empty()) << "set when the offerwall connects";
    world.offerwall->Connect();
    EXPECT_EQ(world.offerwall->userId, "user-7");

    // Building a second world replaces the first one's fakes in the platform slots, so the manager
    // made below talks only to the fakes of this world.
    AdsWorld off;
    off.settings = {};
    // Support is switched on so that the zero initialisations below come from the missing key, not
    // from an unsupported platform.
    off.video->supported = true;
    auto none = off.Make();
    // Without this step the zero would prove nothing, since a manager with a key has not
    // initialised the video before the first frame either.
    off.loop.Step();
    EXPECT_TRUE(off.network->created.empty());
    EXPECT_EQ(off.video->initializations, 0);
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial, AdKind::None})
        EXPECT_FALSE(none->IsReady(kind));
    int failed = 0;
    none->ShowOfferwall(nullptr, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "no key: the offerwall fails at once";
}

TEST(AdsManager, KindThatIsNotReadyFailsAtTheEndOfTheFrame) {
    AdsWorld world;
    auto ads = world.Make();
    // The video has been asked to initialise by now, but no service has reported an ad, so every
    // kind in the list is still not ready.
    world.loop.Step();
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial, AdKind::None}) {
        // One manager and one world serve all four passes. Without the reset the second pass would
        // see 2 failures where it expects 1.
        world.successes = world.failures = 0;
        world.Show(*ads, kind);
        EXPECT_EQ(world.failures, 0) << "never synchronously";
        world.loop.Step();
        EXPECT_EQ(world.failures, 1);
        EXPECT_EQ(world.successes, 0);
        // Empty rather than "(unset)": the metadata has been written although no ad was shown.
        EXPECT_EQ(world.Ad(), "");
    }
}

TEST(AdsManager, ReadinessAndPriority) {
    AdsWorld world;
    auto ads = world.Make();
    world.loop.Step();
    EXPECT_EQ(ads->GetFirstReadyKind(), AdKind::None);
    world.network->Last("unit-s")->Loaded();
    EXPECT_TRUE(ads->IsReady(AdKind::SegmentedInterstitial));
    EXPECT_EQ(ads->GetFirstReadyKind(), AdKind::None) << "the segmented unit is never picked";
    world.network->Last("unit-n")->Loaded();
    EXPECT_EQ(ads->GetFirstReadyKind(), AdKind::Interstitial);
    // The normal interstitial stays ready from here on, so the last check shows that the video
    // outranks it, not merely that it is the only choice.
    world.video->Target()->OnInitializationComplete();
    world.video->Target()->OnAdLoaded("rewardedVideo");
    EXPECT_EQ(ads->GetFirstReadyKind(), AdKind::RewardedVideo);
}

TEST(AdsManager, SecondShowReplacesTheCallbacksOfTheFirst) {
    AdsWorld world;
    auto ads = world.Make();
    world.LoadVideo();
    int first = 0;
    // Both callbacks raise the same counter, so a call to either one would be noticed.
    ads->Show(AdKind::RewardedVideo, [&] { ++first; }, [&] { ++first; });
    EXPECT_EQ(world.Ad(), "ua");
    world.Show(*ads, AdKind::Interstitial);  // not ready: fails, and the first show's callbacks are gone
    // The second show replaced the first pair of callbacks, and its failure has already claimed
    // the new pair. The video's completion therefore has nobody to tell, and the step below
    // delivers the failure alone.
    world.video->Target()->OnShowComplete("rewardedVideo", State::Completed);
    world.loop.Step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(world.failures, 1);
    EXPECT_EQ(world.successes, 0) << "the video's result found no callbacks";
}

TEST(AdsManager, RewardedVideoResults) {
    // Each case feeds one ending to the listener. The load count includes the first load made by
    // LoadVideo: a completed or skipped video gives 1 + 1 = 2, a failed show stays at 1.
    struct Case {
        const char* name;
        std::function<void(Host::RewardedVideo::Listener&)> outcome;
        int successes, failures;
        std::size_t loads;  // loads asked for in all
    } cases[] = {
        {"completed", [](auto& l) { l.OnShowStart("rewardedVideo"), l.OnShowComplete("rewardedVideo", State::Completed); }, 1, 0, 2},
        {"skipped", [](auto& l) { l.OnShowStart("rewardedVideo"), l.OnShowComplete("rewardedVideo", State::Skipped); }, 0, 1, 2},
        {"show failed", [](auto& l) { l.OnShowFailure("rewardedVideo"); }, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case starts the counters and the recorded loads from zero.
        AdsWorld world;
        auto ads = world.Make();
        world.LoadVideo();
        ASSERT_TRUE(ads->IsReady(AdKind::RewardedVideo));
        world.Show(*ads, AdKind::RewardedVideo);
        EXPECT_EQ(world.video->shows, std::vector<std::string>{"rewardedVideo"});
        // Showing uses the ad up at once, before the service has reported anything about the show.
        EXPECT_FALSE(ads->IsReady(AdKind::RewardedVideo));
        c.outcome(*world.video->Target());
        EXPECT_EQ(world.successes + world.failures, 0) << "results wait for the end of the frame";
        EXPECT_EQ(world.video->loads.size(), c.loads) << "the reload starts at once, and never after a failure";
        // The metadata is cleared by the event itself, one step earlier than the callbacks run.
        EXPECT_EQ(world.Ad(), "");
        world.loop.Step();
        EXPECT_EQ(world.successes, c.successes);
        EXPECT_EQ(world.failures, c.failures);
        EXPECT_FALSE(ads->IsReady(AdKind::RewardedVideo)) << "until the service reports the new ad";
    }
}

TEST(AdsManager, InterstitialPaidThenClosedSucceedsOnceAndReloadsTwice) {
    AdsWorld world;
    auto ads = world.Make();
    // The ad is held here because Last moves on to each newer ad of the unit, and the events below
    // concern the one on screen.
    auto shown = world.network->Last("unit-n");
    shown->Loaded();
    world.Show(*ads, AdKind::Interstitial);
    EXPECT_EQ(world.Ad(), "am");
    EXPECT_EQ(shown->shows, 1);
    // Payment claims the success callback and starts a reload while the ad is still showing.
    shown->Paid();
    auto firstReload = world.network->Last("unit-n");
    EXPECT_NE(firstReload, shown);
    EXPECT_FALSE(shown->destroyed) << "still on screen";
    // The close destroys the shown ad and loads again, which replaces the first reload before it
    // was ever used. That makes 1 original + 2 reloads = 3 ads for the unit.
    shown->Closed();
    EXPECT_TRUE(shown->destroyed);
    auto secondReload = world.network->Last("unit-n");
    EXPECT_EQ(world.network->CountFor("unit-n"), 3);
    EXPECT_TRUE(firstReload->destroyed) << "a replaced ad is destroyed";
    EXPECT_EQ(secondReload->loads, 1);
    world.loop.Step();
    EXPECT_EQ(world.successes, 1);
    EXPECT_EQ(world.failures, 0) << "the close found no callbacks";

    // Events of the replaced ads change nothing any more.
    firstReload->raiseAfterDestroy = shown->raiseAfterDestroy = true;
    firstReload->FailedToLoad();
    shown->Paid();
    firstReload->Loaded();
    // 700 s is longer than the 600 s retry delay, so a retry set off by the stale failure above
    // would show up as a fourth ad.
    world.loop.StepSeconds(700);
    EXPECT_EQ(world.network->CountFor("unit-n"), 3) << "no retry replaced the working ad";
    EXPECT_EQ(world.successes, 1);
    secondReload->Loaded();
    EXPECT_TRUE(ads->IsReady(AdKind::Interstitial));
}

TEST(AdsManager, InterstitialClosedWithoutPaymentOrFailingToShowFails) {
    // The two endings agree in the callback they run but differ in the clean-up: a close destroys
    // the ad and loads another, a failed show does neither.
    for (bool closed : {true, false}) {
        AdsWorld world;
        auto ads = world.Make();
        auto ad = world.network->Last("unit-s");
        ad->Loaded();
        world.Show(*ads, AdKind::SegmentedInterstitial);
        EXPECT_EQ(world.Ad(), "ams");
        if (closed) ad->Closed();
        else ad->FailedToShow();
        world.loop.Step();
        EXPECT_EQ(world.failures, 1);
        EXPECT_EQ(world.successes, 0);
        EXPECT_EQ(world.network->CountFor("unit-s"), closed ? 2 : 1) << "no reload after a failed show";
        EXPECT_EQ(ad->destroyed, closed);
    }
}

TEST(AdsManager, FailingInterstitialLoadsRetryEvery600Seconds) {
    AdsWorld world;
    auto ads = world.Make();
    // Pass number n begins with n ads created. After the failure 599 s add none, and 2 s more (601
    // in all) cross the limit and add one. Three passes show that each failure starts a new wait,
    // not just the first.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        auto ad = world.network->Last("unit-n");
        ad->Loaded();
        ad->loaded = false;  // a network may report loaded before failing; the slot follows the failure
        ad->FailedToLoad();
        EXPECT_TRUE(ad->destroyed);
        EXPECT_FALSE(ads->IsReady(AdKind::Interstitial));
        world.loop.StepSeconds(599);
        EXPECT_EQ(world.network->CountFor("unit-n"), attempt) << "the slot stays empty for 600 s";
        world.loop.StepSeconds(2);
        EXPECT_EQ(world.network->CountFor("unit-n"), attempt + 1);
    }
    world.network->Last("unit-n")->Loaded();
    EXPECT_TRUE(ads->IsReady(AdKind::Interstitial));
    EXPECT_EQ(world.network->CountFor("unit-s"), 1) << "the other unit is untouched";
}

TEST(AdsManager, OfferwallPlacements) {
    AdsWorld world;
    auto ads = world.Make();
    int closed = 0, failed = 0;
    ads->ShowOfferwall([&] { ++closed; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "not connected: failed before ShowOfferwall returns";
    EXPECT_TRUE(world.offerwall->requested.empty());

    world.offerwall->Connect();
    ads->ShowOfferwall([&] { ++closed; }, [&] { ++failed; });
    EXPECT_EQ(world.Ad(), "tjw");
    EXPECT_EQ(world.offerwall->requested, std::vector<std::string>{"OfferWall"});
    // The last argument says whether the placement has content. With false nothing is shown, and
    // the sum below remains at the 1 failure from before the connection.
    world.offerwall->Raise("OfferWall", Event::RequestSucceeded, false);
    EXPECT_EQ(closed + failed, 1) << "no content calls neither";
    world.offerwall->Raise("OfferWall", Event::RequestSucceeded, true);
    EXPECT_EQ(world.offerwall->shown, std::vector<std::string>{"OfferWall"});
    world.offerwall->Raise("OfferWall", Event::RewardRequest);
    EXPECT_EQ(world.offerwall->completedActions, std::vector<std::string>{"OfferWall"});
    world.offerwall->Raise("OfferWall", Event::ContentDismissed);
    world.offerwall->Raise("OfferWall", Event::ContentDismissed);
    EXPECT_EQ(closed, 1) << "called once, then cleared";
    EXPECT_EQ(world.Ad(), "");

    ads->ShowOfferwall([&] { ++closed; }, [&] { ++failed; });
    world.offerwall->Raise("OfferWall", Event::RequestFailed);
    // One failure from the unconnected call plus this one. The dismissed offerwall in between
    // added none.
    EXPECT_EQ(failed, 2);

    // The rewarded-video placement of the offerwall ends in the pending show.
    world.offerwall->Raise("rewardedVideo", Event::RequestSucceeded, false);
    world.loop.Step();
    // None is never ready, so this show claims its callbacks for a failure at the end of the
    // frame. The completed video raised next comes before that frame ends and still finds nothing
    // to call.
    world.Show(*ads, AdKind::None);
    world.offerwall->Raise("rewardedVideo", Event::VideoCompleted);
    world.loop.Step();
    EXPECT_EQ(world.successes, 0) << "the not-ready failure took the callbacks first";
    EXPECT_EQ(world.failures, 1);

    world.offerwall->currencyHandler(Host::Offerwall::CurrencyEvent::SpendResponse);
    world.offerwall->currencyHandler(Host::Offerwall::CurrencyEvent::Earned);
    // Two currency events were raised and one alert came, so the spend response passes without an
    // alert.
    EXPECT_EQ(world.offerwall->earnedAlerts, 1);
}

TEST(AdsManager, EventsAfterTheManagerIsGoneDoNothing) {
    AdsWorld world;
    auto ads = world.Make();
    // The listener exists only after the first frame, and the events below need it.
    world.loop.Step();
    auto listener = world.video->Target();
    auto ad = world.network->Last("unit-n");
    ads.reset();
    EXPECT_TRUE(ad->destroyed);
    // Makes the fake raise events even though it is destroyed, so the manager's own protection
    // against late events is what gets tested.
    ad->raiseAfterDestroy = true;
    listener->OnInitializationComplete();
    ad->FailedToLoad();
    world.offerwall->Raise("OfferWall", Event::ContentDismissed);
    world.loop.StepSeconds(700);
    // Completed initialisation normally requests a load and a failed load a retry after 600 s.
    // Neither happens once the manager is gone.
    EXPECT_EQ(world.video->loads.size(), 0u);
    EXPECT_EQ(world.network->CountFor("unit-n"), 1);
}

} // namespace
} // namespace Quillora::Player::Tellcore
