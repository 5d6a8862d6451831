#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Host {

// The social service: initialised once, it activates the app and hands over the deferred app
// link the app was installed or opened through (none when there is none). Main thread only.
class Social {
public:
    using InitDone = std::function<void()>;
    using LinkDone = std::function<void(const std::optional<std::string>& targetUrl)>;

    virtual ~Social() = default;
    virtual bool IsInitialized() const = 0;
    // done runs once, later on the main thread; IsInitialized then tells whether it worked.
    virtual void Init(const std::string& appId, InitDone done) = 0;
    virtual void ActivateApp() = 0;
    virtual void FetchDeferredAppLink(LinkDone done) = 0;

    static std::shared_ptr<Social> Platform();
    static void SetPlatform(std::shared_ptr<Social> service);
};

// The local social service: initialises at the next frame and answers the link the player was
// started with (--deep-link URL), if any.
class LocalSocial : public Social {
public:
    static void SetLaunchLink(std::optional<std::string> url);

    bool IsInitialized() const override { return *initialized; }
    void Init(const std::string& appId, InitDone done) override;
    void ActivateApp() override {}
    void FetchDeferredAppLink(LinkDone done) override;

private:
    std::shared_ptr<bool> initialized = std::make_shared<bool>(false);  // outlives a replaced backend
};

// Scripted for tests: whether init works, and the link answered (by hand when deferLink is set).
class FakeSocial : public Social {
public:
    bool initialized = false;
    bool initSucceeds = true;
    std::optional<std::string> link;
    int activations = 0, initCalls = 0, linkRequests = 0;

    bool IsInitialized() const override { return initialized; }
    void Init(const std::string&, InitDone done) override {
        ++initCalls;
        initialized = initSucceeds;
        if (done) done();
    }
    void ActivateApp() override { ++activations; }
    void FetchDeferredAppLink(LinkDone done) override {
        ++linkRequests;
        if (done) done(link);
    }
};

} // namespace Host
