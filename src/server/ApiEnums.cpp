#include "server/ApiEnums.h"

#include <charconv>

namespace Quillora::Server {

std::optional<std::string_view> ResponseStatusName(std::int64_t value) {
    switch (value) {
    case 1: return "Ok";
    case 2: return "ServerError";
    case 3: return "UpdateRequired";
    case 4: return "AuthFailed";
    case 100: return "Maintenance";
    case 126: return "NetworkError";
    case 127: return "InvalidResponse";
    default: return std::nullopt;
    }
}

std::optional<std::int32_t> ParseDecimalInt(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace Quillora::Server
