/*
 * Carries a web request from its setup to its completion callback, leaving the transfer to the
 * current WebTransport. Send checks the scheme, starts the transport and hooks Poll into the start
 * of each frame. The WebTransport helpers at the end store headers, data and progress in the
 * request; Finish then settles the result, and RunCompletion hands it to the caller. A request is
 * sent at most once.
 */
#include "host/net/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "host/core/Loop.h"
#include "host/net/WebTransport.h"

namespace Host {

namespace {

// The unsigned char parameter matters: tolower is undefined for negative values, which plain char
// can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Shared by all requests, since one Poll per frame serves the whole transport.
Loop::HookId pollHook = 0;

} // namespace

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(method), std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> bytes, std::string contentType) {
    auto r = Create("POST", std::move(url));
    r->body = std::move(bytes);
    if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
    return r;
}

WebRequest::~WebRequest() = default;

bool WebRequest::IsValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    // An HTTP token: letters, digits and a few marks; no separators, spaces or control bytes.
    static constexpr std::string_view Marks = "!#$%&'*+-.^_`|~";
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || Marks.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool WebRequest::IsValidHeaderValue(std::string_view value) {
    // Refusing control bytes keeps a line break in a value from starting a new header line. Tabs
    // are refused too; an empty value passes.
    return std::none_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Names match without regard to case, so setting "content-type" after "Content-Type" replaces the
// value and keeps the first spelling. An invalid name or value changes nothing and returns false.
bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (!IsValidHeaderName(name) || !IsValidHeaderValue(value)) return false;
    for (auto& header : requestHeaders)
        if (SameName(header.first, name)) {
            header.second = value;
            return true;
        }
    requestHeaders.emplace_back(name, value);
    return true;
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    // AddResponseHeader stores names in lower case, so the lookup has to do the same.
    auto it = responseHeaders.find(Lower(name));
    if (it == responseHeaders.end()) return std::nullopt;
    return it->second;
}

std::string WebRequest::SchemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view scheme = url.substr(0, colon);
    bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                 std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                     return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                 });
    return valid ? Lower(scheme) : std::string();
}

bool WebRequest::IsProtocolAllowed(std::string_view scheme) const {
    return std::any_of(allowedProtocols.begin(), allowedProtocols.end(),
                       [&](const std::string& allowed) { return SameName(allowed, scheme); });
}

float WebRequest::DownloadProgress() const {
    if (result != Result::InProgress) return 1.0f;
    // Without a known total the fraction cannot be told, and -1 says so.
    if (downloadTotal == 0) return -1.0f;
    return std::min(1.0f, static_cast<float>(downloaded) / static_cast<float>(downloadTotal));
}

float WebRequest::UploadProgress() const {
    // A finished request reports 1 whatever its outcome; a running one with no known total reports
    // 0.
    if (result != Result::InProgress || uploadTotal == 0) return result != Result::InProgress ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(uploaded) / static_cast<float>(uploadTotal));
}

void WebRequest::FailWithoutSending(std::string why) {
    result = Result::ConnectionError;
    error = std::move(why);
    auto self = shared_from_this();
    // The result is set at once, but the callback is posted to the loop, so it does not run inside
    // Send. The captured pointer keeps the request alive until then.
    Loop::Post([self] {
        Completion done = std::move(self->completion);
        self->completion = nullptr;
        self->processor = nullptr;
        if (done) done(*self);
    });
}

void WebRequest::Send(Completion onComplete) {
    if (sent) return;
    sent = true;
    completion = std::move(onComplete);
    std::string scheme = SchemeOf(url);
    if (scheme.empty() || !IsProtocolAllowed(scheme)) {
        FailWithoutSending("Protocol \"" + scheme + "\" not supported or disabled");
        return;
    }
    auto current = WebTransport::Current();
    transport = current;
    current->Start(shared_from_this());
    // The loop may have been reset since the last request: put the hook in again.
    Loop::RemoveHook(pollHook);
    pollHook = Loop::AddHook(Loop::Phase::FrameStart, [] { WebRequest::Poll(); });
}

// Acts only on a request in progress whose transport still exists. The completion is dropped, not
// called, so the caller must not wait for it.
void WebRequest::Abort() {
    auto running = transport.lock();
    if (result != Result::InProgress || !running) return;
    // Cancel may release the transport's reference, and the fields below are still written
    // afterwards.
    auto keep = shared_from_this();
    running->Cancel(*this);
    result = Result::ConnectionError;
    error = "Request aborted";
    completion = nullptr;
    processor = nullptr;
}

int WebRequest::ActiveCount() { return WebTransport::Current()->ActiveCount(); }

bool WebRequest::CloseIdleConnections() { return WebTransport::Current()->CloseIdleConnections(); }

void WebRequest::Poll() { WebTransport::Current()->Poll(); }

// ---- WebTransport ----

void WebTransport::ClearResponseHeaders(WebRequest& request) { request.responseHeaders.clear(); }

void WebTransport::AddResponseHeader(WebRequest& request, std::string_view name, std::string value) {
    // A repeated header overwrites the earlier value.
    request.responseHeaders[Lower(name)] = std::move(value);
}

void WebTransport::AppendData(WebRequest& request, const std::uint8_t* bytes, std::size_t count) {
    request.data.insert(request.data.end(), bytes, bytes + count);
    request.downloaded += count;
}

void WebTransport::SetProgress(WebRequest& request, std::uint64_t downloadTotal, std::uint64_t uploaded,
                               std::uint64_t uploadTotal) {
    request.downloadTotal = downloadTotal;
    request.uploaded = uploaded;
    request.uploadTotal = uploadTotal;
}

// Settles the outcome in order: a transport error wins, then an HTTP error status, otherwise
// success. With redirects not followed, a 302 ends as ProtocolError with "HTTP/302". The
// completion is left to RunCompletion.
void WebTransport::Finish(WebRequest& r, long status, std::string transportError) {
    r.responseCode = status;
    // The prefix covers https as well; for other schemes the status does not decide the result.
    bool http = WebRequest::SchemeOf(r.url).rfind("http", 0) == 0;
    if (!transportError.empty()) {
        r.result = WebRequest::Result::ConnectionError;
        r.error = std::move(transportError);
    } else if (http && (status >= 400 || (!r.followRedirects && status >= 300))) {
        r.result = WebRequest::Result::ProtocolError;
        r.error = "HTTP/" + std::to_string(status);
    } else {
        r.result = WebRequest::Result::Success;
    }
    WebRequest::Processor process = std::move(r.processor);
    r.processor = nullptr;
    // The processor sees only successful downloads and can still turn one into a failure by
    // returning false. An error text it has set itself is kept.
    if (r.result == WebRequest::Result::Success && process && !process(r)) {
        r.result = WebRequest::Result::DataProcessingError;
        if (r.error.empty()) r.error = "The downloaded data could not be processed";
    }
}

void WebTransport::RunCompletion(WebRequest& request) {
    // Moved out before the call, so it runs at most once and whatever it captured is released when
    // this returns.
    WebRequest::Completion done = std::move(request.completion);
    request.completion = nullptr;
    if (done) done(request);
}

// Releases both callbacks without calling them, along with anything they captured.
void WebTransport::Drop(WebRequest& request) {
    request.completion = nullptr;
    request.processor = nullptr;
}

} // namespace Host
