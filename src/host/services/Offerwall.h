/*
 * Defines the offerwall interface with a local backend and a recording one for tests. Callers
 * register a placement handler first, then request a placement and show it; results come back
 * through that handler, not as return values. The local backend answers requests from the ad
 * script and shows content through the ad placeholder, while the test one stores handlers and
 * calls until the test raises events itself.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// The offerwall service: connects on its own, then shows placements (named content screens)
// requested by name. Its events come on the main thread for every placement. Main thread only.
class Offerwall {
public:
    // The local backend raises RequestSucceeded, RequestFailed, ContentShown, VideoCompleted and
    // ContentDismissed, so code handling the other values is reached only with another backend.
    enum class PlacementEvent {
        RequestSucceeded,  // with contentAvailable
        RequestFailed,
        ContentReady,
        ContentShown,
        ContentDismissed,
        VideoCompleted,
        VideoError,
        PurchaseRequest,
        RewardRequest,
    };
    enum class CurrencyEvent { AwardResponse, AwardFailed, SpendResponse, SpendFailed, BalanceResponse, BalanceFailed, Earned };
    using PlacementHandler = std::function<void(const std::string& placement, PlacementEvent event, bool contentAvailable)>;
    using CurrencyHandler = std::function<void(CurrencyEvent event)>;

    virtual ~Offerwall() = default;
    virtual bool IsConnected() const = 0;
    virtual void OnConnectSuccess(std::function<void()> handler) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void OnCurrencyEvent(CurrencyHandler handler) = 0;
    virtual void ShowDefaultEarnedCurrencyAlert() = 0;
    virtual void OnPlacementEvent(PlacementHandler handler) = 0;
    virtual void RequestContent(const std::string& placement) = 0;
    virtual void ShowContent(const std::string& placement) = 0;
    virtual void CompleteActionRequest(const std::string& placement) = 0;

    static std::shared_ptr<Offerwall> Platform();
    static void SetPlatform(std::shared_ptr<Offerwall> service);
};

// Connected from the start; a requested placement is answered by the ad script at the next frame
// and shown through the ad placeholder.
class LocalOfferwall : public Offerwall, public std::enable_shared_from_this<LocalOfferwall> {
public:
    bool IsConnected() const override { return true; }
    // The handler is dropped and never runs, since there is no later moment of connecting. Callers
    // have to look at IsConnected as well as wait for this event.
    void OnConnectSuccess(std::function<void()>) override {}
    void SetUserId(const std::string&) override {}
    // No currency events arise locally, so a caller must not wait for one.
    void OnCurrencyEvent(CurrencyHandler) override {}
    void ShowDefaultEarnedCurrencyAlert() override {}
    // Holds one handler: a later call replaces the earlier one, and an empty handler silences
    // events.
    void OnPlacementEvent(PlacementHandler handler) override { placementHandler = std::move(handler); }
    void RequestContent(const std::string& placement) override;
    void ShowContent(const std::string& placement) override;
    void CompleteActionRequest(const std::string&) override {}

private:
    // available carries meaning for RequestSucceeded; the other events leave it false.
    void Raise(const std::string& placement, PlacementEvent event, bool available = false);
    PlacementHandler placementHandler;
};

// Scripted for tests: connection and events raised by hand; calls recorded.
class FakeOfferwall : public Offerwall {
public:
    bool connected = false;
    std::string userId;
    std::function<void()> connectHandler;
    CurrencyHandler currencyHandler;
    PlacementHandler placementHandler;
    // Placement names in call order, repeats included.
    std::vector<std::string> requested, shown, completedActions;
    int earnedAlerts = 0;

    bool IsConnected() const override { return connected; }
    // Only stores the handler, even when connected is already true; Connect is what runs it.
    void OnConnectSuccess(std::function<void()> handler) override { connectHandler = std::move(handler); }
    void SetUserId(const std::string& id) override { userId = id; }
    void OnCurrencyEvent(CurrencyHandler handler) override { currencyHandler = std::move(handler); }
    void ShowDefaultEarnedCurrencyAlert() override { ++earnedAlerts; }
    void OnPlacementEvent(PlacementHandler handler) override { placementHandler = std::move(handler); }
    // Sends no answer: the test follows up with Raise.
    void RequestContent(const std::string& placement) override { requested.push_back(placement); }
    void ShowContent(const std::string& placement) override { shown.push_back(placement); }
    void CompleteActionRequest(const std::string& placement) override { completedActions.push_back(placement); }

    void Connect() {
        // Set before the handler runs, so a handler that asks IsConnected gets true. Calling
        // Connect again runs the handler again.
        connected = true;
        if (connectHandler) connectHandler();
    }
    // available defaults to false, so a RequestSucceeded raised without it means no content; pass
    // true to simulate a filled placement. Without a handler the event is lost, not queued.
    void Raise(const std::string& placement, PlacementEvent event, bool available = false) {
        if (placementHandler) placementHandler(placement, event, available);
    }
};

} // namespace Host
