#include "download/LimitedRequest.h"

#include "download/DownloadSettings.h"

namespace Quillora::Player {
namespace {

// Gives the slot back and abandons a request still running, also when the routine is stopped.
struct SlotGuard {
    std::shared_ptr<RequestSlots> slots;
    std::shared_ptr<Host::WebRequest> request;
    ~SlotGuard() {
        --slots->activeRequests;
        request->Abort();
    }
};

} // namespace

std::shared_ptr<Host::WebRequest> MakeDownloadRequest(const std::string& url,
                                                      const std::vector<std::pair<std::string, std::string>>& headers) {
    auto request = Host::WebRequest::Get(url);
    for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
    const DownloadSettings& settings = DownloadSettings::Current();
    request->SetConnectTimeout(settings.connectTimeoutSeconds);
    request->SetStallTimeout(settings.stallTimeoutSeconds);
    // Headers that started over https (a key among them) are not carried to plain http by a
    // redirect; file URLs are never read.
    if (!headers.empty() && Host::WebRequest::SchemeOf(url) == "https") request->SetAllowedProtocols({"https"});
    else request->SetAllowedProtocols({"http", "https"});
    // A redirect would carry the key headers to whatever host it names: keyed downloads are
    // fetched from their own address only.
    if (!headers.empty()) request->SetFollowRedirects(false);
    return request;
}

Host::Routine RunLimitedRequest(std::shared_ptr<RequestSlots> slots, std::function<int()> limit,
                                std::shared_ptr<Host::WebRequest> request,
                                std::function<void(Host::WebRequest&)> onDone) {
    while (limit() >= 1 && slots->activeRequests > limit()) co_await Host::NextFrame();
    ++slots->activeRequests;
    SlotGuard guard{slots, request};
    auto done = std::make_shared<bool>(false);
    request->Send([done](Host::WebRequest&) { *done = true; });
    if (!*done) {
        // A named awaiter: GCC destroys a temporary's captures twice across the suspension.
        Host::RoutineWait completed = Host::WaitUntil([done] { return *done; });
        co_await completed;
    }
    onDone(*request);
}

} // namespace Quillora::Player
