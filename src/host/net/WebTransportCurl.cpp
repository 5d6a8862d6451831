// The libcurl web transport: one multi handle, advanced once per frame on the main thread.
// libcurl and its dependencies are opened on the first request, so a run that makes none (a
// local story) never loads them.
#define CURL_DISABLE_TYPECHECK // calls go through the pointers below, not the checked macros
#include <curl/curl.h>

#include <chrono>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/core/Loop.h"
#include "host/core/SharedLibrary.h"
#include "host/net/WebTransport.h"

namespace Host {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the comma-separated list that libcurl's protocol options take. SchemeOf expects a URL, so
// each entry gets a colon first: {"HTTP", "file"} gives "http,file", or only "http" with webOnly,
// which keeps file out of redirects. Entries without a scheme are skipped, so the result can be
// empty.
std::string Join(const std::vector<std::string>& schemes, bool webOnly) {
    std::string out;
    for (const auto& scheme : schemes) {
        std::string s = WebRequest::SchemeOf(scheme + ":");
        if (s.empty() || (webOnly && s != "http" && s != "https")) continue;
        if (!out.empty()) out += ',';
        out += s;
    }
    return out;
}

// The libcurl entry points this transport calls, resolved once from the shared library.
struct CurlApi {
    // decltype takes the signature from the curl header without referring to the function itself,
    // so these members add no link-time dependency on libcurl.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

constexpr const char* CurlLibrary = "libcurl.so.4";

// Opens libcurl and initialises it once; null when it cannot be loaded. The library stays loaded
// until the process ends.
const CurlApi* OpenCurl() {
    return OpenLibraryApi<CurlApi>(CurlLibrary, [](const SharedLibrary& library, CurlApi& api) {
        // Binding is all or nothing: the chain stops at the first missing symbol and returns
        // before global_init is called, so no half-filled table is put to use.
        if (!(library.Bind(api.global_init, "curl_global_init") &&
              library.Bind(api.easy_init, "curl_easy_init") &&
              library.Bind(api.easy_setopt, "curl_easy_setopt") &&
              library.Bind(api.easy_getinfo, "curl_easy_getinfo") &&
              library.Bind(api.easy_cleanup, "curl_easy_cleanup") &&
              library.Bind(api.easy_strerror, "curl_easy_strerror") &&
              library.Bind(api.multi_init, "curl_multi_init") &&
              library.Bind(api.multi_cleanup, "curl_multi_cleanup") &&
              library.Bind(api.multi_add_handle, "curl_multi_add_handle") &&
              library.Bind(api.multi_remove_handle, "curl_multi_remove_handle") &&
              library.Bind(api.multi_perform, "curl_multi_perform") &&
              library.Bind(api.multi_info_read, "curl_multi_info_read") &&
              library.Bind(api.slist_append, "curl_slist_append") &&
              library.Bind(api.slist_free_all, "curl_slist_free_all")))
            return false;
        // libcurl's global setup has to come before any easy or multi handle is created.
        api.global_init(CURL_GLOBAL_DEFAULT);
        return true;
    });
}

// Start adds an entry to active; Poll, Cancel and the destructor take it out. Entries are added
// only after Open succeeded, so a non-empty map means curl and multi are both set, and Poll and
// Release use them without checking.
class CurlWebTransport : public WebTransport {
public:
    ~CurlWebTransport() override {
        // Process exit: nothing is called back any more, and the callbacks let go of what they hold.
        for (auto& [easy, transfer] : active) {
            Drop(*transfer.request);
            // Each easy handle must leave the multi handle before multi_cleanup below.
            Release(transfer);
        }
        active.clear();
        if (multi) curl->multi_cleanup(multi);
    }

