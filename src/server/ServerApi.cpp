#include "server/ServerApi.h"

#include <random>

#include "host/core/Log.h"
#include "server/ErrorReportApi.h"
#include "server/MessagePackJson.h"
#include "server/ServerRecords.h"

namespace Quillora::Server {

namespace {

// Assigned from a string object: GCC 12 at -O3 warns wrongly about assigning the literal.
const std::string One = "1";

std::shared_ptr<ApiHttpClient>& SharedTransport() {
    static std::shared_ptr<ApiHttpClient> transport;
    return transport;
}

} // namespace

AppType ServerApi::AppTypeOf(AppVariant variant) {
    auto v = static_cast<std::uint32_t>(variant);
    return v < 3 ? static_cast<AppType>(v + 1) : AppType::None;
}

ServerApi::ServerApi(ApiText packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
                     std::string clientSecret, std::string userName, std::string password, ApiText appVersion,
                     std::shared_ptr<IAnalyticsQueue> queue, AppVariant variant, ApiHttpClient::Settings settings)
    : analyticsQueue(std::move(queue)), appType(AppTypeOf(variant)), appVersion(std::move(appVersion)) {
    SharedTransport() = ApiHttpClient::Create(
        {std::move(packageName), std::move(apiUrl), std::move(tokenUrl), std::move(clientId), std::move(clientSecret),
         std::move(userName), std::move(password)},
        appType, settings);
}

std::shared_ptr<ApiHttpClient> ServerApi::Transport() { return SharedTransport(); }

void ServerApi::EnsureResolver() { InstallApiResolver(); }

ApiHeaders ServerApi::FillHeaders(const ApiHeaderList& names, const ApiText& referrer, const ApiText& packageName,
                                  const ApiText& deviceName, const ApiText& countryCode) const {
    using H = ApiHeaderNames;
    ApiHeaders headers;
    // "Header <name> was not set while was required"
    auto missing = [](std::string_view name) {
        Host::Log::Error("Header " + std::string(name) + " was not set while was required");
    };
    auto required = [&](std::string_view name, const ApiText& value) {
        if (!value) missing(name);
        headers[std::string(name)] = value.value_or("");
    };
    for (std::string_view name : names) {
        if (name == H::AppVersion) required(name, appVersion);
        else if (name == H::DeviceName) required(name, deviceName);
        else if (name == H::PackageName) required(name, packageName);
        else if (name == H::CountryCode) required(name, countryCode);
        else if (name == H::Referrer) headers[std::string(name)] = referrer.value_or("");
        else if (name == H::OsType) headers[std::string(name)] = std::to_string(static_cast<int>(osType));
        else if (name == H::AppType) headers[std::string(name)] = std::to_string(static_cast<int>(appType));
        else if (name == H::VersionCheck || name == H::Report || name == H::IgnoreError) headers[std::string(name)] = One;
        else if (name == H::Adid || name == H::Analytics) continue;
        else missing(name);
    }
    return headers;
}

bool ServerApi::AttachAnalytics(IAnalyticsCarrier* carrier, ApiHeaders& headers) {
    if (!analyticsQueue || analyticsInFlight || !analyticsQueue->HasData() || !carrier) return false;
    analyticsInFlight = true;
    carrier->SetAnalytics(analyticsQueue->GetJson());
    headers[ApiHeaderNames::Analytics] = One;
    return true;
}

void ServerApi::Post(std::shared_ptr<Pending> pending) {
    Host::AliveToken token = alive.Token();
    auto transport = Transport();
    transport->SendRequest(
        pending->headers, pending->bytes,
        [this, token, pending](std::vector<std::uint8_t> body, ApiResponseHeaders replyHeaders) {
            if (!token) return;
            if (auto error = pending->onReply(*this, *pending, body, replyHeaders))
                HandleFailure(*pending, ResponseStatus::InvalidResponse, DecodeErrorPrefix + *error, replyHeaders);
        },
        [this, token, pending](ResponseStatus status, std::string message, std::optional<ApiResponseHeaders> headers) {
            if (token) HandleFailure(*pending, status, message, headers);
        });
}

void ServerApi::AfterDecode(const Pending& pending, const IAnalyticsAck* ack, const ApiResponseHeaders& replyHeaders) {
    if (!analyticsQueue) return;
    if (pending.headers->contains(ApiHeaderNames::Analytics)) {
        if (ack) analyticsQueue->Acknowledge(ack->GetAcknowledged());
        analyticsInFlight = false;
    }
    if (FindHeader(replyHeaders, ApiHeaderNames::Analytics) == "0") analyticsQueue->Disable();
}

void ServerApi::HandleFailure(const Pending& pending, ResponseStatus status, const std::string& error,
                              const std::optional<ApiResponseHeaders>& replyHeaders) {
    Host::AliveToken token = alive.Token();
    if (status == ResponseStatus::Maintenance && onMaintenance) {
        std::optional<std::int32_t> till;
        if (replyHeaders)
            if (auto text = FindHeader(*replyHeaders, ApiHeaderNames::MaintenanceTill)) till = ParseDecimalInt(*text);
        if (till) {
            onMaintenance(*till, FindHeader(*replyHeaders, ApiHeaderNames::MaintenanceFb),
                          FindHeader(*replyHeaders, ApiHeaderNames::MaintenanceVk));
        } else {
            onMaintenance(0, std::nullopt, std::nullopt);
        }
    } else if (status == ResponseStatus::UpdateRequired && onUpdateRequired) {
        onUpdateRequired();
    } else if (pending.onFailure) {
        pending.onFailure(error);
    }
    if (!token) return; // a callback let go of the facade
    if (pending.headers->contains(ApiHeaderNames::Analytics)) analyticsInFlight = false;
    auto report = pending.headers->find(ApiHeaderNames::Report);
    if (status != ResponseStatus::ServerError || (report != pending.headers->end() && report->second == "1")) return;
    try {
        std::string json = MessagePackJson::Render(pending.bytes);
        ReportError(json, error, [] {});
        Host::Log::Error(RequestErrorPrefix + error + WithRequest + json);
    } catch (const std::exception&) {
        Host::Log::Error(RequestErrorPrefix + error + "\n");
    }
}

void ServerApi::GetUserStatus(std::function<void(std::shared_ptr<UserStatusApi::Response>)> onResult,
                              FailureCallback onFailure) {
    SendRequest<UserStatusApi::Request, UserStatusApi::Response>(FillHeaders(UserStatusApi::HeaderNames()),
                                                                  std::make_shared<UserStatusApi::Request>(),
                                                                  std::move(onResult), std::move(onFailure));
}

void ServerApi::ReportError(std::string requestJson, std::string error, std::function<void()> onResult) {
    auto request = std::make_shared<ErrorReportApi::Request>();
    request->SetRequest(std::move(requestJson));
    request->SetResponse(std::move(error));
    SendRequest<ErrorReportApi::Request>(FillHeaders(ErrorReportApi::HeaderNames()), std::move(request),
                                         std::move(onResult), nullptr);
}

} // namespace Quillora::Server

namespace Quillora::Server {

std::string ServerApi::NewRequestId() {
    static constexpr char Digits[] = "0123456789abcdef";
    std::random_device source; // the OS entropy source on Linux
    std::string id;
    id.reserve(32);
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = source();
        for (int k = 0; k < 8; ++k, word >>= 4) id += Digits[word & 0xf];
    }
    return id;
}

} // namespace Quillora::Server
