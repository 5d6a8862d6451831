#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Routine.h"
#include "server/ApiHeaders.h"

namespace Quillora::Server {

// Posts web requests, each once and without retries, holding back new ones while more than
// `limit` run (0 or less: no limit). A request starts while the running count is at most the
// limit, so with a limit of 1 two can be in flight. Main thread only.
class WebRequestQueue : public std::enable_shared_from_this<WebRequestQueue> {
public:
    using OnLoaded = std::function<void(std::vector<std::uint8_t> body, ApiResponseHeaders headers)>;
    using OnFail = std::function<void(std::string error)>;

    static constexpr int DefaultTimeoutSeconds = 30;

    explicit WebRequestQueue(int limit = 1) : limit(limit) {}

    // Connect and whole-request limits of every post; a post over its limit fails.
    void SetTimeouts(int connectSeconds, int requestSeconds) {
        connectTimeoutSeconds = connectSeconds;
        requestTimeoutSeconds = requestSeconds;
    }

    // Posts the body with the headers (a value the host refuses goes URL-escaped); exactly one of
    // the callbacks runs, once, on a later frame.
    void Request(std::string url, std::vector<std::uint8_t> body, const ApiHeaders& headers, OnLoaded onLoaded,
                 OnFail onFail);

    int Limit() const { return limit; }
    int Running() const { return running; }

private:
    static Host::Routine Send(std::shared_ptr<WebRequestQueue> self, std::string url, std::vector<std::uint8_t> body,
                              ApiHeaders headers, OnLoaded onLoaded, OnFail onFail);

    int limit;
    int running = 0;
    int connectTimeoutSeconds = DefaultTimeoutSeconds;
    int requestTimeoutSeconds = DefaultTimeoutSeconds;
};

} // namespace Quillora::Server
