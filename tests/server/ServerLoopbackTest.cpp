// The API against a real HTTP server on loopback, scripted per call: every fault ends in exactly
// one callback.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/net/WebRequest.h"
#include "server/ApiTestBytes.h"
#include "server/ServerApi.h"

namespace {

using namespace Quillora::Server;
using Quillora::Testing::Bytes;

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// An HTTP server with two routes on its own thread. The mutex guards the two handlers, which the
// test replaces while server threads read them; the call counters are atomic for the same reason.
class LoopbackServer {
public:
    LoopbackServer() {
        // The handlers run on the server's threads; the test swaps them between calls.
        auto route = [this](std::atomic<int>& calls, Handler& handler) {
            // Captures references to the members, not copies, so a handler set later takes effect
            // without registering the route again.
            return [this, &calls, &handler](const httplib::Request& req, httplib::Response& res) {
                // Counted before the handler runs, so a request is included even if the client
                // gives up waiting for its answer.
                ++calls;
                // The handler is copied under the lock and run outside it. Otherwise one that
                // sleeps would block SetApi and the other requests.
                Handler h;
                {
                    std::lock_guard lock(mutex);
                    h = handler;
                }
                h(req, res);
            };
        };
        server.Post("/token", route(tokenCalls, token));
        server.Post("/api", route(apiCalls, api));
        server.set_tcp_nodelay(true);
        // The system picks a free port. Binding comes before the thread starts, so that the port
        // is known by the time Url is used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // Closes the client's idle connections first, so none of them outlives the server it was
        // opened to. The join must come last, as it waits for the listening call that stop ends.
        Host::WebRequest::CloseIdleConnections();
        server.stop();
        thread.join();
    }
    void SetToken(Handler h) {
        std::lock_guard lock(mutex);
        token = std::move(h);
    }
    void SetApi(Handler h) {
        std::lock_guard lock(mutex);
        api = std::move(h);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    std::atomic<int> tokenCalls{0}, apiCalls{0};

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    // A valid token by default, good for an hour, so tests about the API itself need not script
    // this route.
    Handler token = [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"token_type":"Bearer","expires_in":3600,"access_token":"loop-token","refresh_token":"r"})",
                        "application/json");
    };
    // Empty until SetApi is called, and calling an empty function throws, so a test must set it
    // before a request can reach this route.
    Handler api;
    int port = 0;
};

Handler Body(std::vector<std::uint8_t> bytes, std::vector<std::pair<std::string, std::string>> headers = {}, int status = 200) {
    // Captures copies, because the handler runs later on a server thread, when the arguments are
    // gone, and may answer several requests.
    return [bytes, headers, status](const httplib::Request&, httplib::Response& res) {
        for (const auto& [name, value] : headers) res.set_header(name, value);
        res.status = status;
        res.set_content(std::string(bytes.begin(), bytes.end()), "application/x-msgpack");
    };
}

// Offers no data, so calls carry no batch and their posts stay simple; what it records is how
// often a reply switched analytics off.
struct Disabler : ServerApi::IAnalyticsQueue {
    int disabled = 0;
    bool HasData() override { return false; }
    std::string GetJson() override { return "[]"; }
    void Acknowledge(const ApiList<ApiText>&) override {}
    void Disable() override { ++disabled; }
};

struct ServerLoopbackTest : testing::Test {
    LoopbackServer server;
    Host::TestLoop loop;
    std::shared_ptr<Disabler> queue = std::make_shared<Disabler>();

    // The token queue is shared between clients, so it is reset before and after each test to keep
    // one test's state out of the next.
    ServerLoopbackTest() { ApiHttpClient::ResetSharedQueue(); }
    ~ServerLoopbackTest() override { ApiHttpClient::ResetSharedQueue(); }

    std::unique_ptr<ServerApi> Make(std::string apiUrl = "", ApiTransportSettings settings = {}) {
        // An empty address selects the loopback route. The token address always points there, even
        // when the API address is one that refuses connections.
        return std::make_unique<ServerApi>("pkg", apiUrl.empty() ? server.Url("/api") : apiUrl, server.Url("/token"),
                                           "client", "secret", "user", "password", "1.0", queue,
                                           ServerApi::AppVariant::Variant0, settings);
    }

    struct Outcome {
        int results = 0, failures = 0;
        std::shared_ptr<UserStatusApi::Response> response;
        std::string error;
    };
    // One status call, driven until a callback ran; the loop keeps stepping a while after it so
    // a second callback would show.
    Outcome Call(ServerApi& api) {
        Outcome out;
        // The callbacks write into a local by reference, so they must have run before this
        // function returns.
        api.GetUserStatus(
            [&](auto r) {
                ++out.results;
                out.response = r;
            },
            [&](std::string e) {
                ++out.failures;
                out.error = std::move(e);
            });
        // Gives up after 3000 frames, at least 1.5 seconds of sleeping, so a lost callback fails
        // the count check below instead of hanging the test.
        for (int frame = 0; frame < 3000 && out.results + out.failures == 0; ++frame) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        for (int frame = 0; frame < 20; ++frame) {
            loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Catches both faults at once: no callback gives 0 and a repeated one gives 2.
        EXPECT_EQ(out.results + out.failures, 1);
        return out;
    }
};

TEST_F(ServerLoopbackTest, ABadReplyBodyIsOneDecodeFailure) {
    auto api = Make();
    // The first body ends inside a 16-bit number. The two with huge counts announce billions of
    // elements but hold none, so they must fail on the missing data. The last starts with '<',
    // 0x3c, which reads as the integer 60 where a map is expected.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"truncated", Bytes("81 a6 '050001' 88 a5 'point' cd 01")},
        {"wrong types", Bytes("81 a6 '050001' 81 a4 'ruby' 92 01 02")},
        {"huge count", Bytes("81 a6 '050001' 81 a1 'x' dd ff ff ff ff")},
        {"huge map", Bytes("df 7f ff ff ff")},
        {"not MessagePack", {'<', 'h', 't', 'm', 'l', '>'}},
    };
    for (const auto& [name, body] : cases) {
        server.SetApi(Body(body));
        auto out = Call(*api);
        EXPECT_EQ(out.failures, 1) << name;
        // Searching backwards from position 0 matches only at the start, so this checks that the
        // message begins with the prefix.
        EXPECT_EQ(out.error.rfind(ServerApi::DecodeErrorPrefix, 0), 0u) << name << ": " << out.error;
    }
    // The same facade then reads a good reply, which shows that the failures left nothing behind.
    server.SetApi(Body(Bytes("81 a6 '050001' 81 a4 'ruby' 09")));
    auto good = Call(*api);
    ASSERT_TRUE(good.response && good.response->userStatus);
    EXPECT_EQ(good.response->userStatus->ruby, 9);
}