    void Start(const std::shared_ptr<WebRequest>& request) override;
    void Cancel(WebRequest& request) override;
    void Poll() override;
    int ActiveCount() const override { return static_cast<int>(active.size()); }
    bool CloseIdleConnections() override {
        if (!active.empty()) return false;
        // The connection cache belongs to the multi handle: a fresh handle starts with none.
        if (multi) curl->multi_cleanup(multi);
        // Open makes a new handle for the next Start. Until then Poll returns early on the empty
        // map and does not touch the null pointer.
        multi = nullptr;
        return true;
    }

private:
    // State of one running transfer. The raw libcurl pointers have no destructor here, so Release
    // must run before an entry is erased.
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        Clock::time_point lastActivity;
        curl_off_t lastUploaded = 0;
        // Set by Progress when it aborts, so that Poll can report the stall instead of libcurl's
        // general "aborted by callback" text.
        bool stalled = false;
    };

    // Body callback, run from inside multi_perform. It must return the full byte count, since
    // libcurl treats any other number as a write error and ends the transfer.
    static std::size_t Write(char* ptr, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        t->lastActivity = Clock::now();
        AppendData(*t->request, reinterpret_cast<const std::uint8_t*>(ptr), n);
        return n;
    }
    // Called by libcurl with one complete header line at a time. The blank line that ends the
    // headers has no colon and falls through both branches.
    static std::size_t Header(char* ptr, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        t->lastActivity = Clock::now();
        std::string line(ptr, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            ClearResponseHeaders(*t->request); // a new response (after a redirect or a 100 Continue)
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            AddResponseHeader(*t->request, std::string_view(line).substr(0, colon), std::move(value));
        }
        return n;
    }
    static int Progress(void* user, curl_off_t dlTotal, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* t = static_cast<Transfer*>(user);
        SetProgress(*t->request, static_cast<std::uint64_t>(dlTotal), static_cast<std::uint64_t>(ulNow),
                    static_cast<std::uint64_t>(ulTotal));
        // Received bytes renew lastActivity in Write and Header; sent bytes are noticed here by a
        // changed count, so a long upload with no answer yet is not taken for a stall. The clock
        // starts in Start, so silence while connecting counts too. With a limit of 10, the
        // transfer ends at the first call more than 10 seconds after the last activity.
        auto now = Clock::now();
        if (ulNow != t->lastUploaded) {
            t->lastUploaded = ulNow;
            t->lastActivity = now;
        }
        int stall = t->request->StallTimeout();
        if (stall > 0 && now - t->lastActivity > std::chrono::seconds(stall)) {
            t->stalled = true;
            return 1; // aborts the transfer
        }
        return 0;
    }

    // Frees the libcurl side of a transfer. The easy handle leaves the multi handle before its
    // cleanup, and the header list goes last because the easy handle refers to it without a copy.
    // Cleared pointers make a second call do nothing.
    void Release(Transfer& t) {
        if (t.easy) {
            curl->multi_remove_handle(multi, t.easy);
            curl->easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl->slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    // Opens libcurl and a multi handle on the first request; false when that fails.
    bool Open() {
        // Both steps run only while their pointer is null, so this also replaces the multi handle
        // that CloseIdleConnections dropped.
        if (!curl) curl = OpenCurl();
        if (curl && !multi) multi = curl->multi_init();
        return multi != nullptr;
    }

    const CurlApi* curl = nullptr;
    CURLM* multi = nullptr;
    // Node-based, so the Transfer that libcurl's callbacks point at never moves.
    std::unordered_map<CURL*, Transfer> active;
};

void CurlWebTransport::Start(const std::shared_ptr<WebRequest>& request) {
    CURL* easy = Open() ? curl->easy_init() : nullptr;
    // The result is set at once, but the completion is posted to the loop, so the caller's
    // callback does not run inside Start. The posted copy of the pointer keeps the request alive
    // until then.
    auto failToStart = [&] {
        Finish(*request, 0, "Unable to start the request");
        auto keep = request;
        Loop::Post([keep] { RunCompletion(*keep); });
    };
    if (!easy) {
        failToStart();
        return;
    }
    // The entry must exist before the options are set, because its address is handed to the
    // callbacks below.
    Transfer& t = active[easy];
    t.request = request;
    t.easy = easy;
    t.lastActivity = Clock::now();
    const WebRequest& r = *request;
    std::string protocols = Join(r.AllowedProtocols(), false);
    std::string redirects = Join(r.AllowedProtocols(), true);
    curl->easy_setopt(easy, CURLOPT_URL, r.Url().c_str());
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols.c_str());
    // Without both options libcurl stays at its default of not following, so a list with no web
    // scheme also turns redirects off.
    if (!redirects.empty() && r.FollowRedirects()) {
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirects.c_str());
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    }
    // Keeps libcurl from using signals for its time limits, which would affect the whole process.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (r.ConnectTimeout() > 0) curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(r.ConnectTimeout()));
    if (r.Timeout() > 0) curl->easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r.Timeout()));
    const std::string& method = r.Method();
    if (method == "GET") {
        curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // A HEAD answer may announce a length but carries no body; this option stops libcurl from
        // waiting for one.
        curl->easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // Other methods, such as PUT, send their body the way POST does, with only the method word
        // replaced.
        if (method == "POST") curl->easy_setopt(easy, CURLOPT_POST, 1L);
        else curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        const auto& body = r.Body();
        // The explicit size lets the body hold zero bytes. libcurl does not copy the body; the
        // request held by the Transfer keeps it alive. An empty body passes "" because a null
        // pointer would make libcurl ask a read callback for the data.
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
    }
    for (const auto& [name, value] : r.RequestHeaders()) {
        // "Name;" is libcurl's form of a header sent with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headers = curl->slist_append(t.headers, line.c_str());
    }
    if (t.headers) curl->easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWebTransport::Write);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlWebTransport::Header);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlWebTransport::Progress);
    curl->easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    // The progress callback is off by default, and without it the stall limit would not be
    // checked.
    curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
        // The easy handle never joined the multi handle, so it is cleaned up directly; with t.easy
        // cleared, Release frees only the header list. After the cleanup, easy serves merely as
        // the map key.
        curl->easy_cleanup(easy);
        t.easy = nullptr;
        Release(t);
        active.erase(easy);
        failToStart();
    }
}

