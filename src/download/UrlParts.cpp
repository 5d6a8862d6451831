/*
 * Parses an absolute URL through libcurl's URL handle and judges a parsed host by its text alone,
 * with no name lookup.
 */
#include "download/UrlParts.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Quillora::Player {
namespace {

// Copies the part before curl_free releases libcurl's own string; a part the URL lacks comes back
// as none.
std::optional<std::string> Part(CURLU* url, CURLUPart which, unsigned flags) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || !value) return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::optional<UrlParts> UrlParts::Parse(const std::string& text) {
    // An embedded NUL would end c_str() early, and only the front of the text would be parsed.
    if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
    CURLU* url = curl_url();
    if (!url) return std::nullopt;
    std::optional<UrlParts> parts;
    // Without a default scheme the parser refuses relative texts.
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        auto scheme = Part(url, CURLUPART_SCHEME, 0);
        auto host = Part(url, CURLUPART_HOST, 0);
        auto port = Part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        auto path = Part(url, CURLUPART_PATH, 0);
        if (scheme) {
            parts = UrlParts{Lower(*scheme), Lower(host.value_or("")), port.value_or(""), path.value_or("/")};
        }
    }
    curl_url_cleanup(url);
    return parts;
}

bool UrlParts::IsLoopback() const {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    if (host.rfind("127.", 0) != 0) return false;
    return std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

} // namespace Quillora::Player
