/*
 * Prepares the serializer for the server's records. One function enters the enums, commands,
 * requests and responses in the formatter registry, and the other makes a composite of the record
 * and standard resolvers the serializer's default. Installing runs the registration first, so the
 * default resolver is not set before the list is complete. Both may be called repeatedly, since
 * the work behind them is kept to one successful run.
 */
#include "server/ServerRecords.h"

#include "server/AnalyticsRecords.h"
#include "server/ApiEnums.h"
#include "server/ApiFormatterRegistry.h"
#include "server/BonusApi.h"
#include "server/ContentApi.h"
#include "server/ErrorReportApi.h"
#include "server/LanguageApi.h"
#include "server/LoginApi.h"
#include "server/ProgressApi.h"
#include "server/ReportApi.h"
#include "server/ShopApi.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// The request and response types of each endpoint method that goes through SendEndpoint are listed
// here; a new endpoint should add its own pair.
void RegisterServerRecords() {
    // A function-local static runs the lambda on the first call, and concurrent first callers wait
    // for it to finish. If a registration throws, the static stays uninitialised and the next call
    // starts the list again from the top.
    static const bool registered = [] {
        using R = ApiFormatterRegistry;
        R::Register<DramaAudience>();
        R::Register<AssetGroup>();
        R::Register<AnalyticsCommand>();
        R::Register<AnalyticsAckResponse>();
        R::Register<UserStatusCommand>();
        R::Register<UserStatus>();
        R::Register<UserStatusApi::Request>();
        R::Register<UserStatusApi::Response>();
        R::Register<ErrorReportApi::Command>();
        R::Register<ErrorReportApi::Request>();
        R::Register<ErrorReportApi::Response>();
        // Requests and responses; the registry adds the records, lists and maps inside them.
        R::Register<LoginApi::Request>();
        R::Register<LoginApi::Response>();
        R::Register<LoginApi::DramaCatalogCommand>();
        R::Register<BannerRef>();
        R::Register<LanguageListApi::Request>();
        R::Register<LanguageListApi::Response>();
        R::Register<I18nApi::Request>();
        R::Register<I18nApi::Response>();
        R::Register<SetLanguageApi::Request>();
        R::Register<SetLanguageApi::Response>();
        R::Register<ResourcesListApi::Request>();
        R::Register<ResourcesListApi::Response>();
        R::Register<DramaInfoApi::Request>();
        R::Register<DramaInfoApi::Response>();
        R::Register<ManifestListApi::Request>();
        R::Register<ManifestListApi::Response>();
        R::Register<DramaSearchApi::Request>();
        R::Register<DramaSearchApi::Response>();
        R::Register<AppUrlApi::Request>();
        R::Register<AppUrlApi::Response>();
        R::Register<LoadGameProgressApi::Request>();
        R::Register<LoadGameProgressApi::Response>();
        R::Register<LoadSavesApi::Request>();
        R::Register<LoadSavesApi::Response>();
        R::Register<SaveGameProgressApi::Request>();
        R::Register<SaveGameProgressApi::Response>();
        R::Register<EndChapterApi::Request>();
        R::Register<EndChapterApi::Response>();
        R::Register<RestartChapterApi::Request>();
        R::Register<RestartChapterApi::Response>();
        R::Register<RestartEpisodeApi::Request>();
        R::Register<RestartEpisodeApi::Response>();
        R::Register<JumpToChapterApi::Request>();
        R::Register<JumpToChapterApi::Response>();
        R::Register<ShopCatalogApi::Request>();
        R::Register<ShopCatalogApi::Response>();
        R::Register<ShopProductApi::Request>();
        R::Register<ShopProductApi::Response>();
        R::Register<ExchangeApi::Request>();
        R::Register<ExchangeApi::Response>();
        R::Register<LocalPurchaseApi::Request>();
        R::Register<LocalPurchaseApi::Response>();
        R::Register<VideoBonusApi::Request>();
        R::Register<VideoBonusApi::Response>();
        R::Register<TicketRefillApi::Request>();
        R::Register<TicketRefillApi::Response>();
        R::Register<MinigameStartApi::Request>();
        R::Register<MinigameStartApi::Response>();
        R::Register<MinigameAdBonusApi::Request>();
        R::Register<MinigameAdBonusApi::Response>();
        R::Register<AssetNumApi::Request>();
        R::Register<AssetNumApi::Response>();
        R::Register<Misc012001Api::Request>();
        R::Register<Misc012001Api::Response>();
        R::Register<Misc012002Api::Request>();
        R::Register<Misc012002Api::Response>();
        R::Register<IdListApi::Request>();
        R::Register<IdListApi::Response>();
        R::Register<LogReportApi::Request>();
        R::Register<LogReportApi::Response>();
        R::Register<EventLogApi::Request>();
        R::Register<EventLogApi::Response>();
        return true;
    }();
    (void)registered;
}

// Does nothing when the serializer already has a default resolver, whoever set it; in that case
// the records are not registered from here either.
void InstallApiResolver() {
    if (ApiSerializer::HasDefaultResolver()) return;
    RegisterServerRecords();
    // Static because the serializer is given its address: a plain local would be destroyed on
    // return and leave that pointer dangling. The record resolver is listed ahead of the standard
    // one.
    static ApiCompositeResolver composite({&ApiRecordResolver::Instance(), &ApiStandardResolver::Instance()});
    ApiSerializer::SetDefaultResolver(&composite);
}

} // namespace Quillora::Server
