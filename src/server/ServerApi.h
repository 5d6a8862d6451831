#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/Alive.h"
#include "server/AnalyticsRecords.h"
#include "server/ApiEnums.h"
#include "server/ApiFormatterRegistry.h"
#include "server/ApiHeaderNames.h"
#include "server/ApiHeaders.h"
#include "server/ApiHttpClient.h"
#include "server/BonusApi.h"
#include "server/ContentApi.h"
#include "server/LanguageApi.h"
#include "server/LoginApi.h"
#include "server/ProgressApi.h"
#include "server/ReportApi.h"
#include "server/ShopApi.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// The one object through which the system talks to the content server: one method per endpoint,
// each building its request record, filling the headers its endpoint needs and handing both to
// SendRequest, which encodes, posts, decodes and routes failures. Nothing blocks; callbacks run
// on the main thread, and none runs once the facade is gone.
class ServerApi {
public:
    enum class AppVariant : std::int32_t { Variant0 = 0, Variant1 = 1, Variant2 = 2 };

    // Pending analytics, implemented by the session over its analytics tracker.
    class IAnalyticsQueue {
    public:
        virtual ~IAnalyticsQueue() = default;
        virtual bool HasData() = 0;
        virtual std::string GetJson() = 0;
        virtual void Acknowledge(const ApiList<ApiText>& ids) = 0;
        virtual void Disable() = 0;
    };

    // A progress point built from the session's save data.
    struct SavePoint {
        std::int32_t dramaId = 0;
        std::int32_t episodeId = 0;
        std::int32_t storyId = 0;
        std::int32_t chapterId = 0;
        std::int32_t commandId = 0;
        std::int32_t saveSlot = 0;
        std::string data;
    };

    // The response type of a request whose reply body is not read.
    struct NoResponse {};

    using MaintenanceCallback = std::function<void(std::int32_t till, ApiText link, ApiText linkRu)>;
    using FailureCallback = std::function<void(std::string error)>;

    static constexpr const char* DecodeErrorPrefix = "Error: unable to decode server response: ";
    static constexpr const char* RequestErrorPrefix = "Request error: ";
    static constexpr const char* WithRequest = "\nwith request:\n";
    // Sent with every call that moves a balance or a place once (Api::AppliesOnce), the same on
    // every repeat of the transport, so a server applies a repeated call once.
    static constexpr const char* RequestIdHeader = "X-Request-Id";
    // 32 lower-case hexadecimal digits of a random 128-bit number.
    static std::string NewRequestId();

    ServerApi(ApiText packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
              std::string clientSecret, std::string userName, std::string password, ApiText appVersion,
              std::shared_ptr<IAnalyticsQueue> analyticsQueue, AppVariant variant,
              ApiHttpClient::Settings settings = {});
    ServerApi(const ServerApi&) = delete;
    ServerApi& operator=(const ServerApi&) = delete;

    // The app type a variant gives: the variant plus 1 for 0 to 2, else 0.
    static AppType AppTypeOf(AppVariant variant);
    AppType GetAppType() const { return appType; }
    OsType GetOsType() const { return osType; }

    // One entry per name, in the names' order; a required value that is missing is sent empty and
    // logged. "X-adid" and "X-analytics" get no entry.
    ApiHeaders FillHeaders(const ApiHeaderList& names, const ApiText& referrer = std::nullopt,
                           const ApiText& packageName = std::nullopt, const ApiText& deviceName = std::nullopt,
                           const ApiText& countryCode = std::nullopt) const;

    // Installs the API record resolver as the serializer's default, once.
    static void EnsureResolver();

    template <class T>
    static std::vector<std::uint8_t> EncodeRequest(const std::shared_ptr<T>& record);
    // None, and the error's message in error, when the bytes do not decode as a T.
    template <class T>
    static std::shared_ptr<T> DecodeResponse(const std::vector<std::uint8_t>& bytes, std::string& error);

    // Later exactly one of onResult (never with none), onFailure, onMaintenance or
    // onUpdateRequired runs (nothing when the chosen one is empty). A request record that cannot
    // be encoded throws here.
    template <class TRequest, class TResponse>
    void SendRequest(ApiHeaders headers, std::shared_ptr<TRequest> request,
                     std::function<void(std::shared_ptr<TResponse>)> onResult, FailureCallback onFailure);
    // The same without reading the reply body: onDone runs on success.
    template <class TRequest>
    void SendRequest(ApiHeaders headers, std::shared_ptr<TRequest> request, std::function<void()> onDone,
                     FailureCallback onFailure);

    // ---- Endpoints ----
    void GetUserStatus(std::function<void(std::shared_ptr<UserStatusApi::Response>)> onResult,
                       FailureCallback onFailure);
    // Reports a request the server rejected: its JSON and the failure text; no failure callback.
    void ReportError(std::string requestJson, std::string error, std::function<void()> onResult);

