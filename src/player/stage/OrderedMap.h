#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "resources/BinaryCodec.h"

namespace Quillora::Player::Scene2DNodes {

// A small map that keeps its entries in the order they were stored, for scene data whose
// first-match rules depend on that order. Lookups scan (the maps are short).
template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> list) {
        for (const auto& e : list) try_emplace(e.first, e.second);
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }

    const_iterator find(const K& key) const {
        return std::find_if(entries.begin(), entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    // Adds the pair unless the key is there already (which keeps its place and value).
    template <class KK, class VV>
    std::pair<iterator, bool> try_emplace(KK&& key, VV&& value) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const value_type& e) { return e.first == key; });
        if (it != entries.end()) return {it, false};
        entries.emplace_back(std::forward<KK>(key), std::forward<VV>(value));
        return {entries.end() - 1, true};
    }
    V& operator[](const K& key) { return try_emplace(key, V{}).first->second; }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<value_type> entries;
};

} // namespace Quillora::Player::Scene2DNodes

namespace Quillora::Player {
template <class K, class V>
struct BinaryCodec<Scene2DNodes::OrderedMap<K, V>> : MapCodec<Scene2DNodes::OrderedMap<K, V>> {};
} // namespace Quillora::Player