void CurlWebTransport::Cancel(WebRequest& request) {
    for (auto it = active.begin(); it != active.end(); ++it)
        if (it->second.request.get() == &request) {
            // The map may hold the last reference, so this one delays the request's destruction
            // until the entry is gone.
            auto keep = it->second.request;
            Release(it->second);
            active.erase(it);
            return;
        }
}

// Works in two passes: the first takes finished transfers out of the map and sets their results,
// the second runs the completions.
void CurlWebTransport::Poll() {
    if (active.empty()) return;
    int running = 0;
    curl->multi_perform(multi, &running);
    std::vector<std::shared_ptr<WebRequest>> finished;
    int left = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        Transfer& t = it->second;
        // The message and the easy handle are invalid once Release has run, so the result, status
        // and error text are read first.
        CURLcode code = msg->data.result;
        long status = 0;
        // Stays 0 when no HTTP response came, as for a file URL.
        curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (t.stalled) error = "No data received for " + std::to_string(t.request->StallTimeout()) + " seconds";
        else if (code != CURLE_OK) error = curl->easy_strerror(code);
        // Takes the request out of the entry so that it outlives the erase.
        std::shared_ptr<WebRequest> r = std::move(t.request);
        Release(t);
        active.erase(it);
        Finish(*r, status, std::move(error));
        finished.push_back(std::move(r));
    }
    // A completion may send or abort requests, which changes active, so none runs while the
    // messages are being read.
    for (auto& r : finished) RunCompletion(*r);
}

std::shared_ptr<WebTransport>& Installed() {
    static std::shared_ptr<WebTransport> installed;
    return installed;
}

} // namespace

std::shared_ptr<WebTransport> WebTransport::Current() {
    // Creating this object does not load libcurl; that waits for Open in the first Start.
    static std::shared_ptr<WebTransport> curl = std::make_shared<CurlWebTransport>();
    auto& installed = Installed();
    return installed ? installed : curl;
}

std::shared_ptr<WebTransport> WebTransport::Set(std::shared_ptr<WebTransport> transport) {
    // Read before the replacement. With nothing installed this is the libcurl transport itself,
    // not null, so handing it back to Set later restores the same behaviour.
    auto previous = Current();
    Installed() = std::move(transport);
    return previous;
}

} // namespace Host
