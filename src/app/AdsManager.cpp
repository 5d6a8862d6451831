/*
 * Runs three ad services and turns their differing events into one result for each Show. Show
 * stores two callbacks, and whichever event reports first passes through OnVideoResult, which
 * takes one, drops both and starts a routine that calls it at the end of the frame. Interstitials
 * live in two slots that are refilled after use, while the rewarded video has a single loaded
 * flag. The offerwall keeps its own pair of callbacks. Handlers and routines that can outlast the
 * manager check an alive token, or the listener's owner pointer, before they touch it.
 */
#include "app/AdsManager.h"

#include <utility>

#include "host/services/ServiceSettings.h"
#include "platform/CrashMetadata.h"
#include "platform/RoutineHost.h"

namespace Quillora::Player::Tellcore {
namespace {

// Passed as a plain int, because the header declares OnInterstitialEvent without knowing this
// enum.
enum InterstitialEvent { Paid, Closed, FailedToShow, Loaded, FailedToLoad };

// The callback is taken by value so that it lives in the coroutine's frame; a reference would
// dangle once OnVideoResult returns. An empty callback is allowed and does nothing.
Host::Routine CallAtEndOfFrame(AdsManager::Callback callback) {
    co_await Host::EndOfFrame();
    if (callback) callback();
}

} // namespace

// The rewarded-video service's listener; it outlives nothing: the manager unhooks it on destruction.
class AdsManager::RewardedListener : public Host::RewardedVideo::Listener {
public:
    explicit RewardedListener(AdsManager* owner) : owner(owner) {}
    // Set to null by the manager's destructor. The service is handed a shared pointer to this
    // listener and may still raise events later, so each forwarding method tests it first.
    AdsManager* owner;
    void OnInitializationComplete() override {
        if (owner) owner->OnRewardedInitialized();
    }
    // Nothing to undo: the loaded flag is still false, so the rewarded video simply never becomes
    // ready.
    void OnInitializationFailed() override {}
    void OnAdLoaded(const std::string&) override {
        if (owner) owner->OnRewardedLoaded();
    }
    void OnFailedToLoad(const std::string&) override {}
    void OnShowStart(const std::string&) override {
        if (owner) owner->OnRewardedShowStart();
    }
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, Host::RewardedVideo::CompletionState state) override {
        if (owner) owner->OnRewardedShowComplete(state);
    }
    void OnShowFailure(const std::string&) override {
        if (owner) owner->OnRewardedShowFailure();
    }
};

AdsManager::Settings AdsManager::Settings::FromServiceSettings() {
    using Host::ServiceSettings;
    Settings s;
    s.offerwallSdkKey = ServiceSettings::Get(ServiceSettings::OfferwallSdkKey);
    s.interstitialAppId = ServiceSettings::Get(ServiceSettings::InterstitialAppId);
    s.interstitialUnit = ServiceSettings::Get(ServiceSettings::InterstitialUnit);
    s.segmentedInterstitialUnit = ServiceSettings::Get(ServiceSettings::SegmentedInterstitialUnit);
    s.rewardedVideoGameId = ServiceSettings::Get(ServiceSettings::RewardedVideoGameId);
    return s;
}

AdsManager::AdsManager(const std::string& userId) : AdsManager(userId, Settings::FromServiceSettings()) {}

AdsManager::AdsManager(const std::string& userId, Settings s)
    : settings(std::move(s)),
      offerwall(Host::Offerwall::Platform()),
      interstitials(Host::InterstitialNetwork::Platform()),
      rewardedVideo(Host::RewardedVideo::Platform()),
      listener(std::make_shared<RewardedListener>(this)) {
    offerwallEnabled = !settings.offerwallSdkKey.empty();
    if (offerwallEnabled) InitOfferwall(userId);
    interstitialsEnabled = !settings.interstitialAppId.empty();
    if (interstitialsEnabled) {
        PrepareInterstitial(true);
        PrepareInterstitial(false);
    }
    rewardedVideoEnabled = !settings.rewardedVideoGameId.empty();
    if (rewardedVideoEnabled && rewardedVideo->IsSupported()) RoutineHost::Start(ExecuteNextFrame());
}

AdsManager::~AdsManager() {
    // Comes first, so a late rewarded-video event finds no owner instead of a half-destroyed
    // manager.
    listener->owner = nullptr;
    for (Slot* slot : {&normalSlot, &segmentedSlot}) {
        if (slot->ad) slot->ad->Destroy();
        if (slot->retired) slot->retired->Destroy();
    }
}

Host::Routine AdsManager::ExecuteNextFrame() {
    // The manager may be destroyed during the wait. The token is a local of the coroutine, so it
    // can be tested afterwards without touching this.
    Host::AliveToken token = alive.Token();
    co_await Host::NextFrame();
    if (!token) co_return;
    rewardedVideo->Initialize(settings.rewardedVideoGameId, false, listener);
}

