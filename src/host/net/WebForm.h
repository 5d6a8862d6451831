#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

// An HTML form sent as "application/x-www-form-urlencoded": fields in the order they were added.
class WebForm {
public:
    static constexpr const char* ContentType = "application/x-www-form-urlencoded";

    void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields; }
    // name=value pairs joined by "&", each part escaped with FormEscape.
    std::vector<std::uint8_t> Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> fields;
};

// Percent-escapes every byte but letters, digits and "-._~" (RFC 3986 unreserved).
std::string UrlEscape(std::string_view text);
// Form encoding: every byte but letters, digits and "*-._" percent-escaped, a space as "+".
std::string FormEscape(std::string_view text);

} // namespace Host
