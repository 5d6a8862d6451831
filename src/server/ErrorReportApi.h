#pragma once

#include <memory>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"

namespace Quillora::Server {

// Sent by the request pipeline when the server rejected a request: "011004" with the request
// rendered as JSON and the failure text.
struct ErrorReportApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Report(); }

    struct Command {
        ApiText id = ApiCodes::ErrorReport;
        ApiText request;
        ApiText response;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetRequest(std::string json) { command->request = std::move(json); }
        void SetResponse(std::string error) { command->response = std::move(error); }
    };
    struct Response {};
};
QUILLORA_API_MAP(ErrorReportApi::Command, ApiFixedId(&ErrorReportApi::Command::id),
                 ApiKey("request", &ErrorReportApi::Command::request),
                 ApiKey("response", &ErrorReportApi::Command::response))
QUILLORA_API_ARRAY(ErrorReportApi::Request, &ErrorReportApi::Request::command)
QUILLORA_API_EMPTY_MAP(ErrorReportApi::Response)

} // namespace Quillora::Server
