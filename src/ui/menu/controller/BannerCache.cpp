#include "ui/menu/controller/BannerCache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "host/storage/Storage.h"

namespace Quillora::Player::UI {

namespace fs = std::filesystem;

BannerCache::BannerCache(std::string folder) : cacheFolder(std::move(folder)) {
    Host::Storage::CreateDirectories(cacheFolder);
}

std::string BannerCache::Base64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(std::max(written, 0)));
    return text;
}

bool BannerCache::IsWebAddress(const std::string& name) {
    auto startsWith = [&](std::string_view prefix) {
        if (name.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = name[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string BannerCache::CachePath(const std::string& name) const {
    if (name.empty()) return {};
    // Base64 text may start with "/" (a name whose first byte is 0xFC or above): it is still a name
    // inside the folder, so it is appended, never taken as a path from the root as a join would.
    std::string path = cacheFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + Base64(name);
}

void BannerCache::LoadDataImplementation(const std::string& name, BytesCallback onLoaded) {
    // Other schemes (file:, data:, ...) would let a server answer read local files or reach
    // services the banner list has no business with.
    if (name.empty() || !IsWebAddress(name)) {
        onLoaded(std::nullopt);
        return;
    }
    std::string path = CachePath(name);
    // A missing or unreadable copy is a miss.
    if (auto bytes = Host::Storage::ReadFile(path)) {
        std::error_code error;
        fs::last_write_time(path, fs::file_time_type::clock::now(), error); // a use, for the bound
        onLoaded(std::move(*bytes));
        return;
    }
    UrlResourceProvider::LoadDataImplementation(
        name, [bound = Bound{cacheFolder, maxFiles, maxBytes}, path,
               onLoaded = std::move(onLoaded)](std::optional<ByteArray> bytes) {
            if (bytes) Store(bound, path, *bytes);
            onLoaded(std::move(bytes));
        });
}

void BannerCache::Store(const Bound& bound, const std::string& path, const ByteArray& bytes) {
    // Written beside the copy and renamed over it, so a kill never leaves a short file under the name.
    if (!Host::Storage::ReplaceFile(path, std::span<const std::uint8_t>(bytes.data(), bytes.size()))) return;
    Evict(bound, path);
}

void BannerCache::Evict(const Bound& bound, const std::string& kept) {
    struct Copy {
        fs::path path;
        fs::file_time_type used;
        std::uint64_t size;
    };
    std::vector<Copy> copies;
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(bound.folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        Copy copy{it->path(), it->last_write_time(error), static_cast<std::uint64_t>(it->file_size(error))};
        if (error) continue;
        total += copy.size;
        copies.push_back(std::move(copy));
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.used < b.used; });
    std::size_t count = copies.size();
    for (const Copy& copy : copies) {
        if (count <= static_cast<std::size_t>(std::max(bound.maxFiles, 1)) && total <= bound.maxBytes) break;
        if (copy.path == fs::path(kept)) continue; // the banner just stored is the one being shown
        if (Host::Storage::DeleteFile(copy.path.string())) {
            --count;
            total -= copy.size;
        }
    }
}

} // namespace Quillora::Player::UI
