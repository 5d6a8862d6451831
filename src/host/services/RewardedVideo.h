#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// The rewarded-video service: initialised with a game id, then loads and shows placements. It
// reports to the listener each call names, on the main thread. Main thread only.
class RewardedVideo {
public:
    enum class CompletionState { Completed, Skipped, Unknown };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnInitializationComplete() = 0;
        virtual void OnInitializationFailed() = 0;
        virtual void OnAdLoaded(const std::string& placement) = 0;
        virtual void OnFailedToLoad(const std::string& placement) = 0;
        virtual void OnShowStart(const std::string& placement) = 0;
        virtual void OnShowClick(const std::string& placement) = 0;
        virtual void OnShowComplete(const std::string& placement, CompletionState state) = 0;
        virtual void OnShowFailure(const std::string& placement) = 0;
    };
    using ListenerRef = std::weak_ptr<Listener>;

    virtual ~RewardedVideo() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, ListenerRef listener) = 0;
    virtual void Load(const std::string& placement, ListenerRef listener) = 0;
    virtual void Show(const std::string& placement, ListenerRef listener) = 0;

    static std::shared_ptr<RewardedVideo> Platform();
    static void SetPlatform(std::shared_ptr<RewardedVideo> service);
};

// Initialises and loads at the next frame as the ad script says; shows the ad placeholder.
class LocalRewardedVideo : public RewardedVideo {
public:
    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode, ListenerRef listener) override;
    void Load(const std::string& placement, ListenerRef listener) override;
    void Show(const std::string& placement, ListenerRef listener) override;
};

// Records calls; the test answers through the kept listener.
class FakeRewardedVideo : public RewardedVideo {
public:
    bool supported = true;
    std::string gameId;
    bool testMode = true;
    int initializations = 0;
    std::vector<std::string> loads, shows;
    ListenerRef listener;

    bool IsSupported() const override { return supported; }
    void Initialize(const std::string& id, bool test, ListenerRef l) override {
        ++initializations;
        gameId = id;
        testMode = test;
        listener = std::move(l);
    }
    void Load(const std::string& placement, ListenerRef l) override {
        loads.push_back(placement);
        listener = std::move(l);
    }
    void Show(const std::string& placement, ListenerRef l) override {
        shows.push_back(placement);
        listener = std::move(l);
    }
    std::shared_ptr<Listener> Target() const { return listener.lock(); }
};

} // namespace Host
