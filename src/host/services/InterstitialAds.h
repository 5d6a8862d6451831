#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// One ad object of the interstitial network, for one ad unit: loaded once, shown once. Its
// events come on the main thread. Main thread only.
class InterstitialAd {
public:
    struct Events {
        std::function<void()> onPaid, onClosed, onFailedToShow, onLoaded, onFailedToLoad;
    };
    virtual ~InterstitialAd() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Ends the object: it raises no further events.
    virtual void Destroy() = 0;
    Events events;
};

class InterstitialNetwork {
public:
    virtual ~InterstitialNetwork() = default;
    virtual std::shared_ptr<InterstitialAd> Create(const std::string& unitId) = 0;

    static std::shared_ptr<InterstitialNetwork> Platform();
    static void SetPlatform(std::shared_ptr<InterstitialNetwork> network);
};

// Ads that load (or fail) at the next frame as the ad script says and show the ad placeholder.
class LocalInterstitialNetwork : public InterstitialNetwork {
public:
    std::shared_ptr<InterstitialAd> Create(const std::string& unitId) override;
};

// Scripted for tests: every created ad is kept; the test raises its events.
class FakeInterstitialAd : public InterstitialAd {
public:
    std::string unitId;
    int loads = 0, shows = 0;
    bool loaded = false, destroyed = false;

    void Load() override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    void Destroy() override { destroyed = true; }

    // Raising an event the way the network would (a destroyed ad raises nothing).
    void Loaded() {
        loaded = true;
        Raise(events.onLoaded);
    }
    void FailedToLoad() { Raise(events.onFailedToLoad); }
    void Paid() { Raise(events.onPaid); }
    void Closed() { Raise(events.onClosed); }
    void FailedToShow() { Raise(events.onFailedToShow); }
    // Raises an event even after Destroy, as a network that keeps a stale subscription would.
    bool raiseAfterDestroy = false;

private:
    void Raise(const std::function<void()>& event) {
        if ((!destroyed || raiseAfterDestroy) && event) event();
    }
};

class FakeInterstitialNetwork : public InterstitialNetwork {
public:
    std::vector<std::shared_ptr<FakeInterstitialAd>> created;
    std::shared_ptr<InterstitialAd> Create(const std::string& unitId) override {
        auto ad = std::make_shared<FakeInterstitialAd>();
        ad->unitId = unitId;
        created.push_back(ad);
        return ad;
    }
    // The newest ad of a unit (null when none was made).
    std::shared_ptr<FakeInterstitialAd> Last(const std::string& unitId) const {
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if ((*it)->unitId == unitId) return *it;
        return nullptr;
    }
    int CountFor(const std::string& unitId) const {
        int n = 0;
        for (const auto& ad : created) n += ad->unitId == unitId;
        return n;
    }
};

} // namespace Host
