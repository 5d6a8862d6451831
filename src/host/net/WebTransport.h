#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/net/WebRequest.h"

namespace Host {

// What carries web requests: libcurl (WebTransportCurl.cpp) for the program and the loopback
// tests, or MemoryWebTransport (WebTransportMemory.h) for tests that need no socket. Requests go
// to the transport that is current when they are sent. Main thread only.
class WebTransport {
public:
    virtual ~WebTransport() = default;

    // Starts the transfer of a sent request; its URL, headers, body and options are final. The
    // transport keeps the request until it finishes it or the request is cancelled.
    virtual void Start(const std::shared_ptr<WebRequest>& request) = 0;
    // Stops a running transfer; nothing more is reported for it.
    virtual void Cancel(WebRequest& request) = 0;
    // Advances the transfers and finishes the ones that are done (frame-start hook).
    virtual void Poll() = 0;
    virtual int ActiveCount() const = 0;
    // Closes kept-alive connections while nothing runs; false while transfers run.
    virtual bool CloseIdleConnections() { return ActiveCount() == 0; }

    // The transport new requests go to: libcurl unless another was installed.
    static std::shared_ptr<WebTransport> Current();
    // Installs a transport (null: back to libcurl) and gives the one it replaces.
    static std::shared_ptr<WebTransport> Set(std::shared_ptr<WebTransport> transport);

protected:
    // How a transport reports on a request.
    static void ClearResponseHeaders(WebRequest& request); // a new response (redirect, 100 Continue)
    static void AddResponseHeader(WebRequest& request, std::string_view name, std::string value);
    static void AppendData(WebRequest& request, const std::uint8_t* bytes, std::size_t count);
    static void SetProgress(WebRequest& request, std::uint64_t downloadTotal, std::uint64_t uploaded,
                            std::uint64_t uploadTotal);
    // Ends the transfer: with a transport error (non-empty text) the result is a connection error;
    // otherwise an HTTP status of 400 or more is a protocol error, and a success runs the
    // request's processor. The completion is not run yet.
    static void Finish(WebRequest& request, long status, std::string transportError);
    // Runs the completion of a finished request, once.
    static void RunCompletion(WebRequest& request);
    // Lets go of the callbacks without running them (process exit).
    static void Drop(WebRequest& request);
};

} // namespace Host