TEST_F(ServerLoopbackTest, HttpErrorsAreRetriedAndEndInANetworkError) {
    auto api = Make();
    int calls = 0;
    server.SetApi([&calls](const httplib::Request& req, httplib::Response& res) {
        EXPECT_EQ(req.get_header_value("Authorization"), "Bearer loop-token");
        // Odd calls answer 500 and even ones 503, so the final error tells which attempt it came
        // from: the sixth gives 503.
        res.status = ++calls % 2 ? 500 : 503;
    });
    auto out = Call(*api);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.error, "HTTP/503"); // the sixth post's
    // One post and five retries. The token was fetched once and reused for them.
    EXPECT_EQ(server.apiCalls, 6);
    EXPECT_EQ(server.tokenCalls, 1);
}

TEST_F(ServerLoopbackTest, AnAnswerSlowerThanTheTimeOutIsRetried) {
    auto api = Make("", {1, 1});
    std::atomic<int> calls{0};
    auto answer = Bytes("81 a6 '050001' 81 a4 'ruby' 03");
    server.SetApi([&calls, answer](const httplib::Request&, httplib::Response& res) {
        // Only the first answer is held back, for 1600 ms, which outlasts the time-out set above;
        // the retry is answered at once.
        if (++calls == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        res.set_content(std::string(answer.begin(), answer.end()), "application/x-msgpack");
    });
    auto out = Call(*api);
    // One result although the server answered twice: the late first answer must not reach the
    // caller.
    EXPECT_EQ(out.results, 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(ServerLoopbackTest, ARefusedConnectionEndsInANetworkError) {
    // Port 1 on loopback: nothing listens there.
    auto api = Make("http://127.0.0.1:1/api");
    auto out = Call(*api);
    EXPECT_EQ(out.failures, 1);
    // The wording depends on the platform's network code, so only the presence of a text is
    // checked.
    EXPECT_FALSE(out.error.empty());
    // The token is fetched first and succeeds, which places the failure at the API address.
    EXPECT_EQ(server.tokenCalls, 1);
}

TEST_F(ServerLoopbackTest, StatusAndAnalyticsHeadersInAnyCase) {
    auto api = Make();
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string error; // empty: a result
        // Posts expected beyond the call itself. Only status 2 sends a report, and its post
        // arrives during the extra frames that Call runs.
        int reports;
    };
    // The status must be a number in full: "1x" is refused, not read as 1. A refused value is
    // quoted in the error and causes no report.
    const Case cases[] = {
        {{{"x-status", "2"}}, "X_RESPONSE_STATUS: ServerError", 1},
        {{{"X-Status", "abc"}}, "Incorrect X_RESPONSE_STATUS: abc", 0},
        {{{"X-STATUS", "1x"}}, "Incorrect X_RESPONSE_STATUS: 1x", 0},
        {{{"x-status", "1"}, {"x-analytics", "0"}}, "", 0},
    };
    for (const Case& c : cases) {
        // The counter runs on across the cases, so each one is measured as a difference.
        int before = server.apiCalls;
        server.SetApi(Body(Bytes("80"), c.headers));
        auto out = Call(*api);
        EXPECT_EQ(out.error, c.error);
        EXPECT_EQ(server.apiCalls - before, 1 + c.reports) << c.error;
    }
    EXPECT_EQ(queue->disabled, 1);
}

TEST_F(ServerLoopbackTest, TokenFaultsEndInAuthFailed) {
    auto api = Make();
    // The API would answer properly, so a request sent without a token would show up as a result
    // and in the call count.
    server.SetApi(Body(Bytes("80")));
    const std::pair<const char*, Handler> cases[] = {
        {"error", Body({'{', '"', 'e', 'r', 'r', 'o', 'r', '"', ':', '"', 'x', '"', '}'})},
        {"no expires_in", [](const httplib::Request&, httplib::Response& res) {
             res.set_content(R"({"token_type":"B","access_token":"t","refresh_token":null})", "application/json");
         }},
        {"401", Body({'{', '}'}, {}, 401)},
    };
    for (const auto& [name, handler] : cases) {
        // Six attempts are expected per case, and they include the reply with status 200 but no
        // expires_in: an incomplete token counts as a failure too.
        server.tokenCalls = 0;
        server.SetToken(handler);
        Host::LogCapture log;
        auto out = Call(*api);
        EXPECT_EQ(out.error, "Oauth failed") << name;
        EXPECT_EQ(server.tokenCalls, 6) << name;
        EXPECT_FALSE(log.Contains("password")) << name;
    }
    // Checked once after the loop: no case let a request through to the API.
    EXPECT_EQ(server.apiCalls, 0);
}

} // namespace
