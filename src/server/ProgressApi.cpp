#include "server/ProgressApi.h"

#include <charconv>

namespace Quillora::Server {

std::string FormatVolume(float volume) {
    // to_chars ignores the locale and gives the shortest text that reads back as the same float.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, volume);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

} // namespace Quillora::Server
