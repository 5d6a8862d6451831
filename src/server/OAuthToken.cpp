#include "server/OAuthToken.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "server/ApiEnums.h"

namespace Quillora::Server {

namespace {

using Json = nlohmann::json;

const Json& Required(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(std::string("The token answer has no \"") + key + "\"");
    return *it;
}

std::string TextOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A decimal integer given as a JSON number or as a text.
std::int32_t IntegerOf(const Json& value, const char* key) {
    std::optional<std::int32_t> parsed;
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) parsed = static_cast<std::int32_t>(v);
    } else if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= INT32_MAX) parsed = static_cast<std::int32_t>(v);
    } else if (value.is_string()) {
        parsed = ParseDecimalInt(value.get<std::string>());
    }
    if (!parsed) throw std::runtime_error(std::string("The token answer's \"") + key + "\" is not an integer");
    return *parsed;
}

} // namespace

OAuthAnswer OAuthAnswer::Read(std::string_view body) {
    OAuthAnswer answer;
    try {
        Json json = Json::parse(body.begin(), body.end());
        if (!json.is_object()) throw std::runtime_error("The token answer is not a JSON object");
        if (auto error = json.find("error"); error != json.end()) {
            answer.oauthError = TextOf(*error);
            return answer;
        }
        OAuthToken token;
        if (auto init = json.find("is_init"); init != json.end()) token.isInit = IntegerOf(*init, "is_init");
        token.tokenType = TextOf(Required(json, "token_type"));
        token.expiresIn = IntegerOf(Required(json, "expires_in"), "expires_in");
        const Json& access = Required(json, "access_token");
        if (!access.is_string()) throw std::runtime_error("The token answer's \"access_token\" is not a text");
        token.accessToken = access.get<std::string>();
        const Json& refresh = Required(json, "refresh_token");
        if (!refresh.is_null()) token.refreshToken = TextOf(refresh);
        answer.token = std::move(token);
    } catch (const Json::parse_error& e) {
        // The parser's own message quotes the text it stopped at, which may be part of a token.
        answer.readError = "The token answer is not valid JSON (byte " + std::to_string(e.byte) + ")";
    } catch (const std::exception& e) {
        answer.readError = e.what();
        if (answer.readError.empty()) answer.readError = "The token answer could not be read";
    }
    return answer;
}

} // namespace Quillora::Server
