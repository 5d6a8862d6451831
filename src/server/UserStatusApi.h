#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/AnalyticsRecords.h"
#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"

namespace Quillora::Server {

// Command "050001", in nearly every request. Its inherited "011002" list is never filled (nil).
struct UserStatusCommand : AnalyticsAckResponse {
    ApiText id = ApiCodes::UserStatus;
};
QUILLORA_API_MAP(UserStatusCommand, ApiFixedId(&UserStatusCommand::id),
                 ApiKey(ApiCodes::Analytics, &UserStatusCommand::acknowledged))

// Section "050001": the user's balances and timers.
struct UserStatus {
    std::int32_t point = 0;
    std::int32_t ticket = 0;
    std::int32_t ruby = 0;
    std::int32_t lang = 0;                   // a LanguageInfo id
    std::int32_t free_ticket_time_stamp = 0; // Unix time of the next free ticket
    std::int32_t video_bonus_time_stamp = 0; // Unix time the rewarded-video bonus is next offered
    ApiText email;
    ApiText identifier;
};
QUILLORA_API_MAP(UserStatus, ApiKey("point", &UserStatus::point), ApiKey("ticket", &UserStatus::ticket),
                 ApiKey("ruby", &UserStatus::ruby), ApiKey("lang", &UserStatus::lang),
                 ApiKey("free_ticket_time_stamp", &UserStatus::free_ticket_time_stamp),
                 ApiKey("video_bonus_time_stamp", &UserStatus::video_bonus_time_stamp),
                 ApiKey("email", &UserStatus::email), ApiKey("identifier", &UserStatus::identifier))

struct UserStatusApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }

    // Slot 0 the status command, slot 1 analytics (none unless attached).
    struct Request : IAnalyticsCarrier {
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        std::shared_ptr<AnalyticsCommand> analytics;
        void SetAnalytics(std::string json) override {
            analytics = std::make_shared<AnalyticsCommand>();
            analytics->json = std::move(json);
        }
    };
    // Not an analytics acknowledgement: a "011002" section is passed over.
    struct Response {
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_ARRAY(UserStatusApi::Request, &UserStatusApi::Request::userStatus, &UserStatusApi::Request::analytics)
QUILLORA_API_MAP(UserStatusApi::Response, ApiKey(ApiCodes::UserStatus, &UserStatusApi::Response::userStatus))

} // namespace Quillora::Server
