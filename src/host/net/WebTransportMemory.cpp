/*
 * Plays the network's part for web requests without any sockets. Start records what was sent and
 * asks the handler for its reply at once, but holds that reply in running until Poll finds that
 * its delay or a time limit has passed. Poll then reports through the same base-class calls as a
 * real transport and runs the completions last, so they may start or cancel requests freely.
 */
#include "host/net/WebTransportMemory.h"

#include <algorithm>
#include <cctype>

#include "host/core/Time.h"

namespace Host {

namespace {

// Taking the characters as unsigned char matters, as std::tolower is undefined for negative
// values.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

// The first match wins; the pointer refers into this record.
const std::string* MemoryWebTransport::Sent::Header(const std::string& name) const {
    for (const auto& [n, value] : headers)
        if (SameName(n, name)) return &value;
    return nullptr;
}

void MemoryWebTransport::Start(const std::shared_ptr<WebRequest>& request) {
    sent.push_back({request->Method(), request->Url(), request->RequestHeaders(), request->Body()});
    // Without a handler the request still runs and fails at a later Poll, like any other reply.
    Reply reply = handler ? handler(*request) : Reply::Failed("No handler");
    running.push_back({request, std::move(reply), Time::GameTime()});
}

void MemoryWebTransport::Cancel(WebRequest& request) {
    std::erase_if(running, [&](const Transfer& t) { return t.request.get() == &request; });
}

void MemoryWebTransport::Poll() {
    double now = Time::GameTime();
    std::vector<std::shared_ptr<WebRequest>> finished;
    for (std::size_t i = 0; i < running.size();) {
        Transfer& t = running[i];
        const WebRequest& r = *t.request;
        double waited = now - t.startedAt;
        // The first limit that runs out before the answer arrives ends the transfer.
        double limit = -1;
        if (r.Timeout() > 0) limit = r.Timeout();
        if (r.StallTimeout() > 0 && (limit < 0 || r.StallTimeout() < limit)) limit = r.StallTimeout();
        bool arrives = !t.reply.never && waited >= t.reply.delaySeconds;
        // With a time-out of 10 and a stall limit of 5, limit is 5: a delay of 8 times out, while
        // a delay of exactly 5 still arrives. If one long frame passes both moments, timedOut is
        // tested first below and wins.
        bool timedOut = limit >= 0 && waited >= limit && (t.reply.never || t.reply.delaySeconds > limit);
        if (!arrives && !timedOut) {
            ++i;
            continue;
        }
        // Moved out first because t refers to the element erased next; i then already points at
        // the following transfer.
        auto request = std::move(t.request);
        Reply reply = std::move(t.reply);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        if (timedOut) {
            Finish(*request, 0, "Operation timed out after " + std::to_string(static_cast<int>(limit)) + " seconds");
        } else {
            for (const auto& [name, value] : reply.headers) AddResponseHeader(*request, name, value);
            AppendData(*request, reply.body.data(), reply.body.size());
            SetProgress(*request, reply.body.size(), request->Body().size(), request->Body().size());
            Finish(*request, reply.transportError.empty() ? reply.status : 0, reply.transportError);
        }
        finished.push_back(std::move(request));
    }
    for (auto& r : finished) RunCompletion(*r);
}

} // namespace Host
