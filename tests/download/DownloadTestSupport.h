#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstring>
#include <string>
#include <thread>

#include "download/DownloadSettings.h"
#include "download/RemoteDataProvider.h"
#include "host/core/TestLoop.h"
#include "host/storage/Storage.h"
#include "support/FaultServer.h"
#include "support/TempDir.h"

namespace Quillora::Testing {

using Player::ByteArray;
using Player::RemoteDataProvider;
using Entry = RemoteDataProvider::Entry;

// Reproducible noise, eight bytes a step (multi-megabyte bodies stay quick under the sanitizers).
inline std::string RandomText(std::size_t size, unsigned seed) {
    std::uint64_t state = 0x9e3779b97f4a7c15ull * (seed + 1);
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        std::memcpy(text.data() + i, &state, std::min<std::size_t>(8, size - i));
    }
    return text;
}

inline std::string Md5Of(const std::string& text) {
    return RemoteDataProvider::Md5Hex(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

inline ByteArray BytesOf(const std::string& text) { return ByteArray(text.begin(), text.end()); }

inline std::string TextOf(const ByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A loop, a fault server and a fresh cache folder; settings and the free-space probe are put back
// afterwards.
class DownloadTest : public ::testing::Test {
protected:
    void TearDown() override {
        Player::DownloadSettings::Current() = Player::DownloadSettings{};
        RemoteDataProvider::SetFreeSpaceProbe({});
    }

    // Steps frames, giving the server real time, until the condition holds; false after `seconds`.
    bool Wait(const std::function<bool()>& condition, double seconds = 15) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    // Serves a body at /<name> and gives its entry (hash = its MD5, size in whole kilobytes).
    Entry Serve(const std::string& name, const std::string& body, FaultServer::Route route = {}) {
        route.body = body;
        server.Serve("/" + name, route);
        return Entry{name, Md5Of(body), server.Url("/" + name), "", false, static_cast<int>(body.size() / 1024)};
    }

    std::string CacheFile(const Entry& entry) const { return cacheDir + "/" + RemoteDataProvider::CacheFileName(entry); }

    std::shared_ptr<RemoteDataProvider> Provider(std::vector<Entry> entries, bool downloadMissing = true) {
        return std::make_shared<RemoteDataProvider>(std::move(entries), downloadMissing, cacheDir, std::nullopt);
    }

    Host::TestLoop loop;
    FaultServer server;
    TempDir dir{"quillora-download"};
    std::string cacheDir = dir / "cache";
};

// What one load delivered.
struct Delivery {
    int calls = 0;
    bool gotData = false;
    std::string bytes;
    bool hadRelease = false;
    std::size_t arraySize = 0;
};

inline RemoteDataProvider::BufferedCallback Record(Delivery& into) {
    return [&into](ByteArray* data, std::int32_t length, std::function<void()> release) {
        ++into.calls;
        into.gotData = data != nullptr;
        into.hadRelease = static_cast<bool>(release);
        if (data) {
            into.arraySize = data->size();
            into.bytes.assign(data->begin(), data->begin() + length);
        }
    };
}

} // namespace Quillora::Testing
