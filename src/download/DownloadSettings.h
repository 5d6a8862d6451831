#pragma once

#include <string>

namespace Quillora::Player {

// Tunable values of the download cache. One process-wide instance; tests change it and put it back.
struct DownloadSettings {
    // A download that cannot connect within this many seconds is a failed attempt.
    int connectTimeoutSeconds = 30;
    // A download during which no byte arrives for this many seconds is a failed attempt; a slow
    // server that keeps sending is never cut off.
    int stallTimeoutSeconds = 30;
    // The initialisation vector of the local file cipher: 32 characters, one 256-bit block.
    std::string initVectorText = "R7KD2QWM-8XPL4ZNT-H3VB6JCY-5FGA9";

    static DownloadSettings& Current();
};

} // namespace Quillora::Player
