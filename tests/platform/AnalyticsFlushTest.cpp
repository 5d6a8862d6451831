// The queue sent with logins and status requests to the development server: batches go, the
// acknowledged ids leave the queue once, and no fault of the server loses a record.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <chrono>
#include <thread>

#include "PlatformTestSupport.h"
#include "host/net/WebRequest.h"
#include "server/ApiHttpClient.h"
#include "server/ServerApi.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace Quillora::Player::Tellcore {
namespace {

using Quillora::DevServer::DevServer;
using Quillora::DevServer::Fault;
using namespace Quillora::Server;

// What the server session's adapter does: the transport's queue calls, one to one.
struct UploadAdapter : ServerApi::IAnalyticsQueue {
    // Borrowed, not owned: the tracker has to outlive the adapter, which the fixture ensures by
    // declaring it first.
    AnalyticsQueue& queue;
    // Counts every call, including one without a list, so a test can tell a single acknowledgement
    // from a repeated one.
    int acknowledgements = 0;
    explicit UploadAdapter(AnalyticsQueue& q) : queue(q) {}
    bool HasData() override { return queue.HasPending(); }
    std::string GetJson() override { return queue.Get(); }
    void Acknowledge(const ApiList<ApiText>& ids) override {
        ++acknowledgements;
        // A missing list is passed on as such and not as an empty set. The tracker removes nothing
        // for it.
        if (!ids) return queue.Remove(std::nullopt);
        // Ids that are null are skipped, and the set folds repeated ones together.
        std::set<std::string> set;
        for (const auto& id : *ids)
            if (id) set.insert(*id);
        queue.Remove(set);
    }
    void Disable() override { queue.Disable(); }
};

struct AnalyticsFlush : testing::Test {
    // The members depend on each other from top to bottom: the world opens the tracker and the
    // adapter wraps it. The server and the API are built in the constructor, because the API needs
    // the server's address.
    Testing::TrackerWorld world;
    Testing::TempDir dir{"analytics-flush"};
    std::unique_ptr<DevServer> dev;
    std::unique_ptr<AnalyticsTracker> tracker = world.Open();
    std::shared_ptr<UploadAdapter> adapter = std::make_shared<UploadAdapter>(*tracker);
    std::unique_ptr<ServerApi> api;

    AnalyticsFlush() {
        // The request queue is shared between clients, so it is reset before and after each test
        // to keep requests of one test out of the next.
        ApiHttpClient::ResetSharedQueue();
        DevServer::Settings s;
        s.database = dir / "store.sqlite";
        s.passwordIterations = 1000;
        dev = std::make_unique<DevServer>(s);
        api = std::make_unique<ServerApi>("com.quillora.sample", dev->BaseUrl() + "/api", dev->BaseUrl() + "/token",
                                          "client", "secret", "reader", "pw", "1.0", adapter,
                                          ServerApi::AppVariant::Variant0);
    }
    ~AnalyticsFlush() override {
        // The API goes first so that nothing sends any more, then the idle connections are closed,
        // and only then does the server they lead to stop.
        api.reset();
        Host::WebRequest::CloseIdleConnections();
        dev.reset();
        ApiHttpClient::ResetSharedQueue();
    }
    // Runs a call to its end; true when it succeeded.
    template <class Call>
    bool Run(Call call) {
        // Counts both callbacks, so the check after the loop fails for a call that never ended as
        // well as for one that reported twice.
        int done = 0;
        bool ok = false;
        call([&](auto) { ++done, ok = true; }, [&](std::string) { ++done; });
        // Callbacks arrive while the loop steps. The short sleep gives the server time to answer,
        // and the frame limit turns a lost reply into a failed test instead of a hang.
        for (int frame = 0; frame < 3000 && !done; ++frame) {
            world.loop.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(done, 1);
        return ok;
    }
    bool Login() {
        return Run([&](auto ok, auto fail) {
            api->Login("acct", "com.quillora.sample", std::nullopt, "0", "dev", "DE", ok, fail);
        });
    }
    bool Status() {
        return Run([&](auto ok, auto fail) { api->GetUserStatus(ok, fail); });
    }
    void Track(int n) {
        for (int i = 0; i < n; ++i) tracker->TrackMetric("click", {"link" + std::to_string(i)});
    }
};

TEST_F(AnalyticsFlush, LoginCarriesTheBatchAndItsAcknowledgementEmptiesTheQueueOnce) {
    Track(3);
    ASSERT_TRUE(Status());
    EXPECT_EQ(tracker->QueueSize(), 3u) << "a status reply acknowledges nothing";
    // The status request did carry the batch, and the server stored it as one row. The records
    // still stay queued until a login acknowledges them.
    EXPECT_EQ(dev->CountRows("analytics", "reader"), 1);
    ASSERT_TRUE(Login());
    EXPECT_EQ(tracker->QueueSize(), 0u);
    EXPECT_EQ(adapter->acknowledgements, 1);
    Track(1);
    ASSERT_TRUE(Login()) << "the ids acknowledged before are no longer queued and change nothing";
    EXPECT_EQ(tracker->QueueSize(), 0u);
    // The save follows a change by one second, so 1.2 s lets it happen before a second tracker
    // reads the files.
    world.loop.StepSeconds(1.2);
    EXPECT_EQ(world.Open()->QueueSize(), 0u) << "the removal reached the file";
}

TEST_F(AnalyticsFlush, FailedRequestsKeepEveryRecordForTheNextOne) {
    Track(4);
    // Only an acknowledgement may remove records, so an HTTP error, a dropped connection and a
    // reply with an error status must all leave the four in place. With times = 0 the fault
    // outlasts the login's retries.
    const Fault faults[] = {
        {.code = "010001", .times = 0, .httpStatus = 500},
        {.code = "010001", .times = 0, .closeConnection = true},
        {.code = "010001", .xStatus = 2},
    };
    for (const Fault& fault : faults) {
        // Leaves just one fault active in each round.
        dev->ClearFaults();
        dev->AddFault(fault);
        EXPECT_FALSE(Login());
        EXPECT_EQ(tracker->QueueSize(), 4u);
        EXPECT_TRUE(tracker->HasPending());
    }
    dev->ClearFaults();
    // Two attempts fail and a later one gets through within the same login, so the caller sees
    // only the success.
    dev->AddFault({.code = "010001", .times = 2, .httpStatus = 500});
    EXPECT_TRUE(Login()) << "retried with the same batch";
    EXPECT_EQ(tracker->QueueSize(), 0u);
}

TEST_F(AnalyticsFlush, SwitchedOffAnalyticsKeepTheQueueButSendNoMore) {
    Track(2);
    // The header comes with the reply, so this request has still delivered its batch; the switch
    // takes effect afterwards.
    dev->AddFault({.code = "050001", .headers = {{"X-analytics", "0"}}});
    ASSERT_TRUE(Status());
    EXPECT_FALSE(tracker->HasPending());
    // These two are refused, which is why the size stays at 2.
    Track(2);
    EXPECT_EQ(tracker->QueueSize(), 2u);
    // Taken after the status request, whose own batch may already be stored, so the login is
    // measured only by what it adds.
    std::int64_t stored = dev->CountRows("analytics", "reader");
    ASSERT_TRUE(Login());
    EXPECT_EQ(dev->CountRows("analytics", "reader"), stored) << "nothing more is sent";
    world.loop.StepSeconds(1.2);
    EXPECT_EQ(world.Open()->QueueSize(), 2u);
}

} // namespace
} // namespace Quillora::Player::Tellcore
