#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "host/core/TestLoop.h"
#include "host/net/WebRequest.h"
#include "support/TempDir.h"

namespace {

using Host::WebRequest;
using Result = WebRequest::Result;

// A loopback server on a free port, serving from its own thread.
class Server {
public:
    Server() {
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Greeting", "hi");
            res.set_content("hello " + req.get_header_value("X-Name"), "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, req.get_header_value("Content-Type"));
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'x'), "application/octet-stream");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Which client connection carried the request.
        server.Get("/port", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        // Sends a few bytes, then nothing until the test lets it go.
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                sink.write("abc", 3);
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                sink.done();
                return true;
            });
        });
        // A slow sender that never pauses for long: one byte every 300 ms, eight in all.
        server.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 8) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                sink.write("x", 1);
                return true;
            });
        });
        // The server writes the status line and headers apart from the body; without this the
        // body of a response on a reused connection waits for the client's delayed ACK.
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        release = true;
        // A kept-alive connection holds one of the server's workers until its keep-alive timeout;
        // closing the client's idle connections lets the server stop at once.
        EXPECT_TRUE(WebRequest::CloseIdleConnections());
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    std::atomic<bool> release{false};

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// Sends the request and steps frames until it completes or maxFrames have passed; the frames
// stepped, and the number of completions seen in *calls.
int StepUntilDone(Host::TestLoop& loop, const std::shared_ptr<WebRequest>& request, int maxFrames,
                  std::shared_ptr<int> calls = std::make_shared<int>(0)) {
    request->Send([calls](WebRequest& r) {
        ++*calls;
        EXPECT_TRUE(r.IsDone());
    });
    EXPECT_EQ(*calls, 0); // never before Send returns
    // The server answers from its own thread: give it real time, not only frames.
    int frames = 0;
    while (frames < maxFrames && *calls == 0) {
        loop.Step();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

// Sends the request and steps frames until it completes; the number of completions seen.
int Complete(Host::TestLoop& loop, const std::shared_ptr<WebRequest>& request) {
    auto calls = std::make_shared<int>(0);
    StepUntilDone(loop, request, 10000, calls);
    loop.Step(2);
    return *calls;
}

// Answers one request on a loopback socket and keeps the request head exactly as it arrived (the
// test server above drops headers with empty values while parsing).
class RawServer {
public:
    RawServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        thread = std::thread([this] {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0) return;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            send(client, reply, sizeof reply - 1, 0);
            close(client);
        });
    }
    ~RawServer() {
        shutdown(listener, SHUT_RDWR);
        thread.join();
        close(listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::string head; // read once the request has completed

private:
    int listener = -1;
    int port = 0;
    std::thread thread;
};

TEST(WebRequest, GetsBodyHeadersAndStatus) {
    Server server;
    Host::TestLoop loop;
    auto r = WebRequest::Get(server.Url("/hello"));
    r->SetRequestHeader("X-Name", "ann");
    EXPECT_EQ(Complete(loop, r), 1);
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(r->Text(), "hello ann");
    EXPECT_EQ(r->GetResponseHeader("x-greeting"), "hi");
    EXPECT_EQ(r->GetResponseHeader("X-GREETING"), "hi");
    EXPECT_EQ(r->DownloadProgress(), 1.0f);
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST(WebRequest, PostsABody) {
    Server server;
    Host::TestLoop loop;
    auto r = WebRequest::Post(server.Url("/echo"), {1, 2, 0, 3}, "application/x-test");
    Complete(loop, r);
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->Data(), (std::vector<std::uint8_t>{1, 2, 0, 3}));
    EXPECT_EQ(r->GetResponseHeader("content-type"), "application/x-test");
}

TEST(WebRequest, ReportsTheKindOfFailure) {
    Server server;
    Host::TestLoop loop;
    auto missing = WebRequest::Get(server.Url("/missing"));
    Complete(loop, missing);
    EXPECT_EQ(missing->GetResult(), Result::ProtocolError);
    EXPECT_EQ(missing->ResponseCode(), 404);

    auto refused = WebRequest::Get("http://127.0.0.1:1/nothing");
    Complete(loop, refused);
    EXPECT_EQ(refused->GetResult(), Result::ConnectionError);
    EXPECT_FALSE(refused->Error().empty());

    auto unprocessed = WebRequest::Get(server.Url("/hello"));
    unprocessed->SetProcessor([](WebRequest& r) { return r.Text() == "something else"; });
    Complete(loop, unprocessed);
    EXPECT_EQ(unprocessed->GetResult(), Result::DataProcessingError);

    auto scheme = WebRequest::Get("ftp://127.0.0.1/x");
    Complete(loop, scheme);
    EXPECT_EQ(scheme->GetResult(), Result::ConnectionError);
}

TEST(WebRequest, SendsEmptyHeaderValuesAndRefusesUnsafeOnes) {
    RawServer server;
    Host::TestLoop loop;
    auto r = WebRequest::Get(server.Url());
    EXPECT_TRUE(r->SetRequestHeader("X-referrer", ""));
    EXPECT_TRUE(r->SetRequestHeader("X-Name", "a b\xc3\xa9"));
    // Each of these would end the header line and start a header of the sender's choosing.
    for (std::string bad : {std::string("v\r\nX-Evil: 1"), std::string("v\nX-Evil: 1"), std::string("v\0w", 3),
                            std::string("v\x01"), std::string("v\x7f"), std::string("v\t")})
        EXPECT_FALSE(r->SetRequestHeader("X-Other", bad)) << testing::PrintToString(bad);
    EXPECT_FALSE(r->SetRequestHeader("X Bad", "1"));
    EXPECT_FALSE(r->SetRequestHeader("X-Bad:", "1"));
    EXPECT_FALSE(r->SetRequestHeader("", "1"));
    Complete(loop, r);
    ASSERT_EQ(r->GetResult(), Result::Success) << r->Error();
    const std::string& seen = server.head;
    EXPECT_NE(seen.find("\r\nX-referrer:\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\r\nX-Name: a b\xc3\xa9\r\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("X-Other"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("X-Evil"), std::string::npos) << seen;
}

TEST(WebRequest, StallTimeOutCutsASilentSenderButNotASlowOne) {
    Server server;
    Host::TestLoop loop;
    auto stalled = WebRequest::Get(server.Url("/stall"));
    stalled->SetStallTimeout(1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Complete(loop, stalled), 1);
    EXPECT_EQ(stalled->GetResult(), Result::ConnectionError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    server.release = true;

    // Eight bytes over 2.4 s, never more than 0.3 s apart: a one-second stall limit lets it finish.
    auto trickle = WebRequest::Get(server.Url("/trickle"));
    trickle->SetStallTimeout(1);
    Complete(loop, trickle);
    EXPECT_EQ(trickle->GetResult(), Result::Success) << trickle->Error();
    EXPECT_EQ(trickle->Text(), "xxxxxxxx");
}

TEST(WebRequest, WholeRequestTimeOutFailsTheTransfer) {
    Server server;
    Host::TestLoop loop;
    auto r = WebRequest::Get(server.Url("/stall"));
    r->SetTimeout(1);
    r->SetConnectTimeout(1);
    EXPECT_EQ(Complete(loop, r), 1);
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    EXPECT_FALSE(r->Error().empty());
}

TEST(WebRequest, FollowsRedirectsOverHttpOnly) {
    Server server;
    Host::TestLoop loop;
    auto r = WebRequest::Get(server.Url("/moved"));
    r->SetRequestHeader("X-Name", "bo");
    EXPECT_EQ(Complete(loop, r), 1);
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(r->Text(), "hello bo");
    // The headers are the final response's, not the redirect's.
    EXPECT_EQ(r->GetResponseHeader("x-greeting"), "hi");
    EXPECT_FALSE(r->GetResponseHeader("location").has_value());

    // A server cannot send the request on to the local file system.
    auto toFile = WebRequest::Get(server.Url("/to-file"));
    EXPECT_EQ(Complete(loop, toFile), 1);
    EXPECT_EQ(toFile->GetResult(), Result::ConnectionError);
    EXPECT_TRUE(toFile->Data().empty());
}

TEST(WebRequest, SequentialRequestsReuseTheConnection) {
    Server server;
    Host::TestLoop loop;
    // Each answer takes a few frames; a response that stalled until the server gave up on the
    // connection would take thousands.
    constexpr int MaxFrames = 1000;
    std::vector<std::string> ports;
    for (int i = 0; i < 3; ++i) {
        auto r = WebRequest::Get(server.Url("/port"));
        EXPECT_LT(StepUntilDone(loop, r, MaxFrames), MaxFrames) << "request " << i;
        ASSERT_EQ(r->GetResult(), Result::Success) << "request " << i;
        ports.push_back(r->Text());
    }
    EXPECT_EQ(ports[1], ports[0]);
    EXPECT_EQ(ports[2], ports[0]);
    EXPECT_EQ(WebRequest::ActiveCount(), 0);

    // Once the idle connection is closed the next request opens a new one.
    EXPECT_TRUE(WebRequest::CloseIdleConnections());
    auto fresh = WebRequest::Get(server.Url("/port"));
    EXPECT_LT(StepUntilDone(loop, fresh, MaxFrames), MaxFrames);
    EXPECT_EQ(fresh->GetResult(), Result::Success);
    EXPECT_NE(fresh->Text(), ports[0]);
}

TEST(WebRequest, ReadsFileUrls) {
    Quillora::Testing::TempDir dir;
    std::ofstream(dir / "a.txt") << "local bytes";
    Host::TestLoop loop;
    auto r = WebRequest::Get("file://" + (dir / "a.txt"));
    Complete(loop, r);
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->Text(), "local bytes");
    auto missing = WebRequest::Get("file://" + (dir / "b.txt"));
    Complete(loop, missing);
    EXPECT_EQ(missing->GetResult(), Result::ConnectionError);

    // Limited to the web, a request refuses file URLs before anything is read.
    auto webOnly = WebRequest::Get("file://" + (dir / "a.txt"));
    webOnly->SetAllowedProtocols({"http", "https"});
    EXPECT_EQ(Complete(loop, webOnly), 1);
    EXPECT_EQ(webOnly->GetResult(), Result::ConnectionError);
    EXPECT_TRUE(webOnly->Data().empty());
}

TEST(WebRequest, AbortStopsWithoutACompletion) {
    Server server;
    Host::TestLoop loop;
    auto r = WebRequest::Get(server.Url("/big"));
    int calls = 0;
    r->Send([&](WebRequest&) { ++calls; });
    r->Abort();
    loop.Step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST(WebRequest, KeepsWorkingAfterTheLoopIsReset) {
    Server server;
    { Host::TestLoop first; }
    Host::TestLoop loop;
    auto r = WebRequest::Get(server.Url("/big"));
    Complete(loop, r);
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->DownloadedBytes(), 300000u);
}

} // namespace
