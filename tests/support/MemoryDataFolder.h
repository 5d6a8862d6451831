#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/storage/Prefs.h"
#include "host/storage/Storage.h"

namespace Quillora::Testing {

// Points the data folder into memory where the system has such a folder, for tests that kill a
// writing process: a kill loses nothing the page cache holds, and without the disk's flushes many
// rounds take a few seconds. The previous folder comes back at the end.
struct MemoryDataFolder {
    std::string saved = std::getenv(Host::Storage::DataDirVariable) ? std::getenv(Host::Storage::DataDirVariable) : "";
    std::string folder;
    explicit MemoryDataFolder(const std::string& name = "kill") {
        if (::access("/dev/shm", W_OK) != 0) return;
        folder = "/dev/shm/quillora-" + name + "-" + std::to_string(::getpid());
        setenv(Host::Storage::DataDirVariable, folder.c_str(), 1);
        Host::Storage::ResetPaths();
        Host::Prefs::Reload();
    }
    ~MemoryDataFolder() {
        if (folder.empty()) return;
        std::filesystem::remove_all(folder);
        setenv(Host::Storage::DataDirVariable, saved.c_str(), 1);
        Host::Storage::ResetPaths();
        Host::Prefs::Reload();
    }
    MemoryDataFolder(const MemoryDataFolder&) = delete;
    MemoryDataFolder& operator=(const MemoryDataFolder&) = delete;
};

} // namespace Quillora::Testing
