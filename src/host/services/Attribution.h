#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// The install-attribution service: started once with the developer key and the app's package
// identifier; then it takes named events with text values. Calls may throw. Main thread only.
class Attribution {
public:
    using Values = std::map<std::string, std::string>;
    virtual ~Attribution() = default;

    virtual void Init(const std::string& devKey, const std::string& appId) = 0;
    virtual void Start() = 0;
    // The store the app was installed from when it is not the default one.
    virtual void SetOutOfStore(const std::string& source) = 0;
    virtual void SendEvent(const std::string& name, const Values& values) = 0;

    static std::shared_ptr<Attribution> Platform();
    static void SetPlatform(std::shared_ptr<Attribution> service);
};

// No attribution network on this platform: events are dropped.
class LocalAttribution : public Attribution {
public:
    void Init(const std::string&, const std::string&) override {}
    void Start() override {}
    void SetOutOfStore(const std::string&) override {}
    void SendEvent(const std::string&, const Values&) override {}
};

// Records every call; each kind of call can be made to throw.
class FakeAttribution : public Attribution {
public:
    struct Event {
        std::string name;
        Values values;
        friend bool operator==(const Event&, const Event&) = default;
    };
    std::string devKey, appId, outOfStore;
    int starts = 0;
    std::vector<Event> events;
    bool throwOnInit = false, throwOnSend = false;

    void Init(const std::string& key, const std::string& id) override {
        if (throwOnInit) throw std::runtime_error("attribution init refused");
        devKey = key;
        appId = id;
    }
    void Start() override { ++starts; }
    void SetOutOfStore(const std::string& source) override { outOfStore = source; }
    void SendEvent(const std::string& name, const Values& values) override {
        if (throwOnSend) throw std::runtime_error("attribution send refused");
        events.push_back({name, values});
    }
};

} // namespace Host
