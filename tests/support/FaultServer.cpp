/*
 * Runs a local HTTP server on its own thread and answers registered paths either properly or with
 * a chosen fault, such as a redirect, a body cut short or a stalled transfer. Serve stores a
 * route; Handle counts the request, copies the route under the mutex and builds the answer after
 * releasing it. Slow answers wait in Pause, which the destructor wakes so that shutting down need
 * not sit out their delays.
 */
#include "support/FaultServer.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "host/net/WebRequest.h"

namespace Quillora::Testing {
namespace {

// Gives the port of either end of a socket in host byte order. Descriptors that are no socket,
// have no peer or are not IPv4 give -1, which matches no real port, so ResetOnClose passes over
// them.
int LocalPort(int fd, bool peer) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (result != 0 || address.ss_family != AF_INET) return -1;
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// Makes the server's socket of one connection send a reset instead of a normal close: httplib
// does not hand out its sockets, so find it by its two ports.
void ResetOnClose(int serverPort, int clientPort) {
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* item = ::readdir(fds)) {
        int fd = std::atoi(item->d_name);
        // The entries "." and ".." turn into 0 and are skipped with the standard streams. A client
        // in this same process has the two ports the other way round, so its socket is left alone.
        if (fd <= 2 || LocalPort(fd, false) != serverPort || LocalPort(fd, true) != clientPort) continue;
        // Lingering switched on with a time of zero makes close drop unsent data and send a reset.
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::closedir(fds);
}

} // namespace

FaultServer::FaultServer() {
    server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    });
    server.set_tcp_nodelay(true);
    // Binding happens before the thread starts, so the port is settled by the time Url or Handle
    // reads it.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FaultServer::~FaultServer() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that a Pause which has just checked the flag and is about to
        // sleep can't miss the notification.
        stopped = true;
    }
    stopping.notify_all();
    // Kept-alive connections hold the server's workers until they time out.
    Host::WebRequest::CloseIdleConnections();
    server.stop();
    // Has to follow stop, which makes listen_after_bind return; the thread uses this object until
    // then.
    thread.join();
}

void FaultServer::Serve(const std::string& path, Route route) {
    std::lock_guard lock(mutex);
    // Serving a path again replaces its route but keeps its hit count, so earlier requests still
    // count towards faultyHits.
    routes[path] = std::move(route);
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

int FaultServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex);
    auto it = hits.find(path);
    return it == hits.end() ? 0 : it->second;
}

std::vector<httplib::Headers> FaultServer::RequestHeaders(const std::string& path) const {
    std::lock_guard lock(mutex);
    auto it = requestHeaders.find(path);
    return it == requestHeaders.end() ? std::vector<httplib::Headers>{} : it->second;
}

// Returns true when the full time has passed and false when the server is shutting down. The mutex
// is released during the wait, so other requests go on.
bool FaultServer::Pause(int milliseconds) {
    std::unique_lock lock(mutex);
    return !stopping.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopped; });
}

void FaultServer::Handle(const httplib::Request& request, httplib::Response& response) {
    Route route;
    bool faulty = false;
    {
        std::lock_guard lock(mutex);
        // The number is counted from zero and includes requests for paths without a route.
        int hit = hits[request.path]++;
        requestHeaders[request.path].push_back(request.headers);
        auto it = routes.find(request.path);
        if (it == routes.end()) {
            response.status = 404;
            return;
        }
        route = it->second;
        // With faultyHits 2, hits 0 and 1 fail and the third request gets the proper answer. A
        // negative value makes every hit fail.
        faulty = route.fault != Fault::None && (route.faultyHits < 0 || hit < route.faultyHits);
    }
    if (route.customHash) response.set_header("x-amz-meta-customhash", *route.customHash);
    // The content providers below run after Handle has returned, so they share ownership of the
    // body instead of pointing into the local route.
    auto body = std::make_shared<std::string>(std::move(route.body));
    const std::size_t half = body->size() / 2;
    if (!faulty) {
        response.set_content(*body, "application/octet-stream");
        return;
    }
    switch (route.fault) {
    case Fault::None:
        break;
    case Fault::Redirect:
        response.status = route.status;
        response.set_header("Location", route.location);
        break;
    case Fault::Status:
        response.status = route.status;
        response.set_content("failed", "text/plain");
        break;
    case Fault::ShortBody:
        // The full length is announced but only half is sent, so the client can tell that bytes
        // are missing.
        response.set_content_provider(body->size(), "application/octet-stream",
                                      [body, half](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          sink.write(body->data(), half);
                                          return false; // the connection closes short of the length
                                      });
        break;
    case Fault::CutChunked:
        response.set_chunked_content_provider("application/octet-stream",
                                              [body, half](std::size_t, httplib::DataSink& sink) {
                                                  sink.write(body->data(), half);
                                                  return false; // no final chunk
                                              });
        break;
    case Fault::Reset: {
        // Copied by value, because the provider runs later and should not hold on to the request.
        int serverPort = port, clientPort = request.remote_port;
        response.set_content_provider(body->size(), "application/octet-stream",
                                      [body, half, serverPort, clientPort](std::size_t, std::size_t,
                                                                           httplib::DataSink& sink) {
                                          sink.write(body->data(), half);
                                          // Must happen before returning false, as that closes the
                                          // connection and the linger setting only matters at the
                                          // close.
                                          ResetOnClose(serverPort, clientPort);
                                          return false;
                                      });
        break;
    }
    case Fault::Trickle: {
        // At least one piece, which also keeps the division below from dividing by zero.
        int pieces = tricklePieces < 1 ? 1 : tricklePieces, pause = trickleMilliseconds;
        response.set_content_provider(
            body->size(), "application/octet-stream",
            [this, body, pieces, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Rounded up so that the pieces cover the body: 10 bytes in 3 pieces gives (10 +
                // 2) / 3 = 4, sent as 4, 4 and 2.
                std::size_t piece = (body->size() + static_cast<std::size_t>(pieces) - 1) / static_cast<std::size_t>(pieces);
                if (piece == 0) return true;
                // The first piece goes out at once. A pause broken off by shutdown ends the
                // transfer.
                if (offset > 0 && !Pause(pause)) return false;
                std::size_t n = std::min(piece, body->size() - offset);
                return sink.write(body->data() + offset, n);
            });
        break;
    }
    case Fault::Stall: {
        int wait = stallMilliseconds;
        response.set_content_provider(body->size(), "application/octet-stream",
                                      [this, body, half, wait](std::size_t offset, std::size_t,
                                                               httplib::DataSink& sink) {
                                          // The first call sends half of the body; the next one
                                          // comes with a later offset, waits, and gives up without
                                          // sending the rest.
                                          if (offset == 0) return sink.write(body->data(), half);
                                          Pause(wait);
                                          return false;
                                      });
        break;
    }
    }
}

} // namespace Quillora::Testing
