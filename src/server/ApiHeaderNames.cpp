#include "server/ApiHeaderNames.h"

namespace Quillora::Server {

using H = ApiHeaderNames;

const ApiHeaderList& EndpointHeaders::Login() {
    static const ApiHeaderList list{H::VersionCheck, H::AppVersion, H::OsType,      H::CountryCode, H::DeviceName,
                                    H::Referrer,     H::AppType,    H::PackageName, H::Adid,        H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::LoadGameProgress() {
    static const ApiHeaderList list{H::AppVersion, H::OsType, H::Referrer, H::VersionCheck, H::Adid, H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::LoadSaves() {
    static const ApiHeaderList list{H::AppVersion, H::OsType, H::VersionCheck, H::Adid, H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::JumpToChapter() {
    static const ApiHeaderList list{H::Adid, H::Analytics, H::AppVersion, H::OsType, H::VersionCheck};
    return list;
}
const ApiHeaderList& EndpointHeaders::LanguageList() {
    static const ApiHeaderList list{H::VersionCheck, H::AppType, H::PackageName, H::Adid, H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::SetLanguage() {
    static const ApiHeaderList list{H::AppType, H::Adid, H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::IgnoreError() {
    static const ApiHeaderList list{H::IgnoreError, H::Adid, H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::Report() {
    static const ApiHeaderList list{H::IgnoreError, H::Report, H::Adid, H::Analytics};
    return list;
}
const ApiHeaderList& EndpointHeaders::IdList() {
    static const ApiHeaderList list;
    return list;
}
const ApiHeaderList& EndpointHeaders::Standard() {
    static const ApiHeaderList list{H::Adid, H::Analytics};
    return list;
}

} // namespace Quillora::Server
