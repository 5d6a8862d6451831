#include "server/ApiHttpClient.h"

#include <algorithm>
#include <cctype>

#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/Routine.h"
#include "host/net/WebForm.h"
#include "host/net/WebRequest.h"

namespace Quillora::Server {

namespace {

std::shared_ptr<WebRequestQueue>& Shared() {
    static std::shared_ptr<WebRequestQueue> queue;
    return queue;
}

Host::Routine WaitThen(double seconds, std::function<void()> then) {
    co_await Host::WaitSeconds(seconds);
    then();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

struct ApiHttpClient::Call {
    std::shared_ptr<ApiHeaders> headers;
    std::vector<std::uint8_t> body;
    OnResult onResult;
    OnFailure onFailure;
    int retriesLeft = MaxRetries;
    int waitSeconds = 0;
};

std::shared_ptr<ApiHttpClient> ApiHttpClient::Create(Credentials credentials, AppType appType, Settings settings) {
    return std::shared_ptr<ApiHttpClient>(new ApiHttpClient(std::move(credentials), appType, settings));
}

std::shared_ptr<WebRequestQueue> ApiHttpClient::SharedQueue() { return Shared(); }

void ApiHttpClient::ResetSharedQueue() { Shared().reset(); }

std::shared_ptr<WebRequestQueue> ApiHttpClient::Queue() {
    auto& queue = Shared();
    if (!queue) queue = std::make_shared<WebRequestQueue>(1);
    queue->SetTimeouts(settings.connectTimeoutSeconds, settings.requestTimeoutSeconds);
    return queue;
}

bool ApiHttpClient::IsSafeUrl(std::string_view url) {
    std::string scheme = Host::WebRequest::SchemeOf(url);
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    std::string_view host;
    if (!rest.empty() && rest[0] == '[') {
        host = rest.substr(0, rest.find(']') == std::string_view::npos ? rest.size() : rest.find(']') + 1);
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    std::string h = Lower(host);
    if (h == "localhost" || h == "[::1]") return true;
    // 127.a.b.c, digits only: "127.0.0.1.example.com" is a name, not the loopback address.
    int dots = 0;
    for (char c : h) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3 && h.rfind("127.", 0) == 0;
}

void ApiHttpClient::RequestOauth(std::function<void()> onFinished) {
    if (token) {
        onFinished();
        return;
    }
    Host::WebForm form;
    form.AddField("grant_type", "password");
    form.AddField("client_id", credentials.clientId);
    form.AddField("client_secret", credentials.clientSecret);
    form.AddField("username", credentials.userName);
    form.AddField("password", credentials.password);
    form.AddField("package_name", credentials.packageName.value_or(""));
    form.AddField("app_type_id", std::to_string(static_cast<int>(appType)));
    form.AddField("scope", "*");
    ApiHeaders headers{{"Content-Type", Host::WebForm::ContentType}};
    std::weak_ptr<ApiHttpClient> weak = weak_from_this();
    Queue()->Request(
        credentials.tokenUrl, form.Encode(), headers,
        [weak, onFinished](std::vector<std::uint8_t> body, ApiResponseHeaders) {
            if (auto self = weak.lock()) {
                OAuthAnswer answer =
                    OAuthAnswer::Read(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
                if (answer.oauthError) Host::Log::Error(OauthErrorPrefix + *answer.oauthError);
                else if (!answer.token) Host::Log::Error(answer.readError);
                self->token = std::move(answer.token);
            }
            onFinished();
        },
        [weak, onFinished](std::string error) {
            if (auto self = weak.lock()) self->token.reset();
            Host::Log::Warning(error);
            onFinished();
        });
}

void ApiHttpClient::SendRequest(std::shared_ptr<ApiHeaders> headers, std::vector<std::uint8_t> body,
                                OnResult onResult, OnFailure onFailure) {
    if (!headers) headers = std::make_shared<ApiHeaders>();
    (*headers)["Content-Type"] = BodyType;
    (*headers)["Accept"] = AcceptType;
    auto call = std::make_shared<Call>(Call{std::move(headers), std::move(body), std::move(onResult), std::move(onFailure)});
    if (!IsSafeUrl(credentials.apiUrl) || !IsSafeUrl(credentials.tokenUrl)) {
        // Credentials and tokens never travel in the clear: the call fails as a network error.
        Host::Loop::Post([call] {
            call->onFailure(ResponseStatus::NetworkError, "The server address must be https", std::nullopt);
        });
        return;
    }
    Attempt(std::move(call));
}

bool ApiHttpClient::TakeRetry(Call& call) { return call.retriesLeft-- >= 1; }

void ApiHttpClient::Attempt(std::shared_ptr<Call> call) {
    auto self = shared_from_this();
    if (!token) {
        RequestOauth([self, call] {
            if (self->token) self->Attempt(call);
            else if (!self->TakeRetry(*call)) call->onFailure(ResponseStatus::AuthFailed, OauthFailed, std::nullopt);
            else self->WaitAndRetry(call);
        });
        return;
    }
    (*call->headers)["Authorization"] = "Bearer " + token->accessToken;
    Queue()->Request(
        credentials.apiUrl, call->body, *call->headers,
        [self, call](std::vector<std::uint8_t> body, ApiResponseHeaders headers) {
            self->ReadStatus(*call, std::move(body), std::move(headers));
        },
        [self, call](std::string error) {
            if (!self->TakeRetry(*call)) call->onFailure(ResponseStatus::NetworkError, std::move(error), std::nullopt);
            else self->WaitAndRetry(call);
        });
}

void ApiHttpClient::WaitAndRetry(std::shared_ptr<Call> call) {
    if (!Shared()) {
        Attempt(std::move(call));
        return;
    }
    call->waitSeconds = call->waitSeconds == 0 ? 1 : call->waitSeconds * 2;
    auto self = shared_from_this();
    Host::Routines::Start(nullptr, WaitThen(call->waitSeconds, [self, call] { self->Attempt(call); }));
}

void ApiHttpClient::ReadStatus(Call& call, std::vector<std::uint8_t> body, ApiResponseHeaders headers) {
    auto text = FindHeader(headers, "X-Status");
    if (!text || text->empty()) {
        call.onResult(std::move(body), std::move(headers));
        return;
    }
    std::optional<std::int32_t> value = ParseDecimalInt(*text);
    std::optional<std::string_view> name = value ? ResponseStatusName(*value) : std::nullopt;
    if (!name) {
        call.onFailure(ResponseStatus::InvalidResponse, IncorrectStatusPrefix + *text, std::move(headers));
        return;
    }
    auto status = static_cast<ResponseStatus>(*value);
    if (status == ResponseStatus::Ok) {
        call.onResult(std::move(body), std::move(headers));
        return;
    }
    if (status == ResponseStatus::AuthFailed) token.reset();
    call.onFailure(status, StatusPrefix + std::string(*name), std::move(headers));
}

} // namespace Quillora::Server
