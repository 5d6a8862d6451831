#include "server/ServerRecords.h"

#include "server/AnalyticsRecords.h"
#include "server/ApiEnums.h"
#include "server/ApiFormatterRegistry.h"
#include "server/ErrorReportApi.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

void RegisterServerRecords() {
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
        return true;
    }();
    (void)registered;
}

void InstallApiResolver() {
    if (ApiSerializer::HasDefaultResolver()) return;
    RegisterServerRecords();
    static ApiCompositeResolver composite({&ApiRecordResolver::Instance(), &ApiStandardResolver::Instance()});
    ApiSerializer::SetDefaultResolver(&composite);
}

} // namespace Quillora::Server
