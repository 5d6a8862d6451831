/*
 * Runs ServerApi against an in-memory transport and checks what it posts, logs and calls back. A
 * test sets the api handler to script the reply, sends a request, calls Settle to run the loop
 * until the work is done, and then inspects the recorded posts. The fake analytics queue and the
 * facade's analyticsInFlight mark show how a batch travels with a request, and when it is
 * acknowledged, released or left queued. Later tests follow the failure routes: undecodable
 * replies, special statuses, error reports and a facade destroyed in mid-call.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "server/ApiTestBytes.h"
#include "server/ErrorReportApi.h"
#include "server/ServerApi.h"
#include "server/ServerTestSupport.h"

namespace Quillora::Server {

// A carrier request whose reply acknowledges analytics, as the login does.
struct TestCarrierRequest : IAnalyticsCarrier {
    // Filled from the start, so the encoded request always has its status command in first place
    // and the analytics, or nil, in second.
    std::shared_ptr<UserStatusCommand> status = std::make_shared<UserStatusCommand>();
    std::shared_ptr<AnalyticsCommand> analytics;
    // The batch goes into a command of its own; until this is called the pointer stays null and
    // the second element is encoded as nil.
    void SetAnalytics(std::string json) override {
        analytics = std::make_shared<AnalyticsCommand>();
        analytics->json = std::move(json);
    }
};
QUILLORA_API_ARRAY(TestCarrierRequest, &TestCarrierRequest::status, &TestCarrierRequest::analytics)
struct TestAckResponse : AnalyticsAckResponse {
    // Only the status is declared here. The acknowledged list comes from the base, and the map
    // below ties it to the analytics key.
    std::shared_ptr<UserStatus> status;
};
QUILLORA_API_MAP(TestAckResponse, ApiKey(ApiCodes::UserStatus, &TestAckResponse::status),
                 ApiKey(ApiCodes::Analytics, &TestAckResponse::acknowledged))

// A carrier whose encoding fails: nobody registers it.
struct BrokenCarrier : IAnalyticsCarrier {
    std::shared_ptr<AnalyticsCommand> analytics;
    // This has to succeed, so that the batch is already taken and the mark already set by the time
    // encoding throws.
    void SetAnalytics(std::string json) override {
        analytics = std::make_shared<AnalyticsCommand>();
        analytics->json = std::move(json);
    }
};
QUILLORA_API_ARRAY(BrokenCarrier, &BrokenCarrier::analytics)

} // namespace Quillora::Server

namespace {

using namespace Quillora::Server;
using Quillora::Testing::Bytes;
using Quillora::Testing::Hex;
using Quillora::Testing::MemoryServerTest;
using Reply = Host::MemoryWebTransport::Reply;

// Stands in for the game's queue and records what the facade does to it. Test callbacks push
// "result" into the same events list, which lets one comparison check the order of acknowledging,
// disabling and calling back.
struct FakeQueue : ServerApi::IAnalyticsQueue {
    bool hasData = true;
    // Counted apart, because asking whether there is data and taking the text are separate steps,
    // and some requests must do only the first.
    int hasDataCalls = 0, jsonCalls = 0;
    std::vector<std::string> events; // in call order
    bool HasData() override {
        ++hasDataCalls;
        return hasData;
    }
    std::string GetJson() override {
        ++jsonCalls;
        return R"([{"e":1}])";
    }
    void Acknowledge(const ApiList<ApiText>& ids) override {
        std::string text = "ack";
        // A none list leaves the bare word "ack" and a none id is written as "-", so both would be
        // visible in the recorded events.
        if (ids)
            for (const auto& id : *ids) text += " " + id.value_or("-");
        events.push_back(text);
    }
    void Disable() override { events.push_back("disable"); }
};

struct ServerApiTest : MemoryServerTest {
    // Declared before server, whose initializer passes it on; members are built in declaration
    // order.
    std::shared_ptr<FakeQueue> queue = std::make_shared<FakeQueue>();
    std::unique_ptr<ServerApi> server = Make(ServerApi::AppVariant::Variant0, queue);

    ServerApiTest() {
        // The two test types need formatters before they can be encoded or decoded. BrokenCarrier
        // is left out on purpose, as its test needs encoding to fail.
        ApiFormatterRegistry::Register<TestCarrierRequest>();
        ApiFormatterRegistry::Register<TestAckResponse>();
    }
    // A null queue is allowed, and the version may be none, which the header test uses to provoke
    // a missing value.
    static std::unique_ptr<ServerApi> Make(ServerApi::AppVariant variant, std::shared_ptr<FakeQueue> q = nullptr,
                                           ApiText appVersion = "1.2.3") {
        return std::make_unique<ServerApi>("com.example.app", ApiUrl, TokenUrl, "client", "secret", "user", Password,
                                           appVersion, q, variant);
    }
    template <class T>
    static std::vector<std::uint8_t> Encode(const std::shared_ptr<T>& value) {
        return ServerApi::EncodeRequest(value);
    }
    // Steps until the API endpoint stops receiving, and a little more.
    void Settle() {
        // Both counts must reach zero, since a routine can still be running while no request is
        // active. The extra steps give an unwanted second callback or post the chance to appear.
        StepUntil([&] { return Host::WebRequest::ActiveCount() == 0 && Host::Routines::Count() == 0; });
        loop.Step(3);
    }
    // Sets just the ruby count; the other fields keep their defaults.
    static std::shared_ptr<UserStatusApi::Response> StatusReply(std::int32_t ruby) {
        auto r = std::make_shared<UserStatusApi::Response>();
        r->userStatus = std::make_shared<UserStatus>();
        r->userStatus->ruby = ruby;
        return r;
    }
};

TEST_F(ServerApiTest, FillsHeadersAndLogsMissingRequiredValues) {
    Host::LogCapture log;
    // Both none arguments end up as empty headers, but only the device name is logged as missing;
    // an empty referrer is accepted silently.
    ApiHeaders login = server->FillHeaders(EndpointHeaders::Login(), std::nullopt, "pkg", std::nullopt, "DE");
    EXPECT_EQ(login, (ApiHeaders{{"X-versionCheck", "1"},
                                 {"X-appVersion", "1.2.3"},
                                 {"X-osType", "2"},
                                 {"X-countryCode", "DE"},
                                 {"X-deviceName", ""},
                                 {"X-referrer", ""},
                                 {"X-appType", "1"},
                                 {"X-packagename", "pkg"}}));
    // Exactly one error, so a second header wrongly treated as required would fail here.
    ASSERT_EQ(log.Count(Host::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Header X-deviceName was not set while was required"));
    EXPECT_FALSE(log.Contains("X-referrer"));

    log.Clear();
    auto progress = server->FillHeaders(EndpointHeaders::LoadGameProgress());
    EXPECT_EQ(progress.at("X-referrer"), "");
    EXPECT_EQ(progress.at("X-versionCheck"), "1");
    // The advertising and analytics headers are left out entirely, not sent empty, and that logs
    // no error.
    EXPECT_FALSE(progress.contains("X-adid"));
    EXPECT_FALSE(progress.contains("X-analytics"));
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);

    auto report = server->FillHeaders(EndpointHeaders::Report());
    // Comparing the whole map shows that a report carries these two marks and nothing else, not
    // even the app version.
    EXPECT_EQ(report, (ApiHeaders{{"X-ignoreError", "1"}, {"X-report", "1"}}));
    EXPECT_TRUE(server->FillHeaders(EndpointHeaders::IdList()).empty());

    // A name no endpoint fills is logged and left out; so is a missing app version.
    auto other = Make(static_cast<ServerApi::AppVariant>(5), nullptr, std::nullopt);
    // Variant 5 has no app type, so that header falls back to "0". The unknown X-langId gets no
    // entry, while the missing version is logged and keeps an empty one.
    auto odd = other->FillHeaders({"X-langId", "X-appType", "X-appVersion"});
    EXPECT_EQ(odd, (ApiHeaders{{"X-appType", "0"}, {"X-appVersion", ""}}));
    EXPECT_TRUE(log.Contains("Header X-langId was not set while was required"));
    EXPECT_TRUE(log.Contains("Header X-appVersion was not set while was required"));
    EXPECT_EQ(ServerApi::AppTypeOf(static_cast<ServerApi::AppVariant>(-1)), AppType::None);
    EXPECT_EQ(ServerApi::AppTypeOf(ServerApi::AppVariant::Variant2), AppType::Variant2);
}

TEST_F(ServerApiTest, GetUserStatusRoundTripWithAnalyticsThatAreNotAcknowledged) {
    api = [](const Host::WebRequest&) { return Answer(Encode(StatusReply(42))); };
    std::shared_ptr<UserStatusApi::Response> got;
    server->GetUserStatus([&](auto r) { got = r; }, [](std::string e) { ADD_FAILURE() << e; });
    // Checked before the loop has stepped: the mark is set during the call itself, which is what
    // stops a second request from taking the same batch.
    EXPECT_TRUE(server->analyticsInFlight);
    Settle();
    ASSERT_TRUE(got && got->userStatus);
    EXPECT_EQ(got->userStatus->ruby, 42);

    auto post = Posts(ApiUrl).at(0);
    EXPECT_EQ(*post.Header("X-analytics"), "1");
    EXPECT_EQ(post.Header("X-adid"), nullptr);
    // An array of two commands. The first has the id '050001' and a nil under '011002'; the second
    // holds the batch as a string of 9 characters, hence the head byte a9.
    EXPECT_EQ(Hex(post.body), Hex(Bytes("92 82 a2 'id' a6 '050001' a6 '011002' c0 82 a2 'id' a6 '011002' a4 'json' a9 "
                                        "'[{\"e\":1}]'")));
    // The status reply acknowledges nothing; the mark is cleared so the batch goes again later.
    EXPECT_TRUE(queue->events.empty());
    EXPECT_FALSE(server->analyticsInFlight);
}

TEST_F(ServerApiTest, AcknowledgesThenDisablesThenCallsBack) {
    auto reply = std::make_shared<TestAckResponse>();
    // The ids come back in the reply body, while the order to disable comes in a header, written
    // in lower case here to show that the name's case does not matter.
    reply->acknowledged = std::vector<ApiText>{"a1", "a2"};
    api = [&](const Host::WebRequest&) { return Answer(Encode(reply), {{"x-analytics", "0"}}); };
    server->SendRequest<TestCarrierRequest, TestAckResponse>(
        {}, std::make_shared<TestCarrierRequest>(), [&](auto) { queue->events.push_back("result"); }, nullptr);
    Settle();
    // The queue is updated before the caller hears the result, so a callback that sends another
    // request finds the acknowledged batch already handled.
    EXPECT_EQ(queue->events, (std::vector<std::string>{"ack a1 a2", "disable", "result"}));
    EXPECT_FALSE(server->analyticsInFlight);

    // A request that cannot carry analytics asks the queue but never takes its text, and a
    // reply's "0" still disables.
    queue->events.clear();
    // The counters already include the first request, so the checks below compare against these
    // saved values.
    int json = queue->jsonCalls, asked = queue->hasDataCalls;
    api = [&](const Host::WebRequest&) { return Answer({0x80}, {{"X-analytics", "0"}}); };
    server->SendRequest<ErrorReportApi::Request, ErrorReportApi::Response>(
        {}, std::make_shared<ErrorReportApi::Request>(), [&](auto) { queue->events.push_back("result"); }, nullptr);
    Settle();
    EXPECT_EQ(queue->hasDataCalls, asked + 1);
    EXPECT_EQ(queue->jsonCalls, json);
    EXPECT_EQ(queue->events, (std::vector<std::string>{"disable", "result"}));
    // Without a batch on board the header is left out, not sent as "0".
    EXPECT_EQ(Posts(ApiUrl).back().Header("X-analytics"), nullptr);
}

TEST_F(ServerApiTest, OneBatchAtATimeAndTheMarkClearsOnFailure) {
    api = [](const Host::WebRequest&) { return Answer({0x80}, {{"X-Status", "127"}}); };
    std::string failure;
    // No loop step happens between this call and the next, so the first batch is still marked as
    // in flight when the second call looks for one.
    server->GetUserStatus([](auto) { ADD_FAILURE(); }, [&](std::string e) { failure = e; });
    // While the first batch is out, a second carrier goes without one.
    server->GetUserStatus([](auto) {}, [](std::string) {});
    // The text was taken once for two calls, so the batch cannot be sent twice at the same time.
    EXPECT_EQ(queue->jsonCalls, 1);
    Settle();
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: InvalidResponse");
    EXPECT_FALSE(server->analyticsInFlight);
    EXPECT_TRUE(queue->events.empty()); // nothing acknowledged: the batch stays queued
    auto posts = Posts(ApiUrl);
    // Two calls made two posts: status 127 is neither retried nor reported.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].Header("X-analytics"), nullptr);
}

TEST_F(ServerApiTest, AnEncodeErrorClearsTheMarkBeforeReachingTheCaller) {
    // The exception leaves SendRequest directly instead of going through the failure callback,
    // which is null here. If the mark stayed set, no later request could carry analytics.
    EXPECT_THROW(server->SendRequest<BrokenCarrier>({}, std::make_shared<BrokenCarrier>(), [] {}, nullptr),
                 ApiCodecError);
    EXPECT_FALSE(server->analyticsInFlight);
    // Encoding comes before any network work, so not even a token was requested.
    EXPECT_TRUE(net->Requests().empty());
}

TEST_F(ServerApiTest, UndecodableRepliesFail) {
    // A nil body decodes to null without an error text, so its message is the bare prefix. The
    // offset 14 in the third case counts the map head (1), the key (7), the inner map head (1) and
    // 'ruby' (5), which puts the string a1 at byte 14.
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {Bytes("c0"), ServerApi::DecodeErrorPrefix},
        {{}, ServerApi::DecodeErrorPrefix + std::string("MessagePack read failed at offset 0: unexpected end of data, expected a map")},
        {Bytes("81 a6 '050001' 81 a4 'ruby' a1 '5'"),
         ServerApi::DecodeErrorPrefix + std::string("MessagePack read failed at offset 14: expected an integer, found byte 0xa1")},
        {Bytes("91 01"), ServerApi::DecodeErrorPrefix + std::string("MessagePack read failed at offset 0: expected a map, found byte 0x91")},
    };
    for (const auto& [body, message] : cases) {
        api = [&](const Host::WebRequest&) { return Answer(body, {{"X-analytics", "0"}}); };
        std::vector<std::string> failures;
        server->GetUserStatus([](auto) { ADD_FAILURE(); }, [&](std::string e) { failures.push_back(e); });
        Settle();
        // Comparing the whole list also rules out a second failure callback.
        EXPECT_EQ(failures, std::vector<std::string>{message});
        EXPECT_FALSE(server->analyticsInFlight);
    }
    // Each reply carried the "0" header, yet the queue heard nothing: a reply must decode before
    // its analytics header has any effect.
    EXPECT_TRUE(queue->events.empty()); // neither acknowledged nor disabled
}

TEST_F(ServerApiTest, MaintenanceAndUpdateRequiredGoToTheirHandlers) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> headers;
        // The values the handler should receive. Without a readable end time it gets 0, and the
        // links are dropped even if they were sent, as in the first two cases.
        std::int32_t till;
        ApiText fb, vk;
    };
    const Case cases[] = {
        {"no till", {{"X-MaintenanceFb", "f"}}, 0, std::nullopt, std::nullopt},
        {"till not a number", {{"X-MaintenanceTill", "soon"}, {"X-MaintenanceFb", "f"}}, 0, std::nullopt, std::nullopt},
        {"till and fb", {{"X-MaintenanceTill", "900"}, {"X-MaintenanceFb", "f"}}, 900, "f", std::nullopt},
        {"lower case", {{"x-maintenancetill", "5"}, {"x-maintenancevk", "v"}}, 5, std::nullopt, "v"},
    };
    for (const Case& c : cases) {
        auto headers = c.headers;
        // 100 is the maintenance status; the other headers matter only together with it.
        headers.emplace_back("X-Status", "100");
        api = [headers](const Host::WebRequest&) { return Answer({0x80}, headers); };
        int calls = 0;
        server->onMaintenance = [&](std::int32_t till, ApiText fb, ApiText vk) {
            ++calls;
            EXPECT_EQ(till, c.till) << c.name;
            EXPECT_EQ(fb, c.fb) << c.name;
            EXPECT_EQ(vk, c.vk) << c.name;
        };
        // With a handler installed neither callback of the request may run, or the player would be
        // told twice.
        server->GetUserStatus([](auto) { ADD_FAILURE(); }, [&](std::string) { ADD_FAILURE() << c.name; });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
    }
    // Without a handler the caller hears the status text.
    server->onMaintenance = nullptr;
    std::string failure;
    server->GetUserStatus([](auto) {}, [&](std::string e) { failure = e; });
    Settle();
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: Maintenance");

    // Status 3 takes the same route through its own handler, which has no arguments, and again
    // skips the failure callback.
    api = [&](const Host::WebRequest&) { return Answer({0x80}, {{"X-Status", "3"}}); };
    int updates = 0;
    server->onUpdateRequired = [&] { ++updates; };
    server->GetUserStatus([](auto) {}, [&](std::string) { ADD_FAILURE(); });
    Settle();
    EXPECT_EQ(updates, 1);
}

TEST_F(ServerApiTest, AServerErrorSendsExactlyOneReport) {
    // The report gets this same reply, so a report that reported its own failure would go on
    // without end and Settle would not finish.
    api = [](const Host::WebRequest&) { return Answer({0x80}, {{"X-Status", "2"}}); };
    Host::LogCapture log;
    std::string failure;
    server->GetUserStatus([](auto) {}, [&](std::string e) { failure = e; });
    Settle();
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: ServerError");
    auto posts = Posts(ApiUrl);
    ASSERT_EQ(posts.size(), 2u); // the call and its report; the report's own failure reports nothing
    const auto& report = posts[1];
    EXPECT_EQ(*report.Header("X-report"), "1");
    EXPECT_EQ(*report.Header("X-ignoreError"), "1");
    // The posted MessagePack rendered as JSON, batch included; the inner quotes are escaped
    // because the batch is itself a string.
    std::string json = R"([{"id":"050001","011002":null},{"id":"011002","json":"[{\"e\":1}]"}])";
    auto expected = std::make_shared<ErrorReportApi::Request>();
    expected->SetRequest(json);
    expected->SetResponse("X_RESPONSE_STATUS: ServerError");
    // Comparing bytes against a request built with the same setters checks both fields of the
    // report at once.
    EXPECT_EQ(Hex(report.body), Hex(Encode(expected)));
    EXPECT_TRUE(log.Contains("Request error: X_RESPONSE_STATUS: ServerError\nwith request:\n" + json));
    // The log contains the request text, so these lines make sure that the token and the password
    // do not come along with it.
    EXPECT_FALSE(log.Contains("tok1"));
    EXPECT_FALSE(log.Contains(Password));
}

TEST_F(ServerApiTest, OtherStatusesAndReportsSendNoReport) {
    for (const char* status : {"3", "4", "100", "126", "127"}) {
        // Clears the posts of the previous status, so that the count of one below belongs to this
        // one.
        net->ClearRequests();
        api = [&](const Host::WebRequest&) { return Answer({0x80}, {{"X-Status", status}}); };
        int failures = 0;
        server->GetUserStatus([](auto) {}, [&](std::string) { ++failures; });
        Settle();
        // Statuses 3 and 100 are in the list too: with no handler installed they reach the failure
        // callback like the rest.
        EXPECT_EQ(failures, 1) << status;
        EXPECT_EQ(Posts(ApiUrl).size(), 1u) << status;
    }
    // A request marked as a report never reports itself; with no failure callback nothing runs.
    net->ClearRequests();
    api = [&](const Host::WebRequest&) { return Answer({0x80}, {{"X-Status", "2"}}); };
    // The callback passed here is for success and must stay silent when the server answers with an
    // error.
    server->ReportError("[]", "boom", [] { ADD_FAILURE(); });
    Settle();
    EXPECT_EQ(Posts(ApiUrl).size(), 1u);
}

TEST_F(ServerApiTest, NoCallbackRunsOnceTheFacadeIsGone) {
    api = [](const Host::WebRequest&) { return Answer({0x80}); };
    server->GetUserStatus([](auto) { ADD_FAILURE(); }, [](std::string) { ADD_FAILURE(); });
    // Destroys the facade while its request is still pending. Settle then lets the transport
    // finish, and the callbacks must not run even though the reply is a valid one.
    server.reset();
    Settle();
}

} // namespace
