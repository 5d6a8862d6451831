#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Quillora::Server {

// Orders header names without regard to ASCII case, so a lookup finds "x-status" under "X-Status".
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Request headers: the map the facade fills and the transport adds to.
using ApiHeaders = std::map<std::string, std::string>;
// Reply headers, found by name without regard to case (HTTP/2 sends them in lower case).
using ApiResponseHeaders = std::map<std::string, std::string, HeaderNameLess>;

std::optional<std::string> FindHeader(const ApiResponseHeaders& headers, std::string_view name);

} // namespace Quillora::Server
