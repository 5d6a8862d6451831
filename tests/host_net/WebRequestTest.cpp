#include <gtest/gtest.h>

#include <httplib.h>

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
        // The server writes the status line and headers apart from the body; without this the
        // body of a response on a reused connection waits for the client's delayed ACK.
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // A kept-alive connection holds one of the server's workers until its keep-alive timeout;
        // closing the client's idle connections lets the server stop at once.
        EXPECT_TRUE(WebRequest::CloseIdleConnections());
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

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