    template <class Api>
    using ResultOf = std::function<void(std::shared_ptr<typename Api::Response>)>;

    void Login(ApiText accountId, ApiText packageName, ApiText referrer, ApiText constantsVersion,
               ApiText deviceName, ApiText countryCode, ResultOf<LoginApi> onResult, FailureCallback onFailure);
    void SetLanguage(std::int32_t languageId, ResultOf<SetLanguageApi> onResult, FailureCallback onFailure);
    void DownloadLanguageList(ApiText packageName, ResultOf<LanguageListApi> onResult, FailureCallback onFailure);
    void RequestI18N(std::int32_t languageId, ResultOf<I18nApi> onResult, FailureCallback onFailure);
    void DownloadResourcesList(std::int32_t dramaId, ApiText packageName, ApiList<ApiText> hashList,
                               ResultOf<ResourcesListApi> onResult, FailureCallback onFailure);
    void LoadGameProgress(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, std::int32_t saveSlot,
                          ResultOf<LoadGameProgressApi> onResult, FailureCallback onFailure);
    void SaveGameProgress(const SavePoint& point, ApiText nickname, float systemVolume, float appVolume,
                          ResultOf<SaveGameProgressApi> onResult, FailureCallback onFailure);
    void EndChapter(const SavePoint& point, ResultOf<EndChapterApi> onResult, FailureCallback onFailure);
    void RestartChapter(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, std::int32_t saveSlot,
                        ResultOf<RestartChapterApi> onResult, FailureCallback onFailure);
    void RestartEpisode(std::int32_t dramaId, std::int32_t episodeId, std::int32_t saveSlot,
                        ResultOf<RestartEpisodeApi> onResult, FailureCallback onFailure);
    void JumpToChapter(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, std::int32_t saveSlot,
                       ResultOf<JumpToChapterApi> onResult, FailureCallback onFailure);
    void Exchange(std::int32_t assetId, std::int32_t assetNum, AssetGroup exchangeAssetGroup,
                  std::int32_t exchangeAssetNum, ResultOf<ExchangeApi> onResult, FailureCallback onFailure);
    void RequestLocalPurchase(ApiText productKey, std::int32_t productNum, std::int32_t dramaId, std::int32_t episodeId,
                              std::int32_t chapterId, ResultOf<LocalPurchaseApi> onResult, FailureCallback onFailure);
    void RequestVideoBonus(ResultOf<VideoBonusApi> onResult, FailureCallback onFailure);
    void RequestTicketRefill(ResultOf<TicketRefillApi> onResult, FailureCallback onFailure);
    void RequestMinigameStart(ResultOf<MinigameStartApi> onResult, FailureCallback onFailure);
    void RequestMinigameAdBonus(ResultOf<MinigameAdBonusApi> onResult, FailureCallback onFailure);

    // Offered for completeness; nothing in the system calls them.
    void GetShopCatalog(ResultOf<ShopCatalogApi> onResult, FailureCallback onFailure);
    void BuyShopProduct(std::int32_t shopProductId, ResultOf<ShopProductApi> onResult, FailureCallback onFailure);
    void GetDramaInfo(std::int32_t dramaId, ResultOf<DramaInfoApi> onResult, FailureCallback onFailure);
    void GetManifestList(std::int32_t dramaId, std::int32_t serial, ResultOf<ManifestListApi> onResult,
                         FailureCallback onFailure);
    void SearchDramas(ApiText keyword, ResultOf<DramaSearchApi> onResult, FailureCallback onFailure);
    void GetAppUrl(ApiText packageName, ResultOf<AppUrlApi> onResult, FailureCallback onFailure);
    void LoadSaves(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, std::int32_t saveSlot,
                   ResultOf<LoadSavesApi> onResult, FailureCallback onFailure);
    void SendAssetNum(std::int32_t assetId, std::int32_t assetNum, ResultOf<AssetNumApi> onResult,
                      FailureCallback onFailure);
    void SendMisc012001(ResultOf<Misc012001Api> onResult, FailureCallback onFailure);
    void SendMisc012002(ResultOf<Misc012002Api> onResult, FailureCallback onFailure);
    void GetIdList(ResultOf<IdListApi> onResult, FailureCallback onFailure);
    void LogEvent(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, ApiText description,
                  const ApiIntMap& values, ResultOf<EventLogApi> onResult, FailureCallback onFailure);
    void ReportLog(ApiText condition, ApiText type, ApiText trace, ResultOf<LogReportApi> onResult,
                   FailureCallback onFailure);

    // The transport of the process, made by the last facade constructed.
    static std::shared_ptr<ApiHttpClient> Transport();

