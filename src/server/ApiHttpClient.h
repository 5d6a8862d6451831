#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ApiEnums.h"
#include "server/ApiHeaders.h"
#include "server/OAuthToken.h"
#include "server/WebRequestQueue.h"

namespace Quillora::Server {

// Time limits of every post; a post over its limit is a failed post and is retried.
struct ApiTransportSettings {
    int connectTimeoutSeconds = WebRequestQueue::DefaultTimeoutSeconds;
    int requestTimeoutSeconds = WebRequestQueue::DefaultTimeoutSeconds;
};

// Carries every API call: gets a bearer token with the password grant, posts the encoded body
// with its headers, retries failed posts and token requests with doubling waits, and turns the
// reply's X-Status into a ResponseStatus. All posts go through one queue shared by all clients.
// Nothing here logs the token form, the token or the Authorization header.
class ApiHttpClient : public std::enable_shared_from_this<ApiHttpClient> {
public:
    using Settings = ApiTransportSettings;
    struct Credentials {
        std::optional<std::string> packageName; // none is sent as the empty text
        std::string apiUrl;
        std::string tokenUrl;
        std::string clientId;
        std::string clientSecret;
        std::string userName;
        std::string password;
    };

    using OnResult = std::function<void(std::vector<std::uint8_t> body, ApiResponseHeaders headers)>;
    using OnFailure =
        std::function<void(ResponseStatus status, std::string message, std::optional<ApiResponseHeaders> headers)>;

    // Retries after the first attempt: six attempts in all, 1 + 2 + 4 + 8 + 16 seconds apart.
    static constexpr int MaxRetries = 5;
    static constexpr const char* OauthFailed = "Oauth failed";
    static constexpr const char* StatusPrefix = "X_RESPONSE_STATUS: ";
    static constexpr const char* IncorrectStatusPrefix = "Incorrect X_RESPONSE_STATUS: ";
    static constexpr const char* OauthErrorPrefix = "Oauth error: ";
    static constexpr const char* BodyType = "application/x-msgpack";
    static constexpr const char* AcceptType = "application/json";

    static std::shared_ptr<ApiHttpClient> Create(Credentials credentials, AppType appType, Settings settings = {});

    // Makes sure a token is held; onFinished runs when done, whether or not one was obtained.
    void RequestOauth(std::function<void()> onFinished);
    // Sends one API request: exactly one of the callbacks runs, once, on a later frame. The
    // transport adds "Content-Type", "Accept" and "Authorization" to the given map.
    void SendRequest(std::shared_ptr<ApiHeaders> headers, std::vector<std::uint8_t> body, OnResult onResult,
                     OnFailure onFailure);

    bool HasToken() const { return token.has_value(); }
    const std::optional<OAuthToken>& Token() const { return token; }

    // https, or plain http to a loopback host only (tests, a development server): the token
    // request carries the password and every call the bearer token.
    static bool IsSafeUrl(std::string_view url);

    // The queue all clients share; made by the first token request.
    static std::shared_ptr<WebRequestQueue> SharedQueue();
    // Tests: forget the shared queue.
    static void ResetSharedQueue();

private:
    struct Call;
    ApiHttpClient(Credentials c, AppType a, Settings s) : credentials(std::move(c)), appType(a), settings(s) {}
    void Attempt(std::shared_ptr<Call> call);
    void WaitAndRetry(std::shared_ptr<Call> call);
    // False, and one failure taken from the retries, when the call has none left.
    bool TakeRetry(Call& call);
    void ReadStatus(Call& call, std::vector<std::uint8_t> body, ApiResponseHeaders headers);
    std::shared_ptr<WebRequestQueue> Queue();

    Credentials credentials;
    AppType appType;
    Settings settings;
    std::optional<OAuthToken> token;
};

} // namespace Quillora::Server
