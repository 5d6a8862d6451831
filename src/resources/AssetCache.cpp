/*
 * Keeps asset loaders under keys built from their names, starts them together and reports once
 * when all have finished. Requests are added first, then Load runs, then GetLoader hands out the
 * loaders; while loading is set, new requests are ignored and lookups give null. The entries list
 * holds the insertion order and byKey holds iterators into it, so additions and removals must
 * change both. Per-type limits mark recently used entries as retained, and Adopt uses that mark to
 * carry them from one cache to the next.
 */
#include "resources/AssetCache.h"

#include <algorithm>
#include <utility>

namespace Quillora::Player {

std::vector<std::string> ResourceCollector::CombineNames(const std::string& name, const std::vector<std::string>& names) {
    std::vector<std::string> combined;
    combined.reserve(names.size() + 1);
    combined.push_back(name);
    combined.insert(combined.end(), names.begin(), names.end());
    return combined;
}

// Order counts: the names a, b and b, a give different keys. An empty list gives no key, while a
// single empty name gives an empty key, which AddRequest and GetLoader refuse as well.
std::optional<std::string> ResourceCollector::MakeKey(const std::vector<std::string>& names) {
    if (names.empty()) return std::nullopt;
    std::string key = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        key += AssetCache::KeySeparator;
        key += names[i];
    }
    return key;
}

// Keeps keys ordered from most to least recently used. With capacity 2 and keys b, a, touching c
// gives c, b, a; then a is cut off and loses its retained mark, but its entry stays in the cache.
void AssetCache::TypeLimit::Touch(const std::string& key, AssetCache& cache) {
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
        Entry* entry = cache.FindMutable(key);
        if (!entry || !entry->loader) return;
        entry->retained = true;
        keys.push_front(key);
    } else if (found != keys.begin()) {
        // Splicing relinks the existing node, so nothing is copied.
        keys.splice(keys.begin(), keys, found);
    }
    // A capacity below 1 switches trimming off, so the list may grow without bound.
    if (capacity >= 1 && keys.size() > static_cast<std::size_t>(capacity)) {
        auto first = std::next(keys.begin(), capacity);
        for (auto it = first; it != keys.end(); ++it) {
            if (Entry* dropped = cache.FindMutable(*it)) dropped->retained = false;
        }
        keys.erase(first, keys.end());
    }
}

void AssetCache::AddRequest(std::type_index, const LoaderFactory& makeLoader, const std::vector<std::string>& names) {
    // Load fixes its count from the entries present when it starts, so the set must not grow
    // meanwhile.
    if (loading) return;
    std::optional<std::string> key = MakeKey(names);
    if (!key || key->empty()) return;
    std::unique_ptr<AssetLoader> loader = makeLoader();
    // The first request for a key wins; a repeat leaves the entry and its progress alone.
    if (byKey.count(*key)) return;
    auto entry = std::make_shared<Entry>();
    entry->names = names;
    entry->loader = std::move(loader);
    Put(*key, std::move(entry));
}

void AssetCache::SetLimit(std::type_index loaderType, std::int32_t count) {
    if (!cachingEnabled) return;
    if (!limits) limits.emplace();
    auto found = limits->find(loaderType);
    if (found != limits->end()) {
        // The recorded keys survive a change of capacity; a lower one takes effect at the next
        // Touch that reaches the trimming step.
        found->second.capacity = count;
    } else {
        TypeLimit limit;
        limit.capacity = count;
        limits->emplace(loaderType, std::move(limit));
    }
}

AssetLoader* AssetCache::GetLoader(const std::vector<std::string>& names) {
    std::optional<std::string> key = MakeKey(names);
    if (!key || key->empty() || loading) return nullptr;
    Entry* entry = FindMutable(*key);
    if (!entry) return nullptr;
    if (limits && entry->loader) {
        const AssetLoader& loader = *entry->loader;
        // typeid of the dereferenced loader gives its concrete class, so SetLimit must be given
        // that class and not a base.
        auto limit = limits->find(std::type_index(typeid(loader)));
        if (limit != limits->end()) limit->second.Touch(*key, *this);
    }
    return entry->loader.get();
}

