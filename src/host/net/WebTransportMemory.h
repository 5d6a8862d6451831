#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/net/WebTransport.h"

namespace Host {

// An in-memory web transport for tests: a handler answers each request when it is sent, and the
// answer is delivered at a later frame start, after its delay in game time (stepped by tests). A request whose
// answer comes later than its whole-request or stall time-out fails as a time-out, as it would on
// the network. No socket is opened.
class MemoryWebTransport : public WebTransport {
public:
    struct Reply {
        long status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::uint8_t> body;
        std::string transportError; // non-empty: the transfer fails with this text (no connection, ...)
        double delaySeconds = 0;    // frame time until the answer arrives
        bool never = false;         // no answer ever arrives

        static Reply Text(std::string text, long status = 200) {
            Reply r;
            r.status = status;
            r.body.assign(text.begin(), text.end());
            return r;
        }
        static Reply Bytes(std::vector<std::uint8_t> bytes) {
            Reply r;
            r.body = std::move(bytes);
            return r;
        }
        static Reply Failed(std::string error) {
            Reply r;
            r.status = 0;
            r.transportError = std::move(error);
            return r;
        }
    };
    using Handler = std::function<Reply(const WebRequest& request)>;

    // What a request carried when it was sent.
    struct Sent {
        std::string method;
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::uint8_t> body;
        // The value of a header (names without regard to case); none when it was not sent.
        const std::string* Header(const std::string& name) const;
    };

    explicit MemoryWebTransport(Handler handler) : handler(std::move(handler)) {}

    const std::vector<Sent>& Requests() const { return sent; }
    void ClearRequests() { sent.clear(); }
    void SetHandler(Handler h) { handler = std::move(h); }

    void Start(const std::shared_ptr<WebRequest>& request) override;
    void Cancel(WebRequest& request) override;
    void Poll() override;
    int ActiveCount() const override { return static_cast<int>(running.size()); }

private:
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        Reply reply;
        double startedAt = 0;
    };
    Handler handler;
    std::vector<Sent> sent;
    std::vector<Transfer> running;
};

// Installs a transport for the scope of a test and puts the previous one back.
class ScopedWebTransport {
public:
    explicit ScopedWebTransport(std::shared_ptr<WebTransport> transport) : previous(WebTransport::Set(std::move(transport))) {}
    ~ScopedWebTransport() { WebTransport::Set(previous); }
    ScopedWebTransport(const ScopedWebTransport&) = delete;
    ScopedWebTransport& operator=(const ScopedWebTransport&) = delete;

private:
    std::shared_ptr<WebTransport> previous;
};

} // namespace Host
