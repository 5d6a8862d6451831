#include "resources/LocalDirResourceProvider.h"

#include <utility>

#include "host/storage/Storage.h"

namespace Quillora::Player {

LocalDirResourceProvider::LocalDirResourceProvider(std::optional<std::string> r)
    : root(r ? std::move(*r) : Host::Storage::PersistentDataPath()) {}

void LocalDirResourceProvider::LoadDataImplementation(const std::string& name, BytesCallback onLoaded) {
    std::string path;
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
        if (!IsSafeRelativeName(subPath)) {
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
    for (std::string& file : *files) file.erase(0, std::min(folder.size(), file.size()));
    onReady(std::move(files));
    return true;
}

bool LocalDirResourceProvider::TryGetLocalPathImplementation(const std::string& name, std::string& path) {
    path.clear();
    if (!IsSafeRelativeName(name)) return true;
    std::string full = JoinPath(root, name);
    if (Host::Storage::IsFile(full)) path = std::move(full);
    return true;
}

} // namespace Quillora::Player
