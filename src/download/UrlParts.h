#pragma once

#include <optional>
#include <string>

namespace Quillora::Player {

// An absolute URL taken apart by libcurl's URL parser: scheme and host lower-cased, the port filled
// in from the scheme when the URL names none, the path with dot segments resolved.
struct UrlParts {
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;

    // None for a text that is no absolute URL.
    static std::optional<UrlParts> Parse(const std::string& url);
    bool IsWeb() const { return scheme == "http" || scheme == "https"; }
    // 127.0.0.0/8, ::1 or localhost.
    bool IsLoopback() const;
};

} // namespace Quillora::Player
