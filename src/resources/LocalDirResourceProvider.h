#pragma once

#include <optional>
#include <string>

#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// Serves the files of one folder on the device. Names are relative to the root; a name that is
// absolute, holds "..", a NUL or otherwise points outside the root (also through a link) is treated
// as a missing file.
class LocalDirResourceProvider : public ResourceProvider {
public:
    // Without a root, the app's persistent data folder.
    explicit LocalDirResourceProvider(std::optional<std::string> root = std::nullopt);

    const std::string& Root() const { return root; }

    // Reads the file that TryGetLocalPathImplementation names (so a subclass can redirect it) and
    // answers before returning; missing or unreadable files give nothing.
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override;
    using ResourceProvider::LoadDataImplementation;
    // Every file under root/subPath, depth first (files of a folder before its subfolders), named
    // relative to that folder. A folder that does not exist or cannot be read answers null and
    // returns false.
    bool ListImplementation(const std::string& subPath, ListCallback onReady) override;
    // path = root joined with name when a file is there, else empty; always true.
    bool TryGetLocalPathImplementation(const std::string& name, std::string& path) override;

private:
    std::string root;
};

} // namespace Quillora::Player
