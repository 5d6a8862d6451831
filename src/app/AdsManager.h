#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "host/core/Alive.h"
#include "host/core/Routine.h"
#include "host/services/InterstitialAds.h"
#include "host/services/Offerwall.h"
#include "host/services/RewardedVideo.h"

namespace Quillora::Player::Tellcore {

enum class AdKind : int { None = 0, RewardedVideo = 1, Interstitial = 2, SegmentedInterstitial = 3 };

// Puts the offerwall, the interstitial network (a normal and a segmented unit) and the rewarded-
// video service behind one small interface: which kinds are ready, show one with a success and a
// failure callback (called at the end of a frame, never inside a service's own event), reload
// after use, open the offerwall. Grants nothing itself. Main thread only.
class AdsManager {
public:
    using Callback = std::function<void()>;

    static constexpr const char* RewardedVideoPlacement = "rewardedVideo";
    static constexpr const char* OfferwallPlacement = "OfferWall";
    static constexpr double RetrySeconds = 600;
    // The "ad" crash metadata of the ad on screen.
    static constexpr const char* RewardedVideoCode = "ua";
    static constexpr const char* InterstitialCode = "am";
    static constexpr const char* SegmentedInterstitialCode = "ams";
    static constexpr const char* OfferwallCode = "tjw";

    // The kinds GetFirstReadyKind tries, in order (the segmented interstitial is not among them).
    static constexpr std::array<AdKind, 2> adPriority{AdKind::RewardedVideo, AdKind::Interstitial};

    // The services' keys and ids; an empty one switches that service or unit off.
    struct Settings {
        std::string offerwallSdkKey;
        std::string interstitialAppId;
        std::string interstitialUnit;
        std::string segmentedInterstitialUnit;
        std::string rewardedVideoGameId;
        static Settings FromServiceSettings();
    };

    explicit AdsManager(const std::string& userId);
    AdsManager(const std::string& userId, Settings settings);
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    bool IsReady(AdKind kind) const;
    AdKind GetFirstReadyKind() const;
    // At most one of the two runs, at the end of a frame; a later Show replaces pending callbacks.
    void Show(AdKind kind, Callback onSuccess, Callback onFailure);
    void ShowOfferwall(Callback onClosed, Callback onFailed);
    // Delivers the result of the pending Show at the end of the current frame.
    void OnVideoResult(bool success);

private:
    class RewardedListener;
    struct Slot {
        std::shared_ptr<Host::InterstitialAd> ad;
        // A replaced ad that is on screen: only its close still counts, then it is destroyed.
        std::shared_ptr<Host::InterstitialAd> retired;
        bool showing = false;
    };

    void InitOfferwall(const std::string& userId);
    void OnPlacementEvent(const std::string& placement, Host::Offerwall::PlacementEvent event, bool available);
    void PrepareInterstitial(bool segmented);
    void OnInterstitialEvent(bool segmented, const Host::InterstitialAd* ad, int event);
    Host::Routine TryAgain(bool segmented);
    Host::Routine ExecuteNextFrame();
    Slot& SlotOf(bool segmented) { return segmented ? segmentedSlot : normalSlot; }
    const Slot& SlotOf(bool segmented) const { return segmented ? segmentedSlot : normalSlot; }

    // Rewarded-video events.
    void OnRewardedInitialized();
    void OnRewardedLoaded();
    void OnRewardedShowStart();
    void OnRewardedShowComplete(Host::RewardedVideo::CompletionState state);
    void OnRewardedShowFailure();

    Callback offerwallClosed, offerwallFailed;
    Callback onSuccess, onFailure;
    bool offerwallEnabled = false, interstitialsEnabled = false, rewardedVideoEnabled = false;
    bool rewardedVideoLoaded = false;
    Slot normalSlot, segmentedSlot;

    Settings settings;
    std::shared_ptr<Host::Offerwall> offerwall;
    std::shared_ptr<Host::InterstitialNetwork> interstitials;
    std::shared_ptr<Host::RewardedVideo> rewardedVideo;
    std::shared_ptr<RewardedListener> listener;
    Host::Alive alive;
};

} // namespace Quillora::Player::Tellcore