// ---- readiness and showing ----

bool AdsManager::IsReady(AdKind kind) const {
    switch (kind) {
    case AdKind::RewardedVideo: return rewardedVideoEnabled && rewardedVideoLoaded;
    case AdKind::Interstitial:
    case AdKind::SegmentedInterstitial: {
        // The slot is empty after a failed load until the retry, and when its unit id is empty,
        // hence the null test.
        const Slot& slot = SlotOf(kind == AdKind::SegmentedInterstitial);
        return interstitialsEnabled && slot.ad && slot.ad->IsLoaded();
    }
    default: return false;
    }
}

AdKind AdsManager::GetFirstReadyKind() const {
    for (AdKind kind : adPriority)
        if (IsReady(kind)) return kind;
    return AdKind::None;
}

void AdsManager::Show(AdKind kind, Callback success, Callback failure) {
    // Stored before the readiness test so that a refusal takes the same path as a real result:
    // Show(None, a, b) runs b at the end of the frame, not inside this call.
    onSuccess = std::move(success);
    onFailure = std::move(failure);
    if (!IsReady(kind)) {
        OnVideoResult(false);
        return;
    }
    switch (kind) {
    case AdKind::RewardedVideo:
        CrashMetadata::SetAd(RewardedVideoCode);
        // Cleared before showing, so the kind is not ready again until the service reports another
        // load.
        rewardedVideoLoaded = false;
        rewardedVideo->Show(RewardedVideoPlacement, listener);
        break;
    case AdKind::Interstitial:
    case AdKind::SegmentedInterstitial: {
        bool segmented = kind == AdKind::SegmentedInterstitial;
        CrashMetadata::SetAd(segmented ? SegmentedInterstitialCode : InterstitialCode);
        Slot& slot = SlotOf(segmented);
        slot.showing = true;
        slot.ad->Show();
        break;
    }
    default: break;
    }
}

// The first result wins. If an interstitial raises Paid and then Closed, Paid takes the success
// callback and clears both, and the false from Closed finds nothing left to call.
void AdsManager::OnVideoResult(bool success) {
    CrashMetadata::SetAd("");
    Callback taken = success ? std::move(onSuccess) : std::move(onFailure);
    // A moved-from std::function has an unspecified state, so both are emptied explicitly.
    onSuccess = nullptr;
    onFailure = nullptr;
    RoutineHost::Start(CallAtEndOfFrame(std::move(taken)));
}

// ---- offerwall ----

void AdsManager::InitOfferwall(const std::string& userId) {
    if (offerwall->IsConnected()) {
        offerwall->SetUserId(userId);
    } else {
        // The handler is given to the offerwall itself, so a shared pointer captured in it could
        // keep the offerwall alive through its own handler.
        std::weak_ptr<Host::Offerwall> wall = offerwall;
        offerwall->OnConnectSuccess([wall, userId] {
            if (auto w = wall.lock()) w->SetUserId(userId);
        });
    }
    std::weak_ptr<Host::Offerwall> wall = offerwall;
    offerwall->OnCurrencyEvent([wall](Host::Offerwall::CurrencyEvent event) {
        if (event != Host::Offerwall::CurrencyEvent::Earned) return;
        if (auto w = wall.lock()) w->ShowDefaultEarnedCurrencyAlert();
    });
    Host::AliveToken token = alive.Token();
    offerwall->OnPlacementEvent([this, token](const std::string& placement, Host::Offerwall::PlacementEvent event, bool available) {
        if (token) OnPlacementEvent(placement, event, available);
    });
}

void AdsManager::OnPlacementEvent(const std::string& placement, Host::Offerwall::PlacementEvent event, bool available) {
    using Event = Host::Offerwall::PlacementEvent;
    const bool wall = placement == OfferwallPlacement;
    const bool video = placement == RewardedVideoPlacement;
    if (!wall && !video) return;
    switch (event) {
    case Event::RequestSucceeded:
        if (available) offerwall->ShowContent(placement);
        else if (video) OnVideoResult(false);
        break;
    case Event::RequestFailed:
        CrashMetadata::SetAd("");
        // std::exchange empties the member before the call, so a callback that opens the offerwall
        // again can store new callbacks without losing them.
        if (video) OnVideoResult(false);
        else if (auto failed = std::exchange(offerwallFailed, nullptr)) failed();
        break;
    case Event::ContentDismissed:
        CrashMetadata::SetAd("");
        if (video) OnVideoResult(true);
        else if (auto closed = std::exchange(offerwallClosed, nullptr)) closed();
        break;
    // A dismissal that follows reports success a second time, which has no effect because the
    // callbacks are already gone.
    case Event::VideoCompleted:
        if (video) OnVideoResult(true);
        break;
    case Event::VideoError: OnVideoResult(false); break;
    case Event::ContentReady:
    case Event::ContentShown: break;
    case Event::PurchaseRequest:
    case Event::RewardRequest: offerwall->CompleteActionRequest(placement); break;
    }
}

