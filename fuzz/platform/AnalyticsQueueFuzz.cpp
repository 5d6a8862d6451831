// The analytics queue's stored image and journal, read through the tracker's constructor.
// Input: a 4-byte little-endian image length, the image file (the store's frame included), then
// the journal file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>

#include "host/core/TestLoop.h"
#include "host/storage/Storage.h"
#include "platform/AnalyticsTracker.h"
#include "resources/LocalDataStore.h"

using namespace Quillora::Player;
using namespace Quillora::Player::Tellcore;

// Points storage at a folder private to this process, in memory when possible, so parallel fuzzers
// do not overwrite each other's files. Each input is then split into two files there, which a new
// tracker reads back.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string()) +
                         "/quillora-fuzz-analytics-" + std::to_string(::getpid());
    setenv(Host::Storage::DataDirVariable, folder.c_str(), 1);
    Host::Storage::ResetPaths();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host::TestLoop loop;
    if (size < 4) return 0;
    // Bytes 5, 0, 0, 0 give 5. The top byte is widened before its shift, which could overflow an
    // int.
    std::size_t imageSize = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::size_t>(data[3]) << 24;
    std::span<const std::uint8_t> rest(data + 4, size - 4);
    // A length of 5 with 3 bytes left becomes 3, leaving the journal empty.
    if (imageSize > rest.size()) imageSize = rest.size();
    // Clears what the previous input left, so each result depends on its own bytes alone.
    std::filesystem::remove_all(LocalDataStore::GetDataFolder());
    Host::Storage::ReplaceFile(LocalDataStore::GetPath(AnalyticsTracker::FileName), rest.first(imageSize));
    Host::Storage::ReplaceFile(LocalDataStore::GetPath(AnalyticsTracker::JournalName), rest.subspan(imageSize));

    AnalyticsTracker::Settings settings;  // no outside services
    settings.packageId = "com.quillora.fuzz";
    AnalyticsTracker tracker(settings);
    std::string text = tracker.Get();
    // The shortest valid text is the 9-character prefix plus the two closing brackets.
    if (text.size() < 11 || text.compare(0, 9, "{\"list\":[") != 0) std::abort();
    for (const auto& record : tracker.Queue())
        if (!record) std::abort();
    // The set holds its own copy of the identifier, so it stays valid while the record is removed.
    if (!tracker.Queue().empty()) tracker.Remove(std::set<std::string>{tracker.Queue().front()->id});
    loop.StepSeconds(1.1);  // the replay's image save
    return 0;
}
