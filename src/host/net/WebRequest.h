#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

class WebTransport;

// One web request (http, https or file URLs) that does not block the frame: the current
// WebTransport (libcurl unless a test installs the in-memory one) advances transfers once per frame
// from a frame-start hook, and completion callbacks run on the main thread.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    using Completion = std::function<void(WebRequest& request)>;
    // Runs on the main thread when the body has arrived, before the completion; false makes the
    // result a data-processing error.
    using Processor = std::function<bool(WebRequest& request)>;

    static constexpr int DefaultConnectTimeoutSeconds = 30;

    static std::shared_ptr<WebRequest> Create(std::string method, std::string url);
    static std::shared_ptr<WebRequest> Get(std::string url) { return Create("GET", std::move(url)); }
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body, std::string contentType);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Method() const { return method; }
    const std::string& Url() const { return url; }
    // Sets (or replaces, names matched without regard to case) one request header; an empty value
    // is sent as an empty header. A name that is not an HTTP token, or a value holding CR, LF, NUL
    // or another control byte, is refused: false, and nothing is set, so no outside text can add
    // headers of its own.
    bool SetRequestHeader(const std::string& name, const std::string& value);
    static bool IsValidHeaderName(std::string_view name);
    static bool IsValidHeaderValue(std::string_view value);
    const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const { return requestHeaders; }
    void SetBody(std::vector<std::uint8_t> bytes) { body = std::move(bytes); }
    const std::vector<std::uint8_t>& Body() const { return body; }

    // Whole-transfer time limit in seconds (0: none).
    void SetTimeout(int seconds) { timeoutSeconds = seconds; }
    // Time limit for setting up the connection (0: the transport's own limit).
    void SetConnectTimeout(int seconds) { connectTimeoutSeconds = seconds; }
    // The transfer fails when no byte arrives for this many seconds (0: never); a slow sender that
    // keeps sending is never cut.
    void SetStallTimeout(int seconds) { stallTimeoutSeconds = seconds; }
    int Timeout() const { return timeoutSeconds; }
    int ConnectTimeout() const { return connectTimeoutSeconds; }
    int StallTimeout() const { return stallTimeoutSeconds; }
    // URL schemes the request and its redirects may use, lower case ("http", "https", "file").
    // By default http, https and file; redirects never lead to a file URL. A URL of another scheme
    // fails as a connection error without being sent.
    void SetAllowedProtocols(std::vector<std::string> schemes) { allowedProtocols = std::move(schemes); }
    const std::vector<std::string>& AllowedProtocols() const { return allowedProtocols; }
    bool IsProtocolAllowed(std::string_view scheme) const;
    // Whether redirects are followed (the default). A request whose headers carry a secret turns
    // this off, since headers go along to whatever host a redirect names; a redirect it is then
    // answered with counts as a protocol error rather than as the body.
    void SetFollowRedirects(bool follow) { followRedirects = follow; }
    bool FollowRedirects() const { return followRedirects; }
    // The lower-cased scheme of a URL ("" when it has none).
    static std::string SchemeOf(std::string_view url);

    void SetProcessor(Processor p) { processor = std::move(p); }

    // Starts the transfer; onComplete runs once, on a later frame. A request is sent once.
    void Send(Completion onComplete);
    // Stops the transfer; its completion does not run.
    void Abort();

    bool IsDone() const { return result != Result::InProgress; }
    Result GetResult() const { return result; }
    long ResponseCode() const { return responseCode; }
    const std::string& Error() const { return error; }
    const std::vector<std::uint8_t>& Data() const { return data; }
    std::vector<std::uint8_t> TakeData() { return std::move(data); }
    std::string Text() const { return std::string(data.begin(), data.end()); }
    // Response headers, found without regard to case (the last value of a repeated header).
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
    // Keyed by lower-cased name.
    const std::map<std::string, std::string>& ResponseHeaders() const { return responseHeaders; }
    // 0 to 1; -1 while the total size is unknown.
    float DownloadProgress() const;
    std::uint64_t DownloadedBytes() const { return downloaded; }
    float UploadProgress() const;

    // Requests still running on the current transport (tests).
    static int ActiveCount();
    // Advances every transfer and completes the finished ones; the frame hook calls it.
    static void Poll();
    // Finished requests leave their connection open for the next request to the same host. This
    // closes those idle connections when no transfer is running (a server that is shutting down
    // waits for its kept-alive connections); false, and nothing closed, while transfers run.
    static bool CloseIdleConnections();

private:
    friend class WebTransport;
    WebRequest(std::string m, std::string u) : method(std::move(m)), url(std::move(u)) {}
    void FailWithoutSending(std::string why);

    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::vector<std::uint8_t> body;
    int timeoutSeconds = 0;
    int connectTimeoutSeconds = DefaultConnectTimeoutSeconds;
    int stallTimeoutSeconds = 0;
    std::vector<std::string> allowedProtocols{"http", "https", "file"};
    bool followRedirects = true;
    Processor processor;
    Completion completion;
    bool sent = false;
    std::weak_ptr<WebTransport> transport; // the one that runs this request

    Result result = Result::InProgress;
    long responseCode = 0;
    std::string error;
    std::vector<std::uint8_t> data;
    std::map<std::string, std::string> responseHeaders;
    std::uint64_t downloaded = 0, downloadTotal = 0, uploaded = 0, uploadTotal = 0;
};

} // namespace Host
