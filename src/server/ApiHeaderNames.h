#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace Quillora::Server {

// The X- headers of the API, in their fixed order.
struct ApiHeaderNames {
    static constexpr const char* AppVersion = "X-appVersion";
    static constexpr const char* OsType = "X-osType";
    static constexpr const char* VersionCheck = "X-versionCheck";
    static constexpr const char* CountryCode = "X-countryCode";
    static constexpr const char* DeviceName = "X-deviceName";
    static constexpr const char* Status = "X-Status"; // reply
    static constexpr const char* IgnoreError = "X-ignoreError";
    static constexpr const char* Report = "X-report"; // "1": failures of this request are never reported
    static constexpr const char* Referrer = "X-referrer";
    static constexpr const char* Adid = "X-adid";         // listed by endpoints, never given a value
    static constexpr const char* Analytics = "X-analytics"; // request "1": carries analytics; reply "0": stop
    static constexpr const char* PackageName = "X-packagename";
    static constexpr const char* AppType = "X-appType";
    static constexpr const char* LangId = "X-langId"; // no endpoint lists it
    static constexpr const char* MaintenanceTill = "X-MaintenanceTill";
    static constexpr const char* MaintenanceFb = "X-MaintenanceFb";
    static constexpr const char* MaintenanceVk = "X-MaintenanceVk";

    static constexpr std::array<const char*, 17> All = {
        AppVersion, OsType, VersionCheck, CountryCode, DeviceName, Status, IgnoreError, Report, Referrer,
        Adid, Analytics, PackageName, AppType, LangId, MaintenanceTill, MaintenanceFb, MaintenanceVk};
};

// The headers each endpoint needs, in the order FillHeaders fills them.
using ApiHeaderList = std::vector<const char*>;

struct EndpointHeaders {
    static const ApiHeaderList& Login();
    static const ApiHeaderList& LoadGameProgress();
    static const ApiHeaderList& LoadSaves();
    static const ApiHeaderList& JumpToChapter();
    static const ApiHeaderList& LanguageList();
    static const ApiHeaderList& SetLanguage();
    // ResourcesListApi and SaveGameProgressApi.
    static const ApiHeaderList& IgnoreError();
    // ErrorReportApi and LogReportApi.
    static const ApiHeaderList& Report();
    static const ApiHeaderList& IdList();
    // Every other endpoint.
    static const ApiHeaderList& Standard();
};

} // namespace Quillora::Server
