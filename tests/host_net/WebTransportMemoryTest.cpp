/*
 * Sends web requests through an in-memory transport, so that replies, failures and time-outs can
 * be checked without a network, and checks form encoding on its own at the end. The fixture puts
 * the transport in use and owns the loop. A test sets a handler that turns a request into a reply,
 * sends, then steps the loop, because completions arrive from the loop and not from Send. The
 * transport also records the requests that reached it, which shows whether one was refused
 * earlier.
 */
#include <gtest/gtest.h>

#include "host/core/TestLoop.h"
#include "host/net/WebForm.h"
#include "host/net/WebTransportMemory.h"

namespace {

using Host::MemoryWebTransport;
using Host::WebRequest;
using Reply = MemoryWebTransport::Reply;
using Result = WebRequest::Result;

struct MemoryTransportTest : testing::Test {
    // Declared first and so destroyed last: the loop goes first, then the scoped use, then this
    // reference.
    std::shared_ptr<MemoryWebTransport> transport = std::make_shared<MemoryWebTransport>(nullptr);
    Host::ScopedWebTransport use{transport};
    Host::TestLoop loop;

    // Sends and steps frames until the completion ran; the completions counted.
    int Complete(const std::shared_ptr<WebRequest>& r, int maxFrames = 1000) {
        int calls = 0;
        r->Send([&](WebRequest&) { ++calls; });
        loop.RunUntil([&] { return calls > 0; }, maxFrames);
        // Two more frames after the first completion let a second one show up in the count. A
        // result of 1 therefore means once, and 0 means that the frame limit ran out.
        loop.Step(2);
        return calls;
    }
};

TEST_F(MemoryTransportTest, CarriesRequestAndReplyWithoutASocket) {
    transport->SetHandler([](const WebRequest& r) {
        Reply reply = Reply::Text("got " + std::string(r.Body().begin(), r.Body().end()));
        reply.headers = {{"X-Status", "1"}, {"content-type", "text/plain"}};
        return reply;
    });
    auto r = WebRequest::Post("http://api.test/call", {'h', 'i'}, "application/x-msgpack");
    r->SetRequestHeader("X-referrer", "");
    int calls = 0;
    r->Send([&](WebRequest&) { ++calls; });
    EXPECT_EQ(calls, 0); // never inside Send
    loop.Step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->Text(), "got hi");
    // Reply headers are found whatever the case the server or the caller writes them in.
    EXPECT_EQ(r->GetResponseHeader("x-status"), "1");
    EXPECT_EQ(r->GetResponseHeader("X-STATUS"), "1");
    EXPECT_EQ(r->GetResponseHeader("Content-Type"), "text/plain");

    // Must stop the test on a mismatch, since the next line indexes the first entry.
    ASSERT_EQ(transport->Requests().size(), 1u);
    const auto& sent = transport->Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "http://api.test/call");
    // An empty header value is still sent: the lookup gives a pointer to an empty string, not
    // null.
    ASSERT_NE(sent.Header("x-referrer"), nullptr);
    EXPECT_EQ(*sent.Header("x-referrer"), "");
    EXPECT_EQ(*sent.Header("content-type"), "application/x-msgpack");
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST_F(MemoryTransportTest, ReportsFailuresAndTimeOuts) {
    struct Case {
        const char* name;
        Reply reply;
        int timeout, stall;
        Result result;
    };
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 5;
    Reply silent;
    silent.never = true;
    Reply inTime = Reply::Text("soon");
    inTime.delaySeconds = 0.5;
    // The slow reply takes 5 against a time-out of 2. The silent one has time-out 0, so only its
    // stall limit of 1 can end it. The last takes 0.5, inside both limits.
    const Case cases[] = {
        {"http error", Reply::Text("no", 503), 0, 0, Result::ProtocolError},
        {"no connection", Reply::Failed("Couldn't connect to server"), 0, 0, Result::ConnectionError},
        {"slower than the time-out", slow, 2, 0, Result::ConnectionError},
        {"silent past the stall limit", silent, 0, 1, Result::ConnectionError},
        {"in time", inTime, 2, 1, Result::Success},
    };
    for (const Case& c : cases) {
        // Holds the case by reference, which works because Complete runs the request within this
        // iteration.
        transport->SetHandler([&](const WebRequest&) { return c.reply; });
        auto r = WebRequest::Get("https://api.test/x");
        r->SetTimeout(c.timeout);
        r->SetStallTimeout(c.stall);
        EXPECT_EQ(Complete(r, 300), 1) << c.name;
        EXPECT_EQ(r->GetResult(), c.result) << c.name;
        if (c.result != Result::Success) {
            EXPECT_FALSE(r->Error().empty()) << c.name;
        }
    }
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST_F(MemoryTransportTest, RefusesSchemesThatAreNotAllowed) {
    transport->SetHandler([](const WebRequest&) { return Reply::Text("x"); });
    auto file = WebRequest::Get("file:///etc/hostname");
    file->SetAllowedProtocols({"http", "https"});
    EXPECT_EQ(Complete(file), 1);
    EXPECT_EQ(file->GetResult(), Result::ConnectionError);
    // No allowed list is set here; the missing scheme alone gets the request refused, and the
    // completion still runs.
    auto noScheme = WebRequest::Get("api.test/x");
    EXPECT_EQ(Complete(noScheme), 1);
    EXPECT_EQ(noScheme->GetResult(), Result::ConnectionError);
    EXPECT_TRUE(transport->Requests().empty()); // neither reached the transport

    // Schemes match whatever their case, so HTTPS passes a list holding https.
    auto upper = WebRequest::Get("HTTPS://api.test/x");
    upper->SetAllowedProtocols({"https"});
    Complete(upper);
    EXPECT_EQ(upper->GetResult(), Result::Success);
}

TEST_F(MemoryTransportTest, AbortedRequestsNeverComplete) {
    transport->SetHandler([](const WebRequest&) { return Reply::Text("x"); });
    auto r = WebRequest::Get("http://api.test/x");
    int calls = 0;
    r->Send([&](WebRequest&) { ++calls; });
    // Comes before any frame is stepped, so the completion is still pending and has to be dropped.
    r->Abort();
    loop.Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST(WebForm, EncodesFieldsInOrder) {
    Host::WebForm form;
    form.AddField("grant_type", "password");
    form.AddField("username", "a b&c=d");
    form.AddField("password", "p\xc3\xa9+%/~*");
    form.AddField("package_name", "");
    // Form encoding writes a space as + and escapes ~ but keeps *. The two UTF-8 bytes c3 a9
    // become %C3%A9, and an empty value keeps its name and equals sign.
    auto bytes = form.Encode();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "grant_type=password&username=a+b%26c%3Dd&password=p%C3%A9%2B%25%2F%7E*&package_name=");
    // UrlEscape differs from the form rules: a space becomes %20, ~ stays and * is escaped.
    EXPECT_EQ(Host::UrlEscape("a b\r\n~*"), "a%20b%0D%0A~%2A");
}

} // namespace
