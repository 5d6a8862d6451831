#pragma once

#include <memory>
#include <optional>
#include <string>

#include "download/LimitedRequest.h"
#include "download/UrlParts.h"
#include "host/core/Component.h"
#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// A provider whose names are web addresses, or paths under a base address: a load is one plain GET
// (no headers, no retry, no disk cache). All instances share one downloader that lets at most
// maxParallelRequests + 1 requests run at once.
class UrlResourceProvider : public ResourceProvider {
public:
    static constexpr int MaxParallelRequests = 8;
    static constexpr const char* DownloaderObjectName = "WebResProvider";

    // No base address: every name is fetched as the address it is.
    UrlResourceProvider();
    // A base address that is no absolute URL is dropped (as if none was given). Absolute names
    // outside the base are refused unless allowExternalUrls is set.
    UrlResourceProvider(const std::string& baseUrl, bool allowExternalUrls);

    const std::optional<std::string>& BaseUrl() const { return baseUrl; }
    bool AllowExternalUrls() const { return allowExternalUrls; }
    int maxParallelRequests = MaxParallelRequests;

    // Fetches the address the name resolves to; none for an empty name, a name that resolves to
    // nothing, or a failed request.
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override;
    using ResourceProvider::LoadDataImplementation;
    // The address of a name: the name itself without a base address; with one, an absolute name
    // when it lies under the base (same scheme, host and port, the path going on at a "/") or
    // external addresses are allowed, else empty; a relative name joined to the base. Always true.
    bool TryGetLocalPathImplementation(const std::string& name, std::string& url) override;

    class Downloader : public Host::Component {
    public:
        void Download(const std::string& name, int maxConnections, BytesCallback onLoaded);
        int ActiveRequests() const { return slots->activeRequests; }

    private:
        std::shared_ptr<RequestSlots> slots = std::make_shared<RequestSlots>();
    };
    // The shared downloader, made anew when there is none or its object was destroyed.
    static Downloader* GetDownloader();

private:
    std::optional<std::string> baseUrl;
    std::optional<UrlParts> baseParts;
    bool allowExternalUrls = false;
};

} // namespace Quillora::Player
