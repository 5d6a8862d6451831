#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace Quillora::Player {

// Loads one asset for one entry of an asset cache. The cache makes a loader (default constructed)
// per requested key and owns it, and with it the asset, until Unload.
class AssetLoader {
public:
    virtual ~AssetLoader() = default;

    // Starts loading the asset the names describe. onComplete runs once when done, loaded or not
    // (a failed load leaves the asset empty); it may run before Load returns or later on the main
    // thread.
    virtual void Load(const std::vector<std::string>& names, std::function<void()> onComplete) = 0;
    // Releases the loaded asset.
    virtual void Unload() = 0;
    // The type of asset this loader produces.
    virtual std::type_index AssetType() const = 0;
};

// A loader of assets of type T (a handle such as std::shared_ptr<Texture>; empty until loaded).
template <class T>
class TypedAssetLoader : public AssetLoader {
public:
    using Asset = T;
    T asset{};

    std::type_index AssetType() const override { return typeid(T); }
};

} // namespace Quillora::Player
