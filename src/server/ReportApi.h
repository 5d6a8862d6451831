#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"
#include "server/ApiOrderedTextMap.h"

namespace Quillora::Server {

// A log message with its kind and stack trace.
struct LogReportApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Report(); }
    struct Command {
        ApiText id = ApiCodes::LogReport;
        ApiText condition;
        ApiText type;
        ApiText trace;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetCondition(ApiText v) { command->condition = std::move(v); }
        void SetType(ApiText v) { command->type = std::move(v); }
        void SetTrace(ApiText v) { command->trace = std::move(v); }
    };
    struct Response {};
};
QUILLORA_API_MAP(LogReportApi::Command, ApiFixedId(&LogReportApi::Command::id),
                 ApiKey("condition", &LogReportApi::Command::condition), ApiKey("type", &LogReportApi::Command::type),
                 ApiKey("trace", &LogReportApi::Command::trace))
QUILLORA_API_ARRAY(LogReportApi::Request, &LogReportApi::Request::command)
QUILLORA_API_EMPTY_MAP(LogReportApi::Response)

// A free-form event: one text map in the order its entries were set, "id" first.
struct EventLogApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Request {
        ApiOrderedTextMapHeld event = MakeEvent();
        void SetDramaId(std::int32_t v) { Event().Set("drama_id", std::to_string(v)); }
        void SetEpisodeId(std::int32_t v) { Event().Set("episode_id", std::to_string(v)); }
        void SetChapterId(std::int32_t v) { Event().Set("chapter_id", std::to_string(v)); }
        void SetDescription(ApiText desc) { Event().Set("desc", std::move(desc)); }
        // Each value under its key as a decimal text, unless the event holds that key already.
        void SetValues(const ApiIntMap& values) {
            if (!values) return;
            for (const auto& [key, value] : *values) Event().Add(key, std::to_string(value));
        }

    private:
        static ApiOrderedTextMap MakeEvent() {
            ApiOrderedTextMap map;
            map.Set("id", ApiCodes::EventLog);
            return map;
        }
        ApiOrderedTextMap& Event() {
            if (!event) event = MakeEvent();
            return *event;
        }
    };
    struct Response {};
};
QUILLORA_API_ARRAY(EventLogApi::Request, &EventLogApi::Request::event)
QUILLORA_API_EMPTY_MAP(EventLogApi::Response)

} // namespace Quillora::Server
