#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillora::Player::Scene2DNodes {

// A small cache from string keys to values that drops the least recently used entries beyond its
// capacity. V is a nullable handle (a shared pointer, say); a default V is what a miss answers.
// Entries are kept most recently used first and found by a linear scan from the front: the cache
// is meant to hold a few dozen entries, where a scan beats any index. The use order is a list of
// slot numbers, so a hit moves a few integers rather than keys and values. A key given as nullopt
// is ignored by every operation.
template <class V>
class LruCache {
public:
    using Key = std::optional<std::string_view>;

    // A capacity below 1 keeps every entry.
    explicit LruCache(int capacity) : capacity(capacity) {}

    // Stores the value under the key as the most recent entry, replacing an entry with the same
    // key; when the cache is full the least recent entry makes room.
    void Add(Key key, V value) {
        if (!key) return;
        auto at = Find(*key);
        if (at == order.end()) {
            if (capacity >= 1 && order.size() >= static_cast<std::size_t>(capacity)) {
                at = order.end() - 1; // the least recent entry's slot takes the new one
                slots[*at].first.assign(key->data(), key->size());
            } else {
                slots.emplace_back(std::string(*key), V{});
                order.push_back(static_cast<std::uint32_t>(slots.size() - 1));
                at = order.end() - 1;
            }
        }
        slots[*at].second = std::move(value);
        std::rotate(order.begin(), at, at + 1);
    }

    // The value under the key, which becomes the most recent entry; a default V when absent.
    // A hit allocates nothing.
    V Get(Key key) {
        if (!key) return V{};
        auto at = Find(*key);
        if (at == order.end()) return V{};
        if (at != order.begin()) std::rotate(order.begin(), at, at + 1);
        return slots[order.front()].second;
    }

    void Clear() {
        slots.clear();
        order.clear();
    }

    // The keys, most recent first.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        keys.reserve(order.size());
        for (auto slot : order) keys.push_back(slots[slot].first);
        return keys;
    }
    std::size_t Size() const { return order.size(); }

private:
    std::vector<std::uint32_t>::iterator Find(std::string_view key) {
        return std::find_if(order.begin(), order.end(), [&](std::uint32_t slot) { return slots[slot].first == key; });
    }

    int capacity;
    std::vector<std::pair<std::string, V>> slots; // in no order
    std::vector<std::uint32_t> order;             // slot numbers, most recent first
};

} // namespace Quillora::Player::Scene2DNodes
