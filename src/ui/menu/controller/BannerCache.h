#pragma once

#include <cstdint>
#include <string>

#include "download/UrlResourceProvider.h"

namespace Quillora::Player::UI {

// The provider of house-ad banner images: a banner's name is its full web address, fetched once
// and then read from a copy on disk. Only http and https addresses are fetched. Copies never
// expire, but the folder is bounded: when a store takes it over maxFiles or maxBytes, the least
// recently used copies are deleted first (a hit counts as a use).
class BannerCache : public UrlResourceProvider {
public:
    static constexpr const char* FolderName = "adbanners";
    static constexpr int DefaultMaxFiles = 64;
    static constexpr std::uint64_t DefaultMaxBytes = 32ull * 1024 * 1024;

    // Creates the folder; a failure is ignored (every load then downloads).
    explicit BannerCache(std::string cacheFolder);

    const std::string cacheFolder;
    int maxFiles = DefaultMaxFiles;
    std::uint64_t maxBytes = DefaultMaxBytes;

    // A hit answers before the call returns; a miss downloads and stores the bytes (a failed store
    // is ignored), then answers with the download's result.
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override;
    using UrlResourceProvider::LoadDataImplementation;

    // The copy's path: the folder joined with the standard Base64 text of the name's UTF-8 bytes
    // ("/" in that text makes subfolders). Empty for an empty name.
    std::string CachePath(const std::string& name) const;
    static std::string Base64(const std::string& bytes);
    static bool IsWebAddress(const std::string& name);

private:
    struct Bound {
        std::string folder;
        int maxFiles;
        std::uint64_t maxBytes;
    };
    // Static, as a download may answer after the cache is gone.
    static void Store(const Bound& bound, const std::string& path, const ByteArray& bytes);
    static void Evict(const Bound& bound, const std::string& kept);
};

} // namespace Quillora::Player::UI
