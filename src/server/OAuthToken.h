#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillora::Server {

// The bearer token of the password grant. Only the access token is used afterwards; nothing
// tracks the expiry and no refresh grant is made.
struct OAuthToken {
    std::int32_t isInit = 0; // "is_init", 0 when absent
    std::string tokenType;   // "token_type"
    std::int32_t expiresIn = 0;
    std::string accessToken;
    std::optional<std::string> refreshToken; // a JSON null gives none
};

// What the token server answered: a token, the server's own "error", or why the answer could not
// be read.
struct OAuthAnswer {
    std::optional<OAuthToken> token;
    std::optional<std::string> oauthError; // the text of the answer's "error" value
    std::string readError;                 // the answer is not a token (not JSON, a key missing, ...)

    // Never throws; no message quotes the answer's text.
    static OAuthAnswer Read(std::string_view body);
};

} // namespace Quillora::Server
