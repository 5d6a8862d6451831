#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// The analytics and push-messaging service. Its dependency check answers a status name
// ("available" when the service can run) on the main thread; once enabled it delivers push tokens
// and messages, and subscribes the device to broadcast topics. Main thread only.
class PushMessaging {
public:
    static constexpr const char* Available = "available";

    struct Message {
        std::string from;
    };
    using StatusDone = std::function<void(const std::string& status)>;
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const Message& message)>;
    using SubscribeDone = std::function<void(bool succeeded)>;

    virtual ~PushMessaging() = default;

    // Starts the check; done runs later on the main thread. Throws when it cannot start.
    virtual void CheckDependencies(StatusDone done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void OnTokenReceived(TokenHandler handler) = 0;
    virtual void OnMessageReceived(MessageHandler handler) = 0;
    virtual void SubscribeToTopic(const std::string& topic, SubscribeDone done) = 0;

    static std::shared_ptr<PushMessaging> Platform();
    static void SetPlatform(std::shared_ptr<PushMessaging> service);
};

// No push service on this platform: the check answers "available" at the next frame and no token
// ever comes.
class LocalPushMessaging : public PushMessaging {
public:
    void CheckDependencies(StatusDone done) override;
    void SetAnalyticsCollectionEnabled(bool) override {}
    void OnTokenReceived(TokenHandler) override {}
    void OnMessageReceived(MessageHandler) override {}
    void SubscribeToTopic(const std::string&, SubscribeDone done) override {
        if (done) done(true);
    }
};

// Scripted for tests: the check's status (answered by Answer, or throwing at once), tokens and
// messages delivered by hand, subscriptions ended by hand.
class FakePushMessaging : public PushMessaging {
public:
    bool throwOnCheck = false;
    bool analyticsEnabled = false;
    StatusDone pendingCheck;
    TokenHandler tokenHandler;
    MessageHandler messageHandler;
    std::vector<std::string> topics;
    std::vector<SubscribeDone> pendingSubscriptions;

    void CheckDependencies(StatusDone done) override {
        if (throwOnCheck) throw std::logic_error("dependency check unavailable");
        pendingCheck = std::move(done);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { analyticsEnabled = enabled; }
    void OnTokenReceived(TokenHandler handler) override { tokenHandler = std::move(handler); }
    void OnMessageReceived(MessageHandler handler) override { messageHandler = std::move(handler); }
    void SubscribeToTopic(const std::string& topic, SubscribeDone done) override {
        topics.push_back(topic);
        pendingSubscriptions.push_back(std::move(done));
    }
    void Answer(const std::string& status) {
        if (auto done = std::exchange(pendingCheck, {})) done(status);
    }
    void DeliverToken(const std::string& token) {
        if (tokenHandler) tokenHandler(token);
    }
    void DeliverMessage(const std::string& from) {
        if (messageHandler) messageHandler({from});
    }
    void FinishSubscription(bool succeeded) {
        if (pendingSubscriptions.empty()) return;
        auto done = std::move(pendingSubscriptions.front());
        pendingSubscriptions.erase(pendingSubscriptions.begin());
        if (done) done(succeeded);
    }
};

} // namespace Host
