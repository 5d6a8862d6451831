/*
 * Turns resource names into addresses and fetches them through one Downloader component shared by
 * all providers. LoadDataImplementation resolves the name first and hands a non-empty address to
 * the downloader, which queues it against its shared request slots. The callback gets the bytes,
 * or none when there is no address or the request fails.
 */
#include "download/UrlResourceProvider.h"

#include "host/core/GameObject.h"

namespace Quillora::Player {
namespace {

// Weak, so this static does not keep a destroyed component alive; GetDownloader locks it on each
// call.
std::weak_ptr<UrlResourceProvider::Downloader>& TheDownloader() {
    static std::weak_ptr<UrlResourceProvider::Downloader> downloader;
    return downloader;
}

// Whether `path` is `base` or goes on below it at a "/".
bool IsUnderPath(const std::string& path, const std::string& base) {
    // With base "/data", "/data/x" passes and "/database" fails at its "b". A path shorter than
    // the base already fails here, which keeps the index below in range.
    if (path.compare(0, base.size(), base) != 0) return false;
    if (path.size() == base.size() || (!base.empty() && base.back() == '/')) return true;
    return path[base.size()] == '/';
}

} // namespace

UrlResourceProvider::UrlResourceProvider() = default;

UrlResourceProvider::UrlResourceProvider(const std::string& base, bool allowExternal)
    : allowExternalUrls(allowExternal) {
    // baseUrl is set only when parsing succeeded, so a non-empty baseUrl guarantees the baseParts
    // that the comparison of absolute names dereferences.
    if ((baseParts = UrlParts::Parse(base))) baseUrl = base;
}

bool UrlResourceProvider::TryGetLocalPathImplementation(const std::string& name, std::string& url) {
    url.clear();
    if (!baseUrl || baseUrl->empty()) {
        url = name;
        return true;
    }
    if (std::optional<UrlParts> parts = UrlParts::Parse(name)) {
        bool under = parts->scheme == baseParts->scheme && parts->host == baseParts->host &&
                     parts->port == baseParts->port && IsUnderPath(parts->path, baseParts->path);
        // A refused name leaves url empty while the result stays true, so callers must test url,
        // as LoadDataImplementation does.
        if (allowExternalUrls || under) url = name;
        return true;
    }
    url = baseUrl->back() == '/' ? *baseUrl + name : *baseUrl + "/" + name;
    return true;
}

void UrlResourceProvider::LoadDataImplementation(const std::string& name, BytesCallback onLoaded) {
    if (name.empty()) {
        onLoaded(std::nullopt);
        return;
    }
    std::string url;
    TryGetLocalPathImplementation(name, url);
    if (url.empty()) {
        onLoaded(std::nullopt);
        return;
    }
    GetDownloader()->Download(url, maxParallelRequests, std::move(onLoaded));
}

void UrlResourceProvider::Downloader::Download(const std::string& name, int maxConnections, BytesCallback onLoaded) {
    StartRoutine(RunLimitedRequest(slots, [maxConnections] { return maxConnections; }, MakeDownloadRequest(name, {}),
                                   [onLoaded = std::move(onLoaded)](Host::WebRequest& r) {
                                       if (r.GetResult() == Host::WebRequest::Result::Success) onLoaded(r.TakeData());
                                       else onLoaded(std::nullopt);
                                   }));
}

UrlResourceProvider::Downloader* UrlResourceProvider::GetDownloader() {
    std::shared_ptr<Downloader> downloader = TheDownloader().lock();
    // An object already marked for destruction counts as gone, so no new download is started on
    // it.
    if (!downloader || downloader->IsDestroyed() || !downloader->GetGameObject() ||
        downloader->GetGameObject()->IsDestroyPending()) {
        auto object = Host::GameObject::Create(DownloaderObjectName);
        downloader = object->AddComponent<Downloader>()->Weak<Downloader>().lock();
        TheDownloader() = downloader;
    }
    return downloader.get();
}

} // namespace Quillora::Player
