// The menu controller's own rules: house-ad banners, the review prompt and app links.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "ui/menu/controller/BannerCache.h"
#include "ui/menu/controller/MenuController.h"

namespace Quillora::Player::UI {

namespace {

// A banner without a placement list is eligible nowhere, not everywhere.
bool IsFor(const AdBanner& banner, AdPlacement placement) {
    return banner.placements &&
           std::find(banner.placements->begin(), banner.placements->end(), placement) != banner.placements->end();
}

// Weights come from the server: a negative one counts as none.
std::int64_t WeightOf(const AdBanner& banner) { return std::max<std::int64_t>(banner.weight, 0); }

// A uniform whole number in 1..total; totals past the 32-bit draw take two draws (62 bits).
std::int64_t Draw(Host::Random& random, std::int64_t total) {
    constexpr int Max = std::numeric_limits<std::int32_t>::max();
    // The upper bound of Range is exclusive, hence the + 1. The strict comparison keeps that sum
    // within int: the largest total taken here is 2,147,483,646.
    if (total < Max) return random.Range(1, static_cast<int>(total) + 1);
    const std::uint64_t high = static_cast<std::uint64_t>(random.Range(0, Max));
    const std::uint64_t low = static_cast<std::uint64_t>(random.Range(0, Max));
    // Each draw fills 31 bits, so shifting the first by 31 leaves room for the second without
    // overlap. The remainder lies in 0..total-1 and the + 1 moves it to 1..total.
    return static_cast<std::int64_t>(((high << 31) ^ low) % static_cast<std::uint64_t>(total)) + 1;
}

} // namespace

// The result points into banners and is valid only as long as that vector is unchanged.
const AdBanner* MenuController::PickBanner(const std::vector<AdBanner>& banners, AdPlacement placement,
                                           Host::Random& random) {
    std::int64_t total = 0;
    for (const AdBanner& banner : banners)
        if (IsFor(banner, placement)) total += WeightOf(banner);
    // With nothing to weigh there is nothing to draw among.
    if (total < 1) return nullptr;
    const std::int64_t r = Draw(random, total);
    std::int64_t running = 0;
    for (const AdBanner& banner : banners) {
        if (!IsFor(banner, placement)) continue;
        // Each banner owns a stretch of the range as long as its weight. With weights 3, 0 and 2,
        // draws 1 to 3 pick the first and 4 to 5 the third. A weight of 0 adds nothing to the sum,
        // so it is never picked.
        running += WeightOf(banner);
        if (running >= r) return &banner;
    }
    return nullptr;
}

void MenuController::ShowAd(AdPlacement placement, std::function<void(bool)> onDone) {
    // Holds onDone by reference, so it serves only the early exits before onDone is moved into the
    // load callback.
    auto done = [&onDone](bool clicked) {
        if (onDone) onDone(clicked);
    };
    if (!menu || menu->RubyCounterShown() || menu->TicketCounterShown() || !houseAds) return done(false);
    const AdBanner* picked = PickBanner(*houseAds, placement, *random);
    if (!picked) return done(false);
    // Copied because houseAds may be replaced while the image loads or the banner is on screen.
    AdBanner banner = *picked;
    // Created at the first banner and kept, so a later change of bannerFolder has no effect. A
    // provider set beforehand is used as it is.
    if (!bannerCache) {
        std::string folder = bannerFolder.empty()
                                 ? ResourceProvider::JoinPath(Host::Storage::TemporaryCachePath(), BannerCache::FolderName)
                                 : bannerFolder;
        bannerCache = std::make_shared<BannerCache>(folder);
    }
    // Must come before the load: a cached image can answer before loadTexture returns, and a
    // spinner shown afterwards would stay up.
    menu->ShowSpinner(true);
    auto token = alive.Token();
    loadTexture(banner.image.value_or(""),
                [this, token, banner, placement, onDone = std::move(onDone)](Host::TexturePtr texture) mutable {
                    if (!token) return;
                    menu->ShowSpinner(false);
                    if (!texture) {
                        if (onDone) onDone(false);
                        return;
                    }
                    menu->ShowAd(std::move(texture), [this, token, banner, placement,
                                                      onDone = std::move(onDone)](bool clicked) {
                        if (!token) return;
                        const std::string name = PlacementName(placement);
                        // Both metrics are sent when the view answers, not when the banner
                        // appears. A click sends the shown metric and then the clicked one; a
                        // dismissal sends only the first.
                        if (analytics) analytics->TrackMetric(AdMetric, {banner.package, AdShownValue, name});
                        if (clicked) {
                            if (analytics) analytics->TrackMetric(AdMetric, {banner.package, AdClickedValue, name});
                            Open(banner.url.value_or(""));
                        }
                        if (onDone) onDone(clicked);
                    });
                },
                bannerCache);
}

void MenuController::ShowReview(std::function<void(int)> onReview) {
    auto answer = [&onReview](int stars) {
        if (onReview) onReview(stars);
    };
    if (!settings) {
        Host::Log::Error(NoSettingsError);
        return answer(0);
    }
    const std::int32_t now = Now();
    const std::int64_t gap = std::int64_t{now} - settings->LastAskedForReviewTime();
    // Moved on every call, not only when the prompt appears, so the gap is measured between calls.
    // Calls on days 0, 5 and 10 give gaps of 5 days and no prompt on the last two.
    settings->LastAskedForReviewTime() = now;
    // Has to precede the test below, so that a perfect review more than 63 days after the previous
    // call no longer blocks the prompt.
    if (gap > PerfectReviewSeconds) settings->UserReviewedAsPerfect() = false;
    ChangeSettings();
    if (gap < ReviewGapSeconds || settings->UserReviewedAsPerfect() || !menu) return answer(0);
    menu->ShowReview([this, token = alive.Token(), onReview = std::move(onReview)](int score) {
        if (!token) return;
        auto reply = [&onReview](int stars) {
            if (onReview) onReview(stars);
        };
        if (score > 0 && analytics) analytics->TrackReview(score);
        // A score of 5 or more is remembered, opens the store page and replies at once. Scores 1
        // to 4 get a thank-you message and reply when it is confirmed, and 0 means dismissed.
        if (score >= 5) {
            if (settings) settings->UserReviewedAsPerfect() = true;
            ChangeSettings();
            if (socialLinks) Open(socialLinks->storeUrl.value_or(""));
            reply(score);
        } else if (score >= 1) {
            ShowMessage("", Text(ReviewThanksKey), [onReview, score] {
                if (onReview) onReview(score);
            });
        } else {
            reply(0);
        }
    });
}

void MenuController::OpenApp(const std::string& appUrl, const std::string& fallbackUrl) {
    if (appUrl.empty()) {
        Open(fallbackUrl);
        return;
    }
    if (openAppRunning) return;
    // Set before the start, because a refused link ends the routine without waiting; setting it
    // afterwards could leave it true and block later links.
    openAppRunning = true;
    openAppTask = Host::Routines::Start(nullptr, AsyncOpenApp(appUrl, fallbackUrl));
}

// Takes the addresses by value, as the routine outlives the caller's strings across the wait.
Host::Routine MenuController::AsyncOpenApp(std::string appUrl, std::string fallbackUrl) {
    auto token = alive.Token();
    // A link the system refuses cannot send the app away: the web page opens at once.
    const bool opened = openUrl && openUrl(appUrl);
    if (opened) {
        // Cuts the wait to whole milliseconds: 1.2345 becomes 1.234.
        const double wait = std::trunc(static_cast<double>(openAppWaitSeconds) * 1000) / 1000;
        co_await Host::WaitSeconds(wait);
        // Leaves before touching any member, since the controller may have gone during the wait.
        if (!token) co_return;
    }
    // A paused app at this point means the link led away from it, so the web page is not opened as
    // well.
    if (!opened || !appPaused) Open(fallbackUrl);
    openAppRunning = false;
    openAppTask = {};
}

} // namespace Quillora::Player::UI
