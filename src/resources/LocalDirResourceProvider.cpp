/*
 * Answers resource requests from one root folder. Loading resolves the name to a path and reads
 * that file, while listing walks a folder and cuts its prefix off the results. Both call back
 * exactly once, before they return.
 */
#include "resources/LocalDirResourceProvider.h"

#include <algorithm>
#include <utility>

#include "host/storage/Storage.h"

namespace Quillora::Player {

// Only an absent root selects the default; an empty string is kept as given.
LocalDirResourceProvider::LocalDirResourceProvider(std::optional<std::string> r)
    : root(r ? std::move(*r) : Host::Storage::PersistentDataPath()) {}

void LocalDirResourceProvider::LoadDataImplementation(const std::string& name, BytesCallback onLoaded) {
    std::string path;
    // The result is ignored because a miss is reported by an empty path.
    TryGetLocalPathImplementation(name, path);
    if (path.empty()) {
        onLoaded(std::nullopt);
        return;
    }
    onLoaded(Host::Storage::ReadFile(path));
}

bool LocalDirResourceProvider::ListImplementation(const std::string& subPath, ListCallback onReady) {
    std::string folder = root;
    if (!subPath.empty()) {
        if (!Host::Storage::IsSafeRelativeName(subPath)) {
            onReady(std::nullopt);
            return false;
        }
        folder = JoinPath(root, subPath);
    }
    std::optional<std::vector<std::string>> files = Host::Storage::ListFilesRecursive(folder);
    if (!files) {
        onReady(std::nullopt);
        return false;
    }
    // A link that leads out of the root is not one of its files.
    std::erase_if(*files, [&](const std::string& file) { return !Host::Storage::IsInside(root, file); });
    // Cuts by length, so listed paths must begin with folder as spelled here. A separator behind
    // it stays: /data/ui/a.png under /data/ui becomes /a.png.
    for (std::string& file : *files) file.erase(0, std::min(folder.size(), file.size()));
    onReady(std::move(files));
    return true;
}

bool LocalDirResourceProvider::TryGetLocalPathImplementation(const std::string& name, std::string& path) {
    // Cleared first, so a value left in the caller's string cannot pass for a hit.
    path.clear();
    if (!Host::Storage::IsSafeRelativeName(name)) return true;
    std::string full = JoinPath(root, name);
    // A link inside the root is followed only while it stays inside the root.
    if (Host::Storage::IsFile(full) && Host::Storage::IsInside(root, full)) path = std::move(full);
    return true;
}

} // namespace Quillora::Player
