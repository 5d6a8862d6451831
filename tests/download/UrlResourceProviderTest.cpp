/*
 * Exercises how a URL based provider turns a resource name into an address and how it loads from
 * that address, with a local test server as the far end. A table test checks the resolving step
 * alone. The fixture tests then go through LoadDataImplementation, which resolves the name first
 * and hands its result to a callback as an optional byte array, where an empty optional means
 * refusal or failure. Fetched bytes arrive while Wait runs the loop; names refused during
 * resolving are reported before the load call returns.
 */
#include "DownloadTestSupport.h"
#include "download/UrlResourceProvider.h"
#include "host/core/GameObject.h"
#include "host/net/WebRequest.h"

namespace Quillora::Testing {
namespace {

using Player::UrlResourceProvider;

TEST(UrlResourceProviderPaths, NamesResolveAgainstTheBaseAtPathBoundaries) {
    struct Case {
        const char* base;
        bool external;
        const char* name;
        const char* expected;
    } cases[] = {
        {nullptr, false, "https://cdn.example.com/a.png", "https://cdn.example.com/a.png"},
        {nullptr, false, "banners/top.png", "banners/top.png"},
        {"https://cdn.example.com", false, "banners/top.png", "https://cdn.example.com/banners/top.png"},
        {"https://cdn.example.com/", false, "banners/top.png", "https://cdn.example.com/banners/top.png"},
        {"https://cdn.example.com/img", false, "banners/top.png", "https://cdn.example.com/img/banners/top.png"},
        {"https://cdn.example.com/img", false, "https://cdn.example.com/img/a.png", "https://cdn.example.com/img/a.png"},
        {"https://cdn.example.com/img", false, "https://CDN.example.com:443/img/a.png", "https://CDN.example.com:443/img/a.png"},
        {"https://cdn.example.com/img", false, "https://cdn.example.com/img", "https://cdn.example.com/img"},
        {"https://cdn.example.com/", false, "https://cdn.example.com/a.png", "https://cdn.example.com/a.png"},
        // A plain text prefix is not enough.
        {"https://cdn.example.com", false, "https://cdn.example.com.evil/a.png", ""},
        {"https://cdn.example.com/img", false, "https://cdn.example.com/imgs/a.png", ""},
        {"https://cdn.example.com/img", false, "https://cdn.example.com/img/../secret", ""},
        {"https://cdn.example.com", false, "https://cdn.example.com@evil.test/a.png", ""},
        {"https://cdn.example.com", false, "http://cdn.example.com/a.png", ""},
        {"https://cdn.example.com", false, "https://cdn.example.com:8443/a.png", ""},
        {"https://cdn.example.com", false, "https://other.example.com/a.png", ""},
        {"https://cdn.example.com", true, "https://other.example.com/a.png", "https://other.example.com/a.png"},
        // An invalid base counts as none.
        {"not a url", false, "banners/top.png", "banners/top.png"},
    };
    for (const Case& c : cases) {
        auto provider = c.base ? std::make_unique<UrlResourceProvider>(c.base, c.external)
                               : std::make_unique<UrlResourceProvider>();
        // The non-empty start value shows that a refusal clears the output. The call returns true
        // for refused names as well, so a caller has to look at the string to notice a refusal.
        std::string url = "stale";
        EXPECT_TRUE(provider->TryGetLocalPathImplementation(c.name, url));
        EXPECT_EQ(url, c.expected) << (c.base ? c.base : "(none)") << " + " << c.name;
    }
    // A relative base is dropped even when external addresses are allowed.
    EXPECT_FALSE(UrlResourceProvider("relative/base", true).BaseUrl());
}

class UrlResourceProviderTest : public DownloadTest {};

TEST_F(UrlResourceProviderTest, LoadsFetchOnceAndRefuseWhatResolvesToNothing) {
    Serve("banners/top.png", "png bytes");
    UrlResourceProvider plain;
    UrlResourceProvider based(server.Url(""), false);
    std::vector<std::optional<ByteArray>> got;
    auto into = [&](std::optional<ByteArray> bytes) { got.push_back(std::move(bytes)); };
    // Without a base the full address is needed; the based provider gets by with the short name.
    // The bodies are equal, so the order of the two completions does not matter.
    plain.LoadDataImplementation(server.Url("/banners/top.png"), into);
    based.LoadDataImplementation("banners/top.png", into);
    ASSERT_TRUE(Wait([&] { return got.size() == 2; }));
    EXPECT_EQ(TextOf(*got[0]), "png bytes");
    EXPECT_EQ(TextOf(*got[1]), "png bytes");
    EXPECT_TRUE(server.RequestHeaders("/banners/top.png")[0].count("x-amz-server-side-encryption-customer-key") == 0);

    // At once, before the load returns: an empty name, an address outside the base.
    got.clear();
    based.LoadDataImplementation("", into);
    based.LoadDataImplementation("http://127.0.0.2:1/x", into);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0] || got[1]);
    // A failed request: none, once, no retry.
    server.Serve("/gone", FaultServer::Status(404));
    got.clear();
    plain.LoadDataImplementation(server.Url("/gone"), into);
    ASSERT_TRUE(Wait([&] { return got.size() == 1; }));
    // Three more frames give a retry or a second callback the chance to show up in the counts
    // below.
    loop.Step(3);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
    EXPECT_EQ(server.Hits("/gone"), 1);
    // The file scheme is never read.
    got.clear();
    // Unlike the refusals above, this empty result may come after the call returns, so it is
    // waited for.
    plain.LoadDataImplementation("file:///etc/hostname", into);
    ASSERT_TRUE(Wait([&] { return got.size() == 1; }));
    EXPECT_FALSE(got[0]);
}

// Odd numbers go to one provider and even numbers to the other. Nine running requests out of ten
// show that the limit counts both providers together.
TEST_F(UrlResourceProviderTest, NineOfTenRunAtOnceOnTheSharedDownloader) {
    server.tricklePieces = 4;
    server.trickleMilliseconds = 40;
    for (int i = 0; i < 10; ++i) Serve("b" + std::to_string(i), RandomText(2048, i), FaultServer::Faulty(FaultServer::Fault::Trickle));
    UrlResourceProvider one, other;
    int done = 0;
    for (int i = 0; i < 10; ++i)
        (i % 2 ? one : other).LoadDataImplementation(server.Url("/b" + std::to_string(i)),
                                                     [&](std::optional<ByteArray> bytes) { done += bytes ? 1 : 0; });
    // Read with no loop step after the ten calls, so the requests must have started inside
    // LoadDataImplementation itself.
    EXPECT_EQ(Host::WebRequest::ActiveCount(), 9);
    auto* downloader = UrlResourceProvider::GetDownloader();
    EXPECT_EQ(downloader->ActiveRequests(), 9);
    EXPECT_EQ(downloader->GetGameObject()->GetName(), "WebResProvider");
    // The casts to the common base allow two component pointers of different types to be compared;
    // the remote data provider must run its requests on another component.
    EXPECT_NE(static_cast<Host::Component*>(downloader),
              static_cast<Host::Component*>(RemoteDataProvider::GetRequestRunner()));
    int most = 0;
    ASSERT_TRUE(Wait([&] {
        // Sampled at every poll: the tenth request must wait for a free slot, so the maximum stays
        // at 9 although ten loads finish.
        most = std::max(most, Host::WebRequest::ActiveCount());
        return done == 10;
    }));
    EXPECT_EQ(most, 9);
}

} // namespace
} // namespace Quillora::Testing
