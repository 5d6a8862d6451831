#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Quillora::Testing {

// A loopback HTTP server whose paths can misbehave on purpose: an error status, a body shorter
// than its Content-Length, a chunked body cut off, a connection reset mid-body, a body sent in
// slow pieces, a body that stops halfway and hangs, a redirect, or a chosen "x-amz-meta-customhash". A fault
// can be limited to the first hits of a path, which then serves normally. Counts hits and keeps
// the headers of every request. Serves from its own threads; bound to 127.0.0.1.
class FaultServer {
public:
    enum class Fault { None, Status, ShortBody, CutChunked, Reset, Trickle, Stall, Redirect };

    struct Route {
        std::string body;
        Fault fault = Fault::None;
        int faultyHits = -1;                   // hits that get the fault; -1: all of them
        int status = 500;                      // for Fault::Status
        std::optional<std::string> customHash; // sent as "x-amz-meta-customhash" when set
        std::string location;                  // for Fault::Redirect
    };
    static Route Faulty(Fault fault, int faultyHits = -1) { return {{}, fault, faultyHits, 500, std::nullopt, {}}; }
    static Route Status(int status, int faultyHits = -1) { return {{}, Fault::Status, faultyHits, status, std::nullopt, {}}; }
    static Route WithHash(std::string hash) { return {{}, Fault::None, -1, 500, std::move(hash), {}}; }
    static Route RedirectTo(std::string url) { return {{}, Fault::Redirect, -1, 302, std::nullopt, std::move(url)}; }

    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    void Serve(const std::string& path, Route route);
    std::string Url(const std::string& path) const;
    int Port() const { return port; }
    int Hits(const std::string& path) const;
    // Headers of each request to the path, in arrival order (names as the client sent them).
    std::vector<httplib::Headers> RequestHeaders(const std::string& path) const;

    // A trickle sends the body in this many pieces with this pause between them.
    int tricklePieces = 10;
    int trickleMilliseconds = 150;
    // How long a stall hangs before the server gives up on the connection.
    int stallMilliseconds = 20000;

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    // Waits the time, or less when the server is stopping; false when it is stopping.
    bool Pause(int milliseconds);

    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
    std::map<std::string, std::vector<httplib::Headers>> requestHeaders;
};

} // namespace Quillora::Testing
