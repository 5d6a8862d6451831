#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "resources/ResourceProvider.h"

namespace Quillora::Testing {

// Serves files from memory, at once or (deferred) when the test runs `pending`. The buffered form
// hands a file out in a reused buffer longer than the data (stale bytes after it), as a disk
// cache does, and logs "release" to `events` when the reader gives the buffer back.
class MemoryProvider : public Player::ResourceProvider {
public:
    std::map<std::string, Player::ByteArray> files;
    bool deferred = false;
    std::vector<std::function<void()>> pending;
    std::vector<std::string>* events = nullptr;

    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override {
        Answer([this, name, onLoaded] {
            auto it = files.find(name);
            onLoaded(it == files.end() ? std::nullopt : std::optional<Player::ByteArray>(it->second));
        });
    }
    void LoadDataImplementation(const std::string& name, BufferedCallback onLoaded) override {
        Answer([this, name, onLoaded] {
            auto it = files.find(name);
            if (it == files.end()) return onLoaded(nullptr, 0, nullptr);
            scratch = it->second;
            scratch.resize(scratch.size() + 64, 0xEE);
            onLoaded(&scratch, static_cast<std::int32_t>(it->second.size()), [this] {
                if (events) events->push_back("release");
            });
        });
    }

private:
    Player::ByteArray scratch;
    void Answer(std::function<void()> answer) {
        if (deferred) pending.push_back(std::move(answer));
        else answer();
    }
};

} // namespace Quillora::Testing
