#pragma once

#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"

namespace Quillora::Server {

// A request that can carry the pending analytics (it has an analytics slot).
class IAnalyticsCarrier {
public:
    virtual ~IAnalyticsCarrier() = default;
    // Puts a new analytics command holding the JSON text into the slot.
    virtual void SetAnalytics(std::string json) = 0;
};

// A reply that lists the analytics events the server stored.
class IAnalyticsAck {
public:
    virtual ~IAnalyticsAck() = default;
    virtual const ApiList<ApiText>& GetAcknowledged() const = 0;
};

// Command "011002": the pending analytics events as one JSON text.
struct AnalyticsCommand {
    ApiText id = ApiCodes::Analytics;
    ApiText json;
};
QUILLORA_API_MAP(AnalyticsCommand, ApiFixedId(&AnalyticsCommand::id), ApiKey("json", &AnalyticsCommand::json))

// Section "011002": ids of the analytics events the server stored.
struct AnalyticsAckResponse : IAnalyticsAck {
    ApiList<ApiText> acknowledged;
    const ApiList<ApiText>& GetAcknowledged() const override { return acknowledged; }
};
QUILLORA_API_MAP(AnalyticsAckResponse, ApiKey(ApiCodes::Analytics, &AnalyticsAckResponse::acknowledged))

} // namespace Quillora::Server