void AdsManager::ShowOfferwall(Callback onClosed, Callback onFailed) {
    offerwallClosed = std::move(onClosed);
    offerwallFailed = std::move(onFailed);
    if (offerwallEnabled && offerwall->IsConnected()) {
        CrashMetadata::SetAd(OfferwallCode);
        // The answer arrives in OnPlacementEvent, where a successful request with content
        // available shows it.
        offerwall->RequestContent(OfferwallPlacement);
        return;
    }
    if (offerwallFailed) offerwallFailed();
}

// ---- interstitials ----

void AdsManager::PrepareInterstitial(bool segmented) {
    const std::string& unit = segmented ? settings.segmentedInterstitialUnit : settings.interstitialUnit;
    if (unit.empty()) return;
    std::shared_ptr<Host::InterstitialAd> ad = interstitials->Create(unit);
    if (!ad) return;
    // Used only to compare identity, never dereferenced. Capturing the shared pointer in the ad's
    // own events would make the ad own itself.
    const Host::InterstitialAd* raw = ad.get();
    Host::AliveToken token = alive.Token();
    auto on = [this, token, segmented, raw](int event) {
        return [this, token, segmented, raw, event] {
            if (token) OnInterstitialEvent(segmented, raw, event);
        };
    };
    ad->events.onPaid = on(Paid);
    ad->events.onClosed = on(Closed);
    ad->events.onFailedToShow = on(FailedToShow);
    ad->events.onLoaded = on(Loaded);
    ad->events.onFailedToLoad = on(FailedToLoad);

    Slot& slot = SlotOf(segmented);
    if (slot.ad) {
        // The replaced ad raises nothing more, except the close of one still on screen.
        if (slot.showing) {
            // A slot keeps one retired ad, so an older one gives way here.
            if (slot.retired) slot.retired->Destroy();
            slot.retired = std::move(slot.ad);
        } else {
            slot.ad->Destroy();
        }
    }
    slot.showing = false;
    slot.ad = std::move(ad);
    // Loading starts only after the ad is in its slot, since OnInterstitialEvent ignores events
    // from an ad it does not find there.
    slot.ad->Load();
}

void AdsManager::OnInterstitialEvent(bool segmented, const Host::InterstitialAd* ad, int event) {
    Slot& slot = SlotOf(segmented);
    // Reached when the ad shown was replaced at Paid: ad A moves to retired while B loads in its
    // place, and A's later Closed lands here rather than in the switch.
    if (slot.retired && ad == slot.retired.get()) {
        if (event != Closed) return;
        slot.retired->Destroy();
        slot.retired.reset();
        OnVideoResult(false);
        PrepareInterstitial(segmented);
        return;
    }
    if (!slot.ad || ad != slot.ad.get()) return;  // an ad that was replaced or dropped
    switch (event) {
    case Paid:
        OnVideoResult(true);
        PrepareInterstitial(segmented);
        break;
    case Closed:
        slot.showing = false;
        OnVideoResult(false);
        PrepareInterstitial(segmented);
        break;
    case FailedToShow:
        slot.showing = false;
        OnVideoResult(false);
        break;
    case FailedToLoad: {
        // Moving the ad out leaves the slot empty, so the kind is not ready until the retry, and
        // the local keeps the ad alive through Destroy.
        std::shared_ptr<Host::InterstitialAd> failed = std::move(slot.ad);
        slot.showing = false;
        failed->Destroy();
        RoutineHost::Start(TryAgain(segmented));
        break;
    }
    default: break;
    }
}

// Waits ten minutes (600 seconds) before creating a new ad. Another failed load starts another
// wait, so retries go on at that pace while the manager lives.
Host::Routine AdsManager::TryAgain(bool segmented) {
    Host::AliveToken token = alive.Token();
    co_await Host::WaitSeconds(RetrySeconds);
    if (token) PrepareInterstitial(segmented);
}

// ---- rewarded video ----

void AdsManager::OnRewardedInitialized() { rewardedVideo->Load(RewardedVideoPlacement, listener); }

void AdsManager::OnRewardedLoaded() { rewardedVideoLoaded = true; }

void AdsManager::OnRewardedShowStart() { rewardedVideoLoaded = false; }

void AdsManager::OnRewardedShowComplete(Host::RewardedVideo::CompletionState state) {
    // Any state other than Completed counts as failure. The next video is requested in either
    // case.
    OnVideoResult(state == Host::RewardedVideo::CompletionState::Completed);
    rewardedVideo->Load(RewardedVideoPlacement, listener);
}

void AdsManager::OnRewardedShowFailure() { OnVideoResult(false); }

} // namespace Quillora::Player::Tellcore
