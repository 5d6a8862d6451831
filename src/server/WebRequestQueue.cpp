/*
 * Runs each post as a routine that waits for a free place, sets up the host request and hands the
 * outcome to one of two callbacks. The running count is shared by the routines of one queue: it
 * rises just before a request is built and falls when its completion handler starts.
 */
#include "server/WebRequestQueue.h"

#include "host/core/Log.h"
#include "host/net/WebForm.h"
#include "host/net/WebRequest.h"

namespace Quillora::Server {

// Needs a queue owned by a shared pointer, since shared_from_this keeps it alive until the post is
// done.
void WebRequestQueue::Request(std::string url, std::vector<std::uint8_t> body, const ApiHeaders& headers,
                              OnLoaded onLoaded, OnFail onFail) {
    Host::Routines::Start(nullptr, Send(shared_from_this(), std::move(url), std::move(body), headers,
                                        std::move(onLoaded), std::move(onFail)));
}

// Takes its arguments by value: the routine outlives the call, so a reference to the caller's
// headers could dangle.
Host::Routine WebRequestQueue::Send(std::shared_ptr<WebRequestQueue> self, std::string url,
                                    std::vector<std::uint8_t> body, ApiHeaders headers, OnLoaded onLoaded,
                                    OnFail onFail) {
    // Nothing suspends between the last check and the increment, so routines resumed in the same
    // frame see each other's count.
    if (self->limit >= 1)
        while (self->running > self->limit) co_await Host::NextFrame();
    ++self->running;
    auto request = Host::WebRequest::Create("POST", url);
    request->SetBody(std::move(body));
    for (const auto& [name, value] : headers) {
        // The host refuses values that could end the header line; those go URL-escaped.
        if (!request->SetRequestHeader(name, value) && !request->SetRequestHeader(name, Host::UrlEscape(value)))
            Host::Log::Warning("Header " + name + " could not be set");
    }
    // Only the URL's own scheme, so a redirect never turns https into plain http.
    std::string scheme = Host::WebRequest::SchemeOf(url);
    if (scheme == "http" || scheme == "https") request->SetAllowedProtocols({scheme});
    else request->SetAllowedProtocols({});
    request->SetConnectTimeout(self->connectTimeoutSeconds);
    request->SetTimeout(self->requestTimeoutSeconds);
    request->Send([self, onLoaded = std::move(onLoaded), onFail = std::move(onFail)](Host::WebRequest& r) {
        // Comes first, so a callback that posts again finds this place free, and one that throws
        // cannot keep it taken.
        --self->running;
        // The request boundary: nothing a callback raises goes on into the frame.
        try {
            if (r.GetResult() == Host::WebRequest::Result::Success) {
                ApiResponseHeaders replyHeaders(r.ResponseHeaders().begin(), r.ResponseHeaders().end());
                onLoaded(r.TakeData(), std::move(replyHeaders));
            } else {
                onFail(r.Error());
            }
        } catch (const std::exception& e) {
            Host::Log::Error(std::string("A request callback failed: ") + e.what());
        }
    });
}

} // namespace Quillora::Server