void AssetCache::Load(std::function<void()> onComplete) {
    if (entries.empty()) {
        if (onComplete) onComplete();
        return;
    }
    // Set before the loop because a loader may report back from inside its own Load call.
    loading = true;
    struct Progress {
        std::size_t remaining;
        std::function<void()> onComplete;
    };
    // The count starts at the full number of entries, so with three of them an immediate finish of
    // the first leaves two and cannot complete the cache early.
    auto progress = std::make_shared<Progress>(Progress{entries.size(), std::move(onComplete)});
    // A loader may report after the cache is gone; countDown tests this token before it touches a
    // member.
    Host::AliveToken token = alive.Token();
    auto countDown = [this, token, progress](const std::shared_ptr<bool>& done) {
        // Each entry finishes once: a loader that reports twice does not finish the cache early.
        if (*done) return;
        *done = true;
        if (!token) return;
        if (progress->remaining > 0) --progress->remaining;
        if (progress->remaining == 0) {
            // Cleared before the callback, so the callback can already use GetLoader or add
            // requests.
            loading = false;
            if (progress->onComplete) {
                auto callback = std::move(progress->onComplete);
                progress->onComplete = nullptr;
                callback();
            }
        }
    };
    // The copies share ownership of the entries, so the loop stays valid if a callback changes or
    // empties the cache.
    std::vector<std::shared_ptr<Entry>> snapshot;
    snapshot.reserve(entries.size());
    for (const auto& item : entries) snapshot.push_back(item.second);
    for (const std::shared_ptr<Entry>& entry : snapshot) {
        auto done = std::make_shared<bool>(false);
        // Entries started earlier, such as adopted ones, count as finished at once and are not
        // loaded again.
        if (entry->started || !entry->loader) {
            countDown(done);
            continue;
        }
        // Marked before the loader runs, so a re-entrant Load never starts the same entry twice.
        entry->started = true;
        entry->loader->Load(entry->names, [countDown, done] { countDown(done); });
    }
}

void AssetCache::UnloadAll() {
    EntryList old;
    // The members are emptied before any loader is told to unload, so a call back into the cache
    // finds no entries.
    old.swap(entries);
    byKey.clear();
    // Capacities go too, so SetLimit has to be called again afterwards.
    limits.reset();
    for (auto& item : old) {
        if (item.second->loader) item.second->loader->Unload();
    }
}

// Moves entries over so their loaders are reused. If previous holds a, b, c with b retained and
// this cache requests a, d, then keepRetained gives a, d, b here, with a and b the old entries,
// and leaves c in previous.
void AssetCache::Adopt(AssetCache* previous, bool keepRetained) {
    if (!previous || previous == this) return;
    if (keepRetained && previous->limits) {
        std::vector<std::string> moved;
        for (const auto& item : previous->entries) {
            if (item.second->retained) {
                Put(item.first, item.second);
                moved.push_back(item.first);
            }
        }
        // Taken in a second pass, since Take erases from the list the loop above walks.
        for (const std::string& key : moved) previous->Take(key);
        // The limits move whole, replacing those set on this cache, and their key lists match the
        // retained entries just moved.
        limits = std::move(previous->limits);
        // A moved-from optional still counts as holding a value, hence the reset.
        previous->limits.reset();
    }
    for (const std::string& key : Keys()) {
        // The old entry replaces the fresh one together with its started flag, which makes Load
        // skip it.
        if (std::shared_ptr<Entry> old = previous->Take(key)) Put(key, std::move(old));
    }
}

const AssetCache::Entry* AssetCache::Find(const std::string& key) const {
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second->second.get();
}

AssetCache::Entry* AssetCache::FindMutable(const std::string& key) {
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second->second.get();
}

std::vector<std::string> AssetCache::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& item : entries) keys.push_back(item.first);
    return keys;
}

const AssetCache::TypeLimit* AssetCache::Limit(std::type_index loaderType) const {
    if (!limits) return nullptr;
    auto found = limits->find(loaderType);
    return found == limits->end() ? nullptr : &found->second;
}

void AssetCache::Put(const std::string& key, std::shared_ptr<Entry> entry) {
    auto found = byKey.find(key);
    if (found != byKey.end()) {
        // Replacing keeps the key's place in the insertion order.
        found->second->second = std::move(entry);
        return;
    }
    entries.emplace_back(key, std::move(entry));
    // List iterators stay valid while other elements come and go, which lets byKey store them.
    byKey[key] = std::prev(entries.end());
}

std::shared_ptr<AssetCache::Entry> AssetCache::Take(const std::string& key) {
    auto found = byKey.find(key);
    if (found == byKey.end()) return nullptr;
    std::shared_ptr<Entry> entry = std::move(found->second->second);
    // The list node goes first, because its iterator is stored in the index element erased next.
    entries.erase(found->second);
    byKey.erase(found);
    return entry;
}

} // namespace Quillora::Player
