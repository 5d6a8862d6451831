/*
 * Puts a scripted in-memory transport in place of the network. Each request is routed by its URL
 * to the token or the api handler, after the game time of its arrival is noted. The routing lambda
 * reads the handler members at each call, so a test may replace them at any point. A test then
 * steps the loop until its condition holds and checks the recorded times or the requests sent.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/TestLoop.h"
#include "host/core/Time.h"
#include "host/net/WebTransportMemory.h"
#include "server/ApiHttpClient.h"
#include "server/ServerApi.h"

namespace Quillora::Testing {

// A content server in memory: a token endpoint and an API endpoint, each answered by a script
// the test sets. Frames are stepped with the fixed step, so retry waits take no real time.
struct MemoryServerTest : testing::Test {
    using Reply = Host::MemoryWebTransport::Reply;
    using Handler = std::function<Reply(const Host::WebRequest&)>;

    static constexpr const char* ApiUrl = "https://api.test/api";
    static constexpr const char* TokenUrl = "https://auth.test/token";
    // The space and the ampersand are characters that form encoding has to escape.
    static constexpr const char* Password = "pa ss&word";

    std::shared_ptr<Host::MemoryWebTransport> net;
    std::unique_ptr<Host::ScopedWebTransport> use;
    Host::TestLoop loop;
    Handler token;
    Handler api;
    std::vector<double> tokenTimes, apiTimes; // game time of each request

    static Reply TokenReply(const std::string& accessToken) {
        return Reply::Text(R"({"token_type":"Bearer","expires_in":"3600","access_token":")" + accessToken +
                           R"(","refresh_token":null})");
    }
    static Reply Answer(std::vector<std::uint8_t> body, std::vector<std::pair<std::string, std::string>> headers = {}) {
        Reply r = Reply::Bytes(std::move(body));
        r.headers = std::move(headers);
        return r;
    }

    MemoryServerTest() {
        // Reset here and again in the destructor, so that the shared queue carries nothing from
        // one test into the next.
        Server::ApiHttpClient::ResetSharedQueue();
        token = [](const Host::WebRequest&) { return TokenReply("tok1"); };
        api = [](const Host::WebRequest&) { return Reply::Bytes({0x80}); };
        net = std::make_shared<Host::MemoryWebTransport>([this](const Host::WebRequest& r) {
            // Only an exact match counts as a token request; any other URL, even an unexpected
            // one, reaches the api handler.
            if (r.Url() == TokenUrl) {
                tokenTimes.push_back(Host::Time::GameTime());
                return token(r);
            }
            apiTimes.push_back(Host::Time::GameTime());
            return api(r);
        });
        use = std::make_unique<Host::ScopedWebTransport>(net);
    }
    ~MemoryServerTest() override { Server::ApiHttpClient::ResetSharedQueue(); }

    std::vector<Host::MemoryWebTransport::Sent> Posts(const std::string& url) const {
        std::vector<Host::MemoryWebTransport::Sent> out;
        for (const auto& s : net->Requests())
            if (s.url == url) out.push_back(s);
        return out;
    }

    static Server::ApiHttpClient::Credentials Credentials(std::string apiUrl = ApiUrl, std::string tokenUrl = TokenUrl) {
        return {"com.example.app", std::move(apiUrl), std::move(tokenUrl), "client", "secret", "user", Password};
    }

    // Steps frames until done() holds (at most the given game seconds).
    bool StepUntil(const std::function<bool()>& done, double seconds = 60) {
        // The extra frame makes up for the fraction the cast cuts off: with a step of 0.25 s, 1 s
        // gives 4 + 1 = 5 frames.
        return loop.RunUntil(done, static_cast<int>(seconds / loop.StepSize()) + 1);
    }
};

} // namespace Quillora::Testing
