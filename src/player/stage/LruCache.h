#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillora::Player::Scene2DNodes {

// A small cache from string keys to values that drops the least recently used entries beyond its
// capacity. V is a nullable handle (a shared pointer, say); a default V is what a miss answers.
// Entries are kept most recently used first and found by a linear scan from the front: the cache
// is meant to hold a few dozen entries, where a scan beats any index. A key given as nullopt is
// ignored by every operation.
template <class V>
class LruCache {
public:
    using Key = std::optional<std::string_view>;

    // A capacity below 1 keeps every entry.
    explicit LruCache(int capacity) : capacity(capacity) {}

    // Stores the value under the key as the most recent entry, replacing an entry with the same
    // key, then drops what lies beyond the capacity.
    void Add(Key key, V value) {
        if (!key) return;
        auto it = Find(*key);
        if (it != entries.end()) {
            it->second = std::move(value);
            std::rotate(entries.begin(), it, it + 1);
        } else {
            entries.emplace(entries.begin(), std::string(*key), std::move(value));
        }
        if (capacity >= 1 && entries.size() > static_cast<std::size_t>(capacity))
            entries.resize(static_cast<std::size_t>(capacity));
    }

    // The value under the key, which becomes the most recent entry; a default V when absent.
    // A hit allocates nothing.
    V Get(Key key) {
        if (!key) return V{};
        auto it = Find(*key);
        if (it == entries.end()) return V{};
        if (it != entries.begin()) std::rotate(entries.begin(), it, it + 1);
        return entries.front().second;
    }

    void Clear() { entries.clear(); }

    // The keys, most recent first.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        keys.reserve(entries.size());
        for (const auto& e : entries) keys.push_back(e.first);
        return keys;
    }
    std::size_t Size() const { return entries.size(); }

private:
    using Entry = std::pair<std::string, V>;
    typename std::vector<Entry>::iterator Find(std::string_view key) {
        return std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.first == key; });
    }

    int capacity;
    std::vector<Entry> entries;
};

} // namespace Quillora::Player::Scene2DNodes
