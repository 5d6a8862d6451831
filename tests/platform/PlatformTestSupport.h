#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/TestLoop.h"
#include "host/services/Attribution.h"
#include "host/services/CrashReporter.h"
#include "host/services/NativePlugin.h"
#include "host/services/PushMessaging.h"
#include "host/services/ServiceSettings.h"
#include "host/services/Social.h"
#include "host/storage/Storage.h"
#include "platform/AnalyticsTracker.h"
#include "resources/LocalDataStore.h"

namespace Quillora::Testing {

// The analytics files of a test live in memory where the system has such a folder: every add
// flushes its journal entry, and a disk's flushes would make hundreds of adds take seconds.
struct MemoryDataFolder {
    std::string saved = std::getenv(Host::Storage::DataDirVariable) ? std::getenv(Host::Storage::DataDirVariable) : "";
    std::string folder;
    MemoryDataFolder() {
        if (::access("/dev/shm", W_OK) != 0) return;
        folder = "/dev/shm/quillora-platform-" + std::to_string(::getpid());
        setenv(Host::Storage::DataDirVariable, folder.c_str(), 1);
        Host::Storage::ResetPaths();
    }
    ~MemoryDataFolder() {
        if (folder.empty()) return;
        std::filesystem::remove_all(folder);
        setenv(Host::Storage::DataDirVariable, saved.c_str(), 1);
        Host::Storage::ResetPaths();
    }
};

inline std::string StoredPath(const std::string& name) { return Player::LocalDataStore::GetPath(name); }

// Fresh files, the fake services and a test loop for every tracker test.
struct TrackerWorld {
    // fresh: a new memory folder, emptied before and after; otherwise the current files as they are.
    explicit TrackerWorld(bool fresh = true) : fresh(fresh) {
        if (fresh) {
            memory = std::make_unique<MemoryDataFolder>();
            std::filesystem::remove_all(Player::LocalDataStore::GetDataFolder());
        }
        Install();
    }
    bool fresh;
    std::unique_ptr<MemoryDataFolder> memory;
    Host::TestLoop loop{0.1f};
    std::shared_ptr<Host::FakeAttribution> attribution = std::make_shared<Host::FakeAttribution>();
    std::shared_ptr<Host::FakePushMessaging> push = std::make_shared<Host::FakePushMessaging>();
    std::shared_ptr<Host::FakeSocial> social = std::make_shared<Host::FakeSocial>();
    std::shared_ptr<Host::FakeNativePlugin> plugin = std::make_shared<Host::FakeNativePlugin>();
    std::shared_ptr<Host::FakeCrashReporter> reporter = std::make_shared<Host::FakeCrashReporter>();
    Player::Tellcore::AnalyticsTracker::Settings settings{"com.quillora.sample", "dev-key", ""};

    void Install() {
        Host::Attribution::SetPlatform(attribution);
        Host::PushMessaging::SetPlatform(push);
        Host::Social::SetPlatform(social);
        Host::NativePlugin::SetPlatform(plugin);
        Host::CrashReporter::SetPlatform(reporter);
    }
    ~TrackerWorld() {
        Host::Attribution::SetPlatform(nullptr);
        Host::PushMessaging::SetPlatform(nullptr);
        Host::Social::SetPlatform(nullptr);
        Host::NativePlugin::SetPlatform(nullptr);
        Host::CrashReporter::SetPlatform(nullptr);
        if (fresh) std::filesystem::remove_all(Player::LocalDataStore::GetDataFolder());
    }
    std::unique_ptr<Player::Tellcore::AnalyticsTracker> Open() {
        return std::make_unique<Player::Tellcore::AnalyticsTracker>(settings);
    }
    bool ImageExists() const { return std::filesystem::exists(StoredPath(Player::Tellcore::AnalyticsTracker::FileName)); }
    std::uintmax_t JournalSize() const {
        std::error_code e;
        auto n = std::filesystem::file_size(StoredPath(Player::Tellcore::AnalyticsTracker::JournalName), e);
        return e ? 0 : n;
    }
};

// A metrics record with a known id.
inline std::shared_ptr<Data::MetricsAnalyticsData> Metric(const std::string& id, const std::string& value = "v") {
    auto m = std::make_shared<Data::MetricsAnalyticsData>();
    m->id = id;
    m->key = "k";
    m->value = value;
    return m;
}

} // namespace Quillora::Testing