    std::shared_ptr<IAnalyticsQueue> analyticsQueue;
    bool analyticsInFlight = false; // a request carrying analytics is out
    MaintenanceCallback onMaintenance;
    std::function<void()> onUpdateRequired;

private:
    struct Pending; // one request between send and reply
    // Sends an endpoint's request with its header list (the header arguments given, all else none).
    template <class Api>
    void SendEndpoint(std::shared_ptr<typename Api::Request> request, ResultOf<Api> onResult, FailureCallback onFailure,
                      const ApiText& referrer = std::nullopt, const ApiText& packageName = std::nullopt,
                      const ApiText& deviceName = std::nullopt, const ApiText& countryCode = std::nullopt) {
        ApiHeaders headers = FillHeaders(Api::HeaderNames(), referrer, packageName, deviceName, countryCode);
        if constexpr (requires { Api::AppliesOnce; }) headers[RequestIdHeader] = NewRequestId();
        SendRequest<typename Api::Request, typename Api::Response>(std::move(headers), std::move(request),
                                                                   std::move(onResult), std::move(onFailure));
    }
    void Post(std::shared_ptr<Pending> pending);
    bool AttachAnalytics(IAnalyticsCarrier* carrier, ApiHeaders& headers);
    // The reply decoded: acknowledges and disables analytics as the reply says.
    void AfterDecode(const Pending& pending, const IAnalyticsAck* ack, const ApiResponseHeaders& replyHeaders);
    void HandleFailure(const Pending& pending, ResponseStatus status, const std::string& error,
                       const std::optional<ApiResponseHeaders>& replyHeaders);

    AppType appType;
    OsType osType = OsType::Android;
    ApiText appVersion;
    Host::Alive alive;
};

// ---- Pipeline ----

struct ServerApi::Pending {
    std::shared_ptr<ApiHeaders> headers;
    std::vector<std::uint8_t> bytes;
    FailureCallback onFailure;
    // Decodes the reply and calls onResult; gives the decode error text when it does not decode.
    std::function<std::optional<std::string>(ServerApi& api, const Pending& self, std::vector<std::uint8_t>& body,
                                             const ApiResponseHeaders& headers)>
        onReply;
};

template <class T>
std::vector<std::uint8_t> ServerApi::EncodeRequest(const std::shared_ptr<T>& record) {
    EnsureResolver();
    std::vector<std::uint8_t> bytes;
    ApiSerializer::Serialize<T>(bytes, record);
    return bytes;
}

template <class T>
std::shared_ptr<T> ServerApi::DecodeResponse(const std::vector<std::uint8_t>& bytes, std::string& error) {
    try {
        EnsureResolver();
        return ApiSerializer::Deserialize<T>(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

template <class TRequest, class TResponse>
void ServerApi::SendRequest(ApiHeaders headers, std::shared_ptr<TRequest> request,
                            std::function<void(std::shared_ptr<TResponse>)> onResult, FailureCallback onFailure) {
    auto pending = std::make_shared<Pending>();
    pending->headers = std::make_shared<ApiHeaders>(std::move(headers));
    pending->onFailure = std::move(onFailure);
    bool attached = false;
    if constexpr (std::is_base_of_v<IAnalyticsCarrier, TRequest>) {
        attached = AttachAnalytics(request.get(), *pending->headers);
    } else {
        AttachAnalytics(nullptr, *pending->headers);
    }
    try {
        pending->bytes = EncodeRequest(request);
    } catch (...) {
        // The batch never left: later requests may carry it.
        if (attached) analyticsInFlight = false;
        throw;
    }
    if constexpr (std::is_same_v<TResponse, NoResponse>) {
        pending->onReply = [onResult = std::move(onResult)](ServerApi&, const Pending&, std::vector<std::uint8_t>&,
                                                            const ApiResponseHeaders&) -> std::optional<std::string> {
            if (onResult) onResult(nullptr);
            return std::nullopt;
        };
    } else {
        pending->onReply = [onResult = std::move(onResult)](ServerApi& api, const Pending& self,
                                                            std::vector<std::uint8_t>& body,
                                                            const ApiResponseHeaders& replyHeaders) -> std::optional<std::string> {
            std::string error;
            std::shared_ptr<TResponse> response = DecodeResponse<TResponse>(body, error);
            if (!response) return error;
            const IAnalyticsAck* ack = nullptr;
            if constexpr (std::is_base_of_v<IAnalyticsAck, TResponse>) ack = response.get();
            api.AfterDecode(self, ack, replyHeaders);
            if (onResult) onResult(std::move(response));
            return std::nullopt;
        };
    }
    Post(std::move(pending));
}

template <class TRequest>
void ServerApi::SendRequest(ApiHeaders headers, std::shared_ptr<TRequest> request, std::function<void()> onDone,
                            FailureCallback onFailure) {
    std::function<void(std::shared_ptr<NoResponse>)> done;
    if (onDone) done = [onDone = std::move(onDone)](std::shared_ptr<NoResponse>) { onDone(); };
    SendRequest<TRequest, NoResponse>(std::move(headers), std::move(request), std::move(done), std::move(onFailure));
}

} // namespace Quillora::Server
