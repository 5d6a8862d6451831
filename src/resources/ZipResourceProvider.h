#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/ResourceProvider.h"

struct zip;

namespace Quillora::Player {

// Serves the entries of a zip archive. Names are matched without regard to case; of two
// entries whose names differ only in case the first in the archive wins. Directory entries are
// not served. The archive stays open for the provider's life.
class ZipResourceProvider : public ResourceProvider {
public:
    static constexpr const char* StreamErrorMessage = "Unable to read zip, error: ";
    static constexpr const char* FileErrorMessage = "Unable to read zip file ";
    // An entry is never extracted into more than this many bytes, whatever its header declares.
    static constexpr std::uint64_t DefaultMaxEntrySize = 256ull * 1024 * 1024;

    // Opens an archive held in memory.
    explicit ZipResourceProvider(ByteArray archiveBytes);
    // Opens an archive file.
    explicit ZipResourceProvider(const std::string& path);
    ~ZipResourceProvider() override;

    bool IsOpen() const { return archive != nullptr; }
    void SetMaxEntrySize(std::uint64_t bytes) { maxEntrySize = bytes; }

    // Extracts the entry; nothing for a missing entry, one larger than the size cap, or one whose
    // extracted size or CRC-32 does not match its header.
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override;
    using ResourceProvider::LoadDataImplementation;
    // The lower-cased names under subPath (with subPath removed), in archive order; always true.
    bool ListImplementation(const std::string& subPath, ListCallback onReady) override;

private:
    void BuildIndex();

    ByteArray bytes;  // backing store of an archive opened from memory
    zip* archive = nullptr;
    std::vector<std::pair<std::string, std::uint64_t>> index;  // lower-cased name, entry, archive order
    std::unordered_map<std::string, std::uint64_t> lookup;
    std::uint64_t maxEntrySize = DefaultMaxEntrySize;
};

} // namespace Quillora::Player
