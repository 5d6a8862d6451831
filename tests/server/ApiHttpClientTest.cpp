/*
 * Runs ApiHttpClient and WebRequestQueue against an in-memory transport whose answers come from
 * the `api` and `token` handlers a test installs. Send starts a request and collects what its
 * callbacks report in a shared Outcome; Run also steps the loop until one of them has fired. The
 * tests then compare that Outcome with the posts the transport recorded and with the times in
 * tokenTimes and apiTimes. Handlers have to be set before the call that should meet them, and the
 * recorded times pile up within a test unless it clears them.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "server/ApiHttpClient.h"
#include "server/ApiTestBytes.h"
#include "server/ServerTestSupport.h"

namespace {

using namespace Quillora::Server;
using Quillora::Testing::MemoryServerTest;
using Reply = Host::MemoryWebTransport::Reply;

// Both callbacks add to `calls`, so a request that reported twice would show as 2. `status`,
// `message` and `hadHeaders` are written only by the failure callback; after a success they keep
// their defaults and say nothing.
struct Outcome {
    int calls = 0;
    bool ok = false;
    ResponseStatus status = ResponseStatus::Ok;
    std::string message;
    std::vector<std::uint8_t> body;
    bool hadHeaders = false;
};

struct ApiHttpClientTest : MemoryServerTest {
    // GoogleTest builds a new fixture for every test, so each test starts with a client that has
    // not fetched a token yet.
    std::shared_ptr<ApiHttpClient> client = ApiHttpClient::Create(Credentials(), AppType::Variant0);

    // The callbacks hold the Outcome by shared pointer, so a callback that comes after the test
    // has dropped its own pointer still writes to live memory. A null client means the fixture's
    // own. The default body 0x90 is an empty MessagePack array.
    std::shared_ptr<Outcome> Send(std::shared_ptr<ApiHttpClient> c = nullptr, std::vector<std::uint8_t> body = {0x90}) {
        auto out = std::make_shared<Outcome>();
        (c ? c : client)->SendRequest(
            nullptr, std::move(body),
            [out](std::vector<std::uint8_t> b, ApiResponseHeaders) {
                ++out->calls;
                out->ok = true;
                out->body = std::move(b);
            },
            [out](ResponseStatus s, std::string m, std::optional<ApiResponseHeaders> h) {
                ++out->calls;
                out->status = s;
                out->message = std::move(m);
                // Separates a failure read from an answer, which brings its headers along, from a
                // post that failed and has none to give.
                out->hadHeaders = h.has_value();
            });
        return out;
    }
    std::shared_ptr<Outcome> Run(std::shared_ptr<ApiHttpClient> c = nullptr) {
        auto out = Send(std::move(c));
        StepUntil([&] { return out->calls > 0; });
        // Three more frames after the first callback give a wrongly repeated one the chance to
        // raise `calls` above 1.
        loop.Step(3);
        return out;
    }
};

TEST_F(ApiHttpClientTest, ReadsTheStatusHeader) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> headers;
        bool ok;
        ResponseStatus status;
        std::string message;
    };
    // An absent or empty header counts as success, just like "1". The whole text must be a known
    // number: "1x" is refused although it starts with 1, and 4294967297 is 2^32 + 1, which would
    // wrap to 1 and pass as Ok if it were cut to 32 bits.
    const Case cases[] = {
        {"none", {}, true, ResponseStatus::Ok, ""},
        {"empty", {{"X-Status", ""}}, true, ResponseStatus::Ok, ""},
        {"1", {{"X-Status", "1"}}, true, ResponseStatus::Ok, ""},
        {"2", {{"X-Status", "2"}}, false, ResponseStatus::ServerError, "X_RESPONSE_STATUS: ServerError"},
        {"3", {{"X-Status", "3"}}, false, ResponseStatus::UpdateRequired, "X_RESPONSE_STATUS: UpdateRequired"},
        {"100", {{"X-Status", "100"}}, false, ResponseStatus::Maintenance, "X_RESPONSE_STATUS: Maintenance"},
        {"126", {{"X-Status", "126"}}, false, ResponseStatus::NetworkError, "X_RESPONSE_STATUS: NetworkError"},
        {"127", {{"X-Status", "127"}}, false, ResponseStatus::InvalidResponse, "X_RESPONSE_STATUS: InvalidResponse"},
        {"5", {{"X-Status", "5"}}, false, ResponseStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: 5"},
        {"abc", {{"X-Status", "abc"}}, false, ResponseStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: abc"},
        {"1x", {{"X-Status", "1x"}}, false, ResponseStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: 1x"},
        {"overflow", {{"X-Status", "4294967297"}}, false, ResponseStatus::InvalidResponse,
         "Incorrect X_RESPONSE_STATUS: 4294967297"},
        // HTTP/2 sends header names in lower case: a failure must stay a failure.
        {"lower case", {{"x-status", "2"}}, false, ResponseStatus::ServerError, "X_RESPONSE_STATUS: ServerError"},
    };
    for (const Case& c : cases) {
        // 0x80 is an empty MessagePack map. The same body goes out in every case, so the header
        // alone decides between success and failure.
        api = [&](const Host::WebRequest&) { return Answer({0x80}, c.headers); };
        auto out = Run();
        EXPECT_EQ(out->calls, 1) << c.name;
        EXPECT_EQ(out->ok, c.ok) << c.name;
        // Status and message are compared for failures only, because the success callback passes
        // neither.
        if (!c.ok) {
            EXPECT_EQ(out->status, c.status) << c.name;
            EXPECT_EQ(out->message, c.message) << c.name;
            EXPECT_TRUE(out->hadHeaders) << c.name;
        } else {
            EXPECT_EQ(out->body, std::vector<std::uint8_t>{0x80}) << c.name;
        }
    }
    // One token served every call; a status from the header is never retried.
    EXPECT_EQ(tokenTimes.size(), 1u);
    // Thirteen cases make thirteen posts. That includes 126, which gives the same NetworkError
    // that a failed post ends with, yet is not posted again.
    EXPECT_EQ(apiTimes.size(), std::size(cases));
}

TEST_F(ApiHttpClientTest, SendsTheTokenFormAndTheBearerToken) {
    auto out = Run();
    ASSERT_TRUE(out->ok);
    auto tokenPosts = Posts(TokenUrl);
    // ASSERT leaves the test here if the count is wrong, so the indexing below never reads an
    // empty vector.
    ASSERT_EQ(tokenPosts.size(), 1u);
    // Compared as one string, so the order of the fields is fixed too. The password shows the form
    // encoding: a space becomes + and an ampersand becomes %26, which keeps it from starting a new
    // field. Variant0 goes out as app_type_id 1.
    EXPECT_EQ(std::string(tokenPosts[0].body.begin(), tokenPosts[0].body.end()),
              "grant_type=password&client_id=client&client_secret=secret&username=user&password=pa+ss%26word"
              "&package_name=com.example.app&app_type_id=1&scope=*");
    EXPECT_EQ(*tokenPosts[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    auto apiPosts = Posts(ApiUrl);
    ASSERT_EQ(apiPosts.size(), 1u);
    EXPECT_EQ(tokenPosts[0].method, "POST");
    EXPECT_EQ(*apiPosts[0].Header("Authorization"), "Bearer tok1");
    EXPECT_EQ(*apiPosts[0].Header("Content-Type"), "application/x-msgpack");
    EXPECT_EQ(*apiPosts[0].Header("Accept"), "application/json");
    EXPECT_EQ(apiPosts[0].body, std::vector<std::uint8_t>{0x90});
}

TEST_F(ApiHttpClientTest, StatusFourDropsTheTokenAndTheNextCallGetsANewOne) {
    api = [](const Host::WebRequest&) { return Answer({0x80}, {{"X-Status", "4"}}); };
    auto first = Run();
    EXPECT_EQ(first->status, ResponseStatus::AuthFailed);
    EXPECT_EQ(first->message, "X_RESPONSE_STATUS: AuthFailed");
    // Losing the token is what makes the next call log in again; with the old one kept, the second
    // Run would post "Bearer tok1".
    EXPECT_FALSE(client->HasToken());

    token = [](const Host::WebRequest&) { return TokenReply("tok2"); };
    api = [](const Host::WebRequest&) { return Answer({0x80}); };
    auto second = Run();
    EXPECT_TRUE(second->ok);
    // One token post for each Run: the refused call did not fetch a new token by itself.
    EXPECT_EQ(tokenTimes.size(), 2u);
    EXPECT_EQ(*Posts(ApiUrl).back().Header("Authorization"), "Bearer tok2");
}

TEST_F(ApiHttpClientTest, FailedPostsAreRetriedSixTimesWithDoublingWaits) {
    int posts = 0;
    api = [&](const Host::WebRequest&) {
        ++posts;
        // Posts 1, 3 and 5 fail to connect and posts 2, 4 and 6 answer 503, so both kinds of
        // failure use up the same six tries. The sixth is a 503, hence the message below.
        return posts % 2 ? Reply::Failed("Couldn't connect to server " + std::to_string(posts))
                         : Reply::Text("busy", 503); // an HTTP error status counts as a failed post
    };
    auto out = Run();
    EXPECT_EQ(out->calls, 1);
    EXPECT_EQ(out->status, ResponseStatus::NetworkError);
    EXPECT_EQ(out->message, "HTTP/503"); // the last post's error text
    EXPECT_FALSE(out->hadHeaders);
    ASSERT_EQ(apiTimes.size(), 6u);
    const double waits[] = {1, 2, 4, 8, 16};
    // waits[i] lies between post i and post i + 1, so six posts have five gaps, 31 seconds in all.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(apiTimes[i + 1] - apiTimes[i], waits[i], 0.1) << i;
    EXPECT_TRUE(client->HasToken()); // a failed post keeps the token
}

TEST_F(ApiHttpClientTest, TokenFaultsDrawOnTheSameRetries) {
    struct Case {
        const char* name;
        Reply reply;
        const char* logged;
    };
    const Case cases[] = {
        {"error key", Reply::Text(R"({"error":"invalid_grant","error_description":"bad"})"), "Oauth error: invalid_grant"},
        {"no expires_in", Reply::Text(R"({"token_type":"Bearer","access_token":"t","refresh_token":null})"),
         "has no \"expires_in\""},
        {"not json", Reply::Text("<html>tok-secret"), "not valid JSON"},
        {"expires_in not a number", Reply::Text(R"({"token_type":"B","expires_in":"1h","access_token":"t","refresh_token":"r"})"),
         "\"expires_in\" is not an integer"},
        {"http 401", Reply::Text("{}", 401), "HTTP/401"},
    };
    for (const Case& c : cases) {
        // The times add up over the cases, so they are cleared for the counts below to cover one
        // case. The client can be shared because no case ever gives it a token.
        tokenTimes.clear();
        apiTimes.clear();
        token = [&](const Host::WebRequest&) { return c.reply; };
        // A new capture for each case keeps a line logged by an earlier one from satisfying the
        // check.
        Host::LogCapture log;
        auto out = Run();
        EXPECT_EQ(out->calls, 1) << c.name;
        EXPECT_EQ(out->status, ResponseStatus::AuthFailed) << c.name;
        EXPECT_EQ(out->message, "Oauth failed") << c.name;
        EXPECT_EQ(tokenTimes.size(), 6u) << c.name;
        EXPECT_TRUE(apiTimes.empty()) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        // The "not json" reply contains this text, so the parse error may be logged but not the
        // body, which could hold a token.
        EXPECT_FALSE(log.Contains("tok-secret")) << c.name;
        // The EXPECT above lets the test go on, so this ASSERT guards the index 5 in the next
        // line.
        ASSERT_EQ(tokenTimes.size(), 6u);
        // Six tries with waits of 1 + 2 + 4 + 8 + 16 = 31 seconds, the same schedule as for failed
        // API posts.
        EXPECT_NEAR(tokenTimes[5] - tokenTimes[0], 31, 0.2) << c.name;
    }
}

TEST_F(ApiHttpClientTest, AnAnswerSlowerThanTheTimeOutIsAFailedPost) {
    auto quick = ApiHttpClient::Create(Credentials(), AppType::Variant0, {2, 2});
    int posts = 0;
    api = [&](const Host::WebRequest& r) {
        EXPECT_EQ(r.Timeout(), 2);
        EXPECT_EQ(r.ConnectTimeout(), 2);
        // A redirect may not leave https.
        EXPECT_EQ(r.AllowedProtocols(), std::vector<std::string>{"https"});
        Reply reply = Answer({0x80});
        // Only the first post is left without an answer. The second gets the normal one, so the
        // call succeeds after one time-out.
        if (++posts == 1) reply.never = true;
        return reply;
    };
    auto out = Run(quick);
    EXPECT_TRUE(out->ok);
    EXPECT_EQ(posts, 2);
    ASSERT_EQ(apiTimes.size(), 2u);
    // Two seconds of time-out plus one second of waiting make 3.
    EXPECT_NEAR(apiTimes[1] - apiTimes[0], 3, 0.2); // the time-out, then the first wait
}

TEST_F(ApiHttpClientTest, CredentialsTravelOnlyOverHttpsOrToLoopback) {
    struct Case {
        const char* api;
        const char* token;
        bool sent;
    };
    const Case cases[] = {
        {"http://api.test/api", TokenUrl, false},
        {ApiUrl, "http://auth.test/token", false},
        {"ftp://api.test/api", TokenUrl, false},
        {"http://127.0.0.1:8080/api", "http://localhost/token", true},
        {"http://user@127.0.0.1.evil.test/api", TokenUrl, false},
        {"HTTPS://API.TEST/api", TokenUrl, true},
    };
    for (const Case& c : cases) {
        net->ClearRequests();
        // A new client has no token, so a permitted case has to begin with a token post.
        auto other = ApiHttpClient::Create(Credentials(c.api, c.token), AppType::Variant0);
        auto out = Run(other);
        EXPECT_EQ(out->calls, 1) << c.api << " " << c.token;
        // Requests() covers token posts as well. A bad API address with a good token address must
        // therefore send nothing at all, not even the login.
        EXPECT_EQ(!net->Requests().empty(), c.sent) << c.api << " " << c.token;
        if (!c.sent) {
            EXPECT_EQ(out->status, ResponseStatus::NetworkError);
        }
    }
}

TEST_F(ApiHttpClientTest, RefusedHeaderValuesGoUrlEscaped) {
    auto headers = std::make_shared<ApiHeaders>(ApiHeaders{{"X-deviceName", "Phone\r\nX-Evil: 1"}, {"X-referrer", ""}});
    bool done = false;
    client->SendRequest(headers, {0x90}, [&](auto, auto) { done = true; }, [&](auto, auto, auto) { done = true; });
    StepUntil([&] { return done; });
    auto post = Posts(ApiUrl).at(0);
    // CR, LF, colon and space become %0D, %0A, %3A and %20. Sent raw, the line break would end
    // this header and begin a second one named X-Evil.
    EXPECT_EQ(*post.Header("X-deviceName"), "Phone%0D%0AX-Evil%3A%201");
    EXPECT_EQ(post.Header("X-Evil"), nullptr);
    // An empty value is still sent as a header; it is not left out.
    ASSERT_NE(post.Header("X-referrer"), nullptr);
    EXPECT_EQ(*post.Header("X-referrer"), "");
    // The transport wrote its own headers into the caller's map.
    EXPECT_EQ((*headers)["Authorization"], "Bearer tok1");
}

TEST_F(ApiHttpClientTest, ACallbackThatThrowsStopsAtTheRequest) {
    Host::LogCapture log;
    bool thrown = false;
    client->SendRequest(
        nullptr, {0x90},
        [&](auto, auto) {
            // Set before the throw, since nothing after it runs and the wait below would not end.
            thrown = true;
            throw std::runtime_error("caller broke");
        },
        [](auto, auto, auto) {});
    EXPECT_NO_THROW(StepUntil([&] { return thrown; }));
    EXPECT_TRUE(log.Contains("A request callback failed: caller broke"));
}

TEST_F(ApiHttpClientTest, QueueLetsTwoRunWithALimitOfOneAndHoldsTheThird) {
    auto queue = std::make_shared<WebRequestQueue>(1);
    api = [](const Host::WebRequest&) {
        Reply r = Answer({0x80});
        // Answers take a second, so the first two requests are still running during the five
        // frames stepped below.
        r.delaySeconds = 1;
        return r;
    };
    int loaded = 0;
    // All three are queued before any frame runs, so the counts below show what Request starts at
    // once.
    for (int i = 0; i < 3; ++i)
        queue->Request(ApiUrl, {}, {}, [&](auto, auto) { ++loaded; }, [](std::string) { ADD_FAILURE(); });
    EXPECT_EQ(queue->Running(), 2);
    EXPECT_EQ(net->Requests().size(), 2u);
    loop.Step(5);
    EXPECT_EQ(net->Requests().size(), 2u); // the third waits frame by frame
    StepUntil([&] { return loaded == 2; });
    // The held request starts only once a place is free and its next frame has come, so a few
    // frames are stepped before counting.
    loop.Step(2);
    EXPECT_EQ(net->Requests().size(), 3u);
    StepUntil([&] { return loaded == 3; });
    EXPECT_EQ(queue->Running(), 0);
}

} // namespace
