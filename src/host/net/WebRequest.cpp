#include "host/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "host/core/Loop.h"

namespace Host {

struct WebRequestAccess;

namespace {

constexpr const char* AllowedProtocols = "http,https,file";
constexpr long ConnectTimeoutSeconds = 30;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Engine {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> active;
    Loop::HookId hook = 0;

    Engine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~Engine();
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

} // namespace

struct WebRequestAccess {
    static std::size_t Write(char* ptr, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        std::size_t n = size * count;
        r->data.insert(r->data.end(), ptr, ptr + n);
        r->downloaded += n;
        return n;
    }
    static std::size_t Header(char* ptr, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        std::size_t n = size * count;
        std::string line(ptr, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            r->responseHeaders.clear(); // a new response (after a redirect or a 100 Continue)
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            r->responseHeaders[Lower(line.substr(0, colon))] = value;
        }
        return n;
    }
    static int Progress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* r = static_cast<WebRequest*>(user);
        r->downloadTotal = static_cast<std::uint64_t>(dlTotal);
        r->uploadTotal = static_cast<std::uint64_t>(ulTotal);
        r->uploaded = static_cast<std::uint64_t>(ulNow);
        (void)dlNow;
        return 0;
    }
    static void Finish(WebRequest& r, CURLcode code) {
        CURL* easy = static_cast<CURL*>(r.handle);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r.responseCode = status;
        bool http = r.url.rfind("http", 0) == 0;
        if (code != CURLE_OK) {
            r.result = WebRequest::Result::ConnectionError;
            r.error = curl_easy_strerror(code);
        } else if (http && status >= 400) {
            r.result = WebRequest::Result::ProtocolError;
            r.error = "HTTP/" + std::to_string(status);
        } else {
            r.result = WebRequest::Result::Success;
        }
        Release(r);
        WebRequest::Processor process = std::move(r.processor);
        r.processor = nullptr;
        if (r.result == WebRequest::Result::Success && process && !process(r)) {
            r.result = WebRequest::Result::DataProcessingError;
            if (r.error.empty()) r.error = "The downloaded data could not be processed";
        }
    }
    static void Drop(WebRequest& r) {
        r.completion = nullptr;
        r.processor = nullptr;
    }
    static void Release(WebRequest& r) {
        if (r.handle) {
            curl_multi_remove_handle(TheEngine().multi, static_cast<CURL*>(r.handle));
            curl_easy_cleanup(static_cast<CURL*>(r.handle));
            r.handle = nullptr;
        }
        if (r.headerList) {
            curl_slist_free_all(static_cast<curl_slist*>(r.headerList));
            r.headerList = nullptr;
        }
    }
};

Engine::~Engine() {
    // Process exit: nothing is called back any more, and the callbacks let go of what they hold.
    for (auto& [easy, request] : active) WebRequestAccess::Drop(*request);
    active.clear();
    if (multi) curl_multi_cleanup(multi);
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(method), std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> bytes, std::string contentType) {
    auto r = Create("POST", std::move(url));
    r->body = std::move(bytes);
    if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
    return r;
}

WebRequest::~WebRequest() { WebRequestAccess::Release(*this); }

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& header : requestHeaders)
        if (Lower(header.first) == Lower(name)) {
            header.second = value;
            return;
        }
    requestHeaders.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = responseHeaders.find(Lower(name));
    if (it == responseHeaders.end()) return std::nullopt;
    return it->second;
}

float WebRequest::DownloadProgress() const {
    if (result != Result::InProgress) return 1.0f;
    if (downloadTotal == 0) return -1.0f;
    return std::min(1.0f, static_cast<float>(downloaded) / static_cast<float>(downloadTotal));
}

float WebRequest::UploadProgress() const {
    if (result != Result::InProgress || uploadTotal == 0) return result != Result::InProgress ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(uploaded) / static_cast<float>(uploadTotal));
}

void WebRequest::Send(Completion onComplete) {
    if (sent) return;
    sent = true;
    completion = std::move(onComplete);
    Engine& engine = TheEngine();
    auto failToStart = [this] {
        WebRequestAccess::Release(*this);
        result = Result::ConnectionError;
        error = "Unable to start the request";
        auto self = shared_from_this();
        Loop::Post([self] {
            Completion done = std::move(self->completion);
            self->completion = nullptr;
            if (done) done(*self);
        });
    };
    CURL* easy = curl_easy_init();
    if (!easy) {
        failToStart();
        return;
    }
    handle = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    if (timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method == "POST") curl_easy_setopt(easy, CURLOPT_POST, 1L);
        else curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : requestHeaders) list = curl_slist_append(list, (name + ": " + value).c_str());
    headerList = list;
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestAccess::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestAccess::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestAccess::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (!engine.multi || curl_multi_add_handle(engine.multi, easy) != CURLM_OK) {
        failToStart();
        return;
    }
    engine.active[easy] = shared_from_this();
    // The loop may have been reset since the last request: put the hook in again.
    Loop::RemoveHook(engine.hook);
    engine.hook = Loop::AddHook(Loop::Phase::FrameStart, [] { WebRequest::Poll(); });
}

void WebRequest::Abort() {
    if (!handle) return;
    Engine& engine = TheEngine();
    auto keep = shared_from_this();
    engine.active.erase(static_cast<CURL*>(handle));
    WebRequestAccess::Release(*this);
    result = Result::ConnectionError;
    error = "Request aborted";
    completion = nullptr;
    processor = nullptr;
}

int WebRequest::ActiveCount() { return static_cast<int>(TheEngine().active.size()); }

bool WebRequest::CloseIdleConnections() {
    Engine& engine = TheEngine();
    if (!engine.active.empty()) return false;
    // The connection cache belongs to the multi handle: a fresh handle starts with none.
    curl_multi_cleanup(engine.multi);
    engine.multi = curl_multi_init();
    return true;
}

void WebRequest::Poll() {
    Engine& engine = TheEngine();
    if (engine.active.empty()) return;
    int running = 0;
    curl_multi_perform(engine.multi, &running);
    std::vector<std::shared_ptr<WebRequest>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(engine.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = engine.active.find(msg->easy_handle);
        if (it == engine.active.end()) continue;
        std::shared_ptr<WebRequest> r = it->second;
        engine.active.erase(it);
        WebRequestAccess::Finish(*r, msg->data.result);
        finished.push_back(std::move(r));
    }
    for (auto& r : finished) {
        Completion done = std::move(r->completion);
        r->completion = nullptr;
        if (done) done(*r);
    }
}

} // namespace Host
