#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// The outcome of one mini-game spin.
struct MinigameState {
    std::int32_t point = 0; // points won
    std::int32_t prize = 0; // 1 to 5: the symbols the spin shows
    std::int32_t ad = 0;
    ApiText adnetwork;
    bool is_available = false;
    std::int32_t available_at = 0;
};
QUILLORA_API_MAP(MinigameState, ApiKey("point", &MinigameState::point), ApiKey("prize", &MinigameState::prize),
                 ApiKey("ad", &MinigameState::ad), ApiKey("adnetwork", &MinigameState::adnetwork),
                 ApiKey("is_available", &MinigameState::is_available),
                 ApiKey("available_at", &MinigameState::available_at))

struct PointReward {
    std::int32_t point = 0;
};
QUILLORA_API_MAP(PointReward, ApiKey("point", &PointReward::point))

// A request of one code-only command and the status command.
template <class Command>
struct CommandWithStatus {
    std::shared_ptr<Command> command = std::make_shared<Command>();
    std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
};

struct StatusResponse {
    std::shared_ptr<UserStatus> userStatus;
};

struct VideoBonusApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::VideoBonus;
    };
    struct Request : CommandWithStatus<Command> {};
    struct Response {
        bool granted = false;
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(VideoBonusApi::Command, ApiFixedId(&VideoBonusApi::Command::id))
QUILLORA_API_ARRAY(VideoBonusApi::Request, &VideoBonusApi::Request::command, &VideoBonusApi::Request::userStatus)
QUILLORA_API_MAP(VideoBonusApi::Response, ApiKey(ApiCodes::VideoBonus, &VideoBonusApi::Response::granted),
                 ApiKey(ApiCodes::UserStatus, &VideoBonusApi::Response::userStatus))

struct TicketRefillApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::TicketRefill;
    };
    struct Request : CommandWithStatus<Command> {};
    struct Response {
        bool granted = false;
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(TicketRefillApi::Command, ApiFixedId(&TicketRefillApi::Command::id))
QUILLORA_API_ARRAY(TicketRefillApi::Request, &TicketRefillApi::Request::command, &TicketRefillApi::Request::userStatus)
QUILLORA_API_MAP(TicketRefillApi::Response, ApiKey(ApiCodes::TicketRefill, &TicketRefillApi::Response::granted),
                 ApiKey(ApiCodes::UserStatus, &TicketRefillApi::Response::userStatus))

struct MinigameStartApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::MinigameStart;
    };
    struct Request : CommandWithStatus<Command> {};
    struct Response {
        std::shared_ptr<MinigameState> state;
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(MinigameStartApi::Command, ApiFixedId(&MinigameStartApi::Command::id))
QUILLORA_API_ARRAY(MinigameStartApi::Request, &MinigameStartApi::Request::command, &MinigameStartApi::Request::userStatus)
QUILLORA_API_MAP(MinigameStartApi::Response, ApiKey(ApiCodes::MinigameStart, &MinigameStartApi::Response::state),
                 ApiKey(ApiCodes::UserStatus, &MinigameStartApi::Response::userStatus))

struct MinigameAdBonusApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::MinigameAdBonus;
    };
    struct Request : CommandWithStatus<Command> {};
    struct Response {
        std::shared_ptr<PointReward> reward;
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(MinigameAdBonusApi::Command, ApiFixedId(&MinigameAdBonusApi::Command::id))
QUILLORA_API_ARRAY(MinigameAdBonusApi::Request, &MinigameAdBonusApi::Request::command,
                   &MinigameAdBonusApi::Request::userStatus)
QUILLORA_API_MAP(MinigameAdBonusApi::Response, ApiKey(ApiCodes::MinigameAdBonus, &MinigameAdBonusApi::Response::reward),
                 ApiKey(ApiCodes::UserStatus, &MinigameAdBonusApi::Response::userStatus))

struct AssetNumApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::AssetNum;
        ApiText asset_id;
        ApiText asset_num;
    };
    struct Request : CommandWithStatus<Command> {
        void SetAssetId(std::int32_t v) { command->asset_id = std::to_string(v); }
        void SetAssetNum(std::int32_t v) { command->asset_num = std::to_string(v); }
    };
    struct Response : StatusResponse {};
};
QUILLORA_API_MAP(AssetNumApi::Command, ApiFixedId(&AssetNumApi::Command::id), ApiKey("asset_id", &AssetNumApi::Command::asset_id),
                 ApiKey("asset_num", &AssetNumApi::Command::asset_num))
QUILLORA_API_ARRAY(AssetNumApi::Request, &AssetNumApi::Request::command, &AssetNumApi::Request::userStatus)
QUILLORA_API_MAP(AssetNumApi::Response, ApiKey(ApiCodes::UserStatus, &AssetNumApi::Response::userStatus))

struct Misc012001Api {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::Misc012001;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
    };
    struct Response {};
};
QUILLORA_API_MAP(Misc012001Api::Command, ApiFixedId(&Misc012001Api::Command::id))
QUILLORA_API_ARRAY(Misc012001Api::Request, &Misc012001Api::Request::command)
QUILLORA_API_EMPTY_MAP(Misc012001Api::Response)

struct Misc012002Api {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::Misc012002;
    };
    struct Request : CommandWithStatus<Command> {};
    struct Response : StatusResponse {};
};
QUILLORA_API_MAP(Misc012002Api::Command, ApiFixedId(&Misc012002Api::Command::id))
QUILLORA_API_ARRAY(Misc012002Api::Request, &Misc012002Api::Request::command, &Misc012002Api::Request::userStatus)
QUILLORA_API_MAP(Misc012002Api::Response, ApiKey(ApiCodes::UserStatus, &Misc012002Api::Response::userStatus))

struct IdListApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::IdList(); }
    struct Command {
        ApiText id = ApiCodes::IdList;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
    };
    struct Response {
        ApiList<ApiText> ids;
    };
};
QUILLORA_API_MAP(IdListApi::Command, ApiFixedId(&IdListApi::Command::id))
QUILLORA_API_ARRAY(IdListApi::Request, &IdListApi::Request::command)
QUILLORA_API_MAP(IdListApi::Response, ApiKey(ApiCodes::IdList, &IdListApi::Response::ids))

} // namespace Quillora::Server
