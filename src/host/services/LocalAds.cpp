// The local ad backends: no network, a placeholder instead of an ad, outcomes from the ad script.
#include <memory>

#include "host/core/Loop.h"
#include "host/services/AdScript.h"
#include "host/services/InterstitialAds.h"
#include "host/services/Offerwall.h"
#include "host/services/PlatformSlot.h"
#include "host/services/RewardedVideo.h"
#include "host/services/ServiceSettings.h"

namespace Host {

// ---- service slots ----

std::shared_ptr<Offerwall> Offerwall::Platform() { return PlatformSlot<Offerwall, LocalOfferwall>::Get(); }
// A null service empties the slot, so the next Platform() call builds a new LocalOfferwall. A
// placement handler registered on the previous one does not carry over and must be set again.
void Offerwall::SetPlatform(std::shared_ptr<Offerwall> service) {
    PlatformSlot<Offerwall, LocalOfferwall>::Set(std::move(service));
}
std::shared_ptr<InterstitialNetwork> InterstitialNetwork::Platform() {
    return PlatformSlot<InterstitialNetwork, LocalInterstitialNetwork>::Get();
}
void InterstitialNetwork::SetPlatform(std::shared_ptr<InterstitialNetwork> network) {
    PlatformSlot<InterstitialNetwork, LocalInterstitialNetwork>::Set(std::move(network));
}
std::shared_ptr<RewardedVideo> RewardedVideo::Platform() { return PlatformSlot<RewardedVideo, LocalRewardedVideo>::Get(); }
void RewardedVideo::SetPlatform(std::shared_ptr<RewardedVideo> service) {
    PlatformSlot<RewardedVideo, LocalRewardedVideo>::Set(std::move(service));
}

// ---- script and placeholder ----

AdOutcome AdScript::Parse(std::string_view name) {
    // Matching is exact, case included: "no_fill" gives NoFill, "No_Fill" matches nothing.
    static constexpr std::pair<std::string_view, AdOutcome> Names[] = {
        {"loaded", AdOutcome::Loaded},          {"no_fill", AdOutcome::NoFill}, {"load_failed", AdOutcome::LoadFailed},
        {"show_failed", AdOutcome::ShowFailed}, {"paid", AdOutcome::Paid},      {"closed", AdOutcome::Closed},
        {"completed", AdOutcome::Completed},    {"skipped", AdOutcome::Skipped},
    };
    for (const auto& [text, outcome] : Names)
        if (text == name) return outcome;
    // An unknown or empty name counts as a filled ad, so a misspelt script does not show up as a
    // failure.
    return AdOutcome::Loaded;
}

AdOutcome AdScript::Current() { return Parse(ServiceSettings::Get(ServiceSettings::AdScript)); }

namespace {
// Being a function-local static, the view is built on first use, so SetView does not depend on
// initialisation order across source files. An empty view means none is installed.
AdPlaceholder::View& InstalledView() {
    static AdPlaceholder::View view;
    return view;
}
} // namespace

void AdPlaceholder::SetView(View view) { InstalledView() = std::move(view); }

// An installed view takes over done and decides when to call it; the ad script is not read then.
// Without a view the script picks the choice at once, but done runs from the loop, so the caller's
// own code finishes first.
void AdPlaceholder::Show(const std::string& title, std::function<void(Choice)> done) {
    if (InstalledView()) {
        InstalledView()(title, std::move(done));
        return;
    }
    AdOutcome outcome = AdScript::Current();
    // Watched is tested first; of the remaining outcomes, Skipped gives Skip and the others give
    // Close.
    Choice choice = AdScript::Watched(outcome) ? Choice::Watch
                    : outcome == AdOutcome::Skipped ? Choice::Skip
                                                    : Choice::Close;
    Loop::Post([done = std::move(done), choice] {
        if (done) done(choice);
    });
}

// ---- offerwall ----

void LocalOfferwall::Raise(const std::string& placement, PlacementEvent event, bool available) {
    // The handler is looked up when the event is raised, so one set after RequestContent but
    // before the loop runs the answer still receives it.
    if (placementHandler) placementHandler(placement, event, available);
}

void LocalOfferwall::RequestContent(const std::string& placement) {
    // A weak pointer lets the wall go away before the answer is due; the answer is then dropped.
    // It also means the wall must be owned by a shared_ptr, or lock() finds nothing and no event
    // comes.
    std::weak_ptr<LocalOfferwall> self = weak_from_this();
    // The outcome is read at the request, so changing the script before the next frame does not
    // alter this answer.
    Loop::Post([self, placement, outcome = AdScript::Current()] {
        auto wall = self.lock();
        if (!wall) return;
        // No fill is not a failed request: it arrives as RequestSucceeded with available false.
        // LoadFailed gives RequestFailed, and other outcomes, even ShowFailed, give
        // RequestSucceeded with available true.
        if (outcome == AdOutcome::LoadFailed) wall->Raise(placement, PlacementEvent::RequestFailed);
        else wall->Raise(placement, PlacementEvent::RequestSucceeded, outcome != AdOutcome::NoFill);
    });
}

void LocalOfferwall::ShowContent(const std::string& placement) {
    // Raised inside the call, before the placeholder opens, so the handler sees ContentShown ahead
    // of any result.
    Raise(placement, PlacementEvent::ContentShown);
    std::weak_ptr<LocalOfferwall> self = weak_from_this();
    AdPlaceholder::Show("offerwall " + placement, [self, placement](AdPlaceholder::Choice choice) {
        auto wall = self.lock();
        if (!wall) return;
        // Watch yields VideoCompleted and then ContentDismissed; Skip and Close yield
        // ContentDismissed alone.
        if (choice == AdPlaceholder::Choice::Watch) wall->Raise(placement, PlacementEvent::VideoCompleted);
        wall->Raise(placement, PlacementEvent::ContentDismissed);
    });
}

// ---- interstitials ----

namespace {

// An ad is showable from a successful load until the next Show or Destroy. Its callbacks hold it
// weakly, so whoever created it must keep the shared_ptr for events to arrive.
class LocalInterstitialAd : public InterstitialAd, public std::enable_shared_from_this<LocalInterstitialAd> {
public:
    explicit LocalInterstitialAd(std::string unit) : unitId(std::move(unit)) {}
    void Load() override {
        Later([outcome = AdScript::Current()](LocalInterstitialAd& ad) {
            if (AdScript::LoadFails(outcome)) return Raise(ad.events.onFailedToLoad);
            ad.loaded = true;
            Raise(ad.events.onLoaded);
        });
    }
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override {
        // Reported through the loop like a real show failure, so a caller never gets the event
        // while still inside Show.
        if (!IsLoaded()) return Later([](LocalInterstitialAd& ad) { Raise(ad.events.onFailedToShow); });
        // Cleared before the outcome is known: a show that fails also uses up the load, and a
        // second Show without another Load ends in onFailedToShow.
        loaded = false;
        AdOutcome outcome = AdScript::Current();
        if (outcome == AdOutcome::ShowFailed) return Later([](LocalInterstitialAd& ad) { Raise(ad.events.onFailedToShow); });
        std::weak_ptr<LocalInterstitialAd> self = weak_from_this();
        AdPlaceholder::Show("interstitial " + unitId, [self](AdPlaceholder::Choice choice) {
            auto ad = self.lock();
            if (!ad || ad->destroyed) return;
            if (choice == AdPlaceholder::Choice::Watch) Raise(ad->events.onPaid);
            // Checked again because the onPaid handler may call Destroy, after which onClosed must
            // not come. The locked ad keeps the object alive even if that handler drops its own
            // reference.
            if (!ad->destroyed) Raise(ad->events.onClosed);
        });
    }
    // Sets a flag only: posted work and an open placeholder still run their callbacks, which see
    // the flag and raise nothing.
    void Destroy() override { destroyed = true; }

private:
    static void Raise(const std::function<void()>& event) {
        if (event) event();
    }
    // Runs f on the ad from the loop, unless the ad was released or destroyed in between. The
    // locked pointer keeps it alive while f runs.
    template <class F>
    void Later(F f) {
        std::weak_ptr<LocalInterstitialAd> self = weak_from_this();
        Loop::Post([self, f = std::move(f)] {
            if (auto ad = self.lock(); ad && !ad->destroyed) f(*ad);
        });
    }
    std::string unitId;
    bool loaded = false, destroyed = false;
};

} // namespace

std::shared_ptr<InterstitialAd> LocalInterstitialNetwork::Create(const std::string& unitId) {
    // make_shared is required, since weak_from_this gives an empty pointer for an object no
    // shared_ptr owns.
    return std::make_shared<LocalInterstitialAd>(unitId);
}

// ---- rewarded video ----

namespace {
// Posts one call to the listener. It is locked only at delivery, so a listener released before
// then is skipped.
template <class F>
void Notify(RewardedVideo::ListenerRef listener, F f) {
    Loop::Post([listener = std::move(listener), f = std::move(f)] {
        if (auto l = listener.lock()) f(*l);
    });
}
} // namespace

void LocalRewardedVideo::Initialize(const std::string&, bool, ListenerRef listener) {
    Notify(std::move(listener), [](Listener& l) { l.OnInitializationComplete(); });
}

void LocalRewardedVideo::Load(const std::string& placement, ListenerRef listener) {
    Notify(std::move(listener), [placement, outcome = AdScript::Current()](Listener& l) {
        if (AdScript::LoadFails(outcome)) l.OnFailedToLoad(placement);
        else l.OnAdLoaded(placement);
    });
}

void LocalRewardedVideo::Show(const std::string& placement, ListenerRef listener) {
    // No earlier Load is checked for. A scripted show failure reports OnShowFailure without a
    // preceding OnShowStart.
    if (AdScript::Current() == AdOutcome::ShowFailed) {
        Notify(std::move(listener), [placement](Listener& l) { l.OnShowFailure(placement); });
        return;
    }
    // The listener is copied, not moved, because the inner callbacks need it again to report
    // completion.
    Notify(listener, [listener, placement](Listener& l) {
        l.OnShowStart(placement);
        // Without an installed view the script is read again here, a loop turn after Show was
        // called, so a change in between decides the completion state. Close is reported as
        // Skipped, the same as Skip.
        AdPlaceholder::Show("rewarded video " + placement, [listener, placement](AdPlaceholder::Choice choice) {
            if (auto shown = listener.lock())
                shown->OnShowComplete(placement, choice == AdPlaceholder::Choice::Watch ? CompletionState::Completed
                                                                                         : CompletionState::Skipped);
        });
    });
}

} // namespace Host
