#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/Alive.h"
#include "resources/AssetLoader.h"

namespace Quillora::Player {

// The requesting face of an asset cache, used while modules and node factories name the assets a
// jump block needs.
class ResourceCollector {
public:
    using LoaderFactory = std::function<std::unique_ptr<AssetLoader>()>;

    virtual ~ResourceCollector() = default;

    // Requests an asset of loader type L under the key of names (names joined with "@").
    template <class L>
    void Add(const std::vector<std::string>& names) {
        AddRequest(typeid(L), [] { return std::unique_ptr<AssetLoader>(std::make_unique<L>()); }, names);
    }
    template <class L>
    void Add(const std::string& name, const std::vector<std::string>& names) {
        Add<L>(CombineNames(name, names));
    }
    // How many most recently used assets of loader type L stay retained across caches.
    template <class L>
    void SetLimit(std::int32_t count) {
        SetLimit(std::type_index(typeid(L)), count);
    }

    virtual void AddRequest(std::type_index loaderType, const LoaderFactory& makeLoader,
                            const std::vector<std::string>& names) = 0;
    virtual void SetLimit(std::type_index loaderType, std::int32_t count) = 0;

    // name followed by names, or name alone.
    static std::vector<std::string> CombineNames(const std::string& name, const std::vector<std::string>& names);
    // The names joined with "@"; nothing for no names.
    static std::optional<std::string> MakeKey(const std::vector<std::string>& names);
};

// The reading face of an asset cache, used while commands are applied and nodes are built.
class AssetSource {
public:
    virtual ~AssetSource() = default;

    // The asset of the key of names when its loader produces T; an empty T (null) otherwise.
    template <class T>
    T Get(const std::vector<std::string>& names) {
        if (auto* typed = dynamic_cast<TypedAssetLoader<T>*>(GetLoader(names))) return typed->asset;
        return T{};
    }
    template <class T>
    T Get(const std::string& name, const std::vector<std::string>& names) {
        return Get<T>(ResourceCollector::CombineNames(name, names));
    }

    // The loader of the key of names (counting as a use for its type's keep limit), or null.
    virtual AssetLoader* GetLoader(const std::vector<std::string>& names) = 0;
};

// Collects the asset requests of a jump block, loads them all, reports completion once and then
// hands the assets out by the same names. A successor cache takes over (Adopt) the entries it
// requests again and those retained by their loader type's keep limit; the rest are unloaded.
class AssetCache : public AssetSource, public ResourceCollector {
public:
    static constexpr char KeySeparator = '@';
    // When false, SetLimit is ignored (and loaders' own parse caches stay empty).
    static inline bool cachingEnabled = true;

    struct Entry {
        std::vector<std::string> names;
        bool started = false;
        bool retained = false;
        std::unique_ptr<AssetLoader> loader;
    };

    struct TypeLimit {
        std::int32_t capacity = 0;  // below 1: no bound
        std::list<std::string> keys;  // most recently used first

        void Touch(const std::string& key, AssetCache& cache);
    };

    AssetCache() = default;
    ~AssetCache() override = default;
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    using ResourceCollector::Add;
    using ResourceCollector::SetLimit;
    using AssetSource::Get;

    void AddRequest(std::type_index loaderType, const LoaderFactory& makeLoader,
                    const std::vector<std::string>& names) override;
    void SetLimit(std::type_index loaderType, std::int32_t count) override;
    AssetLoader* GetLoader(const std::vector<std::string>& names) override;

    // Loads every entry not started yet and calls onComplete once all have finished (at once when
    // there are no entries). Requests and Get are ignored while loading.
    void Load(std::function<void()> onComplete);
    // The name other parts of the app know Load by.
    void LoadAll(std::function<void()> onComplete) { Load(std::move(onComplete)); }
    // Unloads every entry and forgets the entries and the limits.
    void UnloadAll();
    // Takes over from previous its retained entries (with keepRetained, together with its limits)
    // and every entry this cache requested too; previous keeps the rest for its owner to unload.
    void Adopt(AssetCache* previous, bool keepRetained);

    bool IsLoading() const { return loading; }
    std::size_t Count() const { return entries.size(); }
    const Entry* Find(const std::string& key) const;
    // The keys in insertion order.
    std::vector<std::string> Keys() const;
    // The limit of a loader type, or null.
    const TypeLimit* Limit(std::type_index loaderType) const;

private:
    using EntryList = std::list<std::pair<std::string, std::shared_ptr<Entry>>>;
    Entry* FindMutable(const std::string& key);
    void Put(const std::string& key, std::shared_ptr<Entry> entry);
    std::shared_ptr<Entry> Take(const std::string& key);

    EntryList entries;
    std::unordered_map<std::string, EntryList::iterator> byKey;
    std::optional<std::map<std::type_index, TypeLimit>> limits;
    bool loading = false;
    Host::Alive alive;
};

} // namespace Quillora::Player
