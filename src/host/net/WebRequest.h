#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// One web request (http, https or file URLs) run by libcurl without blocking the frame: transfers
// advance once per frame from a frame-start hook and completion callbacks run on the main thread.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    using Completion = std::function<void(WebRequest& request)>;
    // Runs on the main thread when the body has arrived, before the completion; false makes the
    // result a data-processing error.
    using Processor = std::function<bool(WebRequest& request)>;

    static std::shared_ptr<WebRequest> Create(std::string method, std::string url);
    static std::shared_ptr<WebRequest> Get(std::string url) { return Create("GET", std::move(url)); }
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body, std::string contentType);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Method() const { return method; }
    const std::string& Url() const { return url; }
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetBody(std::vector<std::uint8_t> bytes) { body = std::move(bytes); }
    // Whole-transfer time limit in seconds (0: none).
    void SetTimeout(int seconds) { timeoutSeconds = seconds; }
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
    // Response headers by lower-cased name (the last value of a repeated header).
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
    const std::map<std::string, std::string>& ResponseHeaders() const { return responseHeaders; }
    // 0 to 1; -1 while the total size is unknown.
    float DownloadProgress() const;
    std::uint64_t DownloadedBytes() const { return downloaded; }
    float UploadProgress() const;

    // Requests still running (tests).
    static int ActiveCount();
    // Advances every transfer and completes the finished ones; the frame hook calls it.
    static void Poll();
    // Finished requests leave their connection open for the next request to the same host. This
    // closes those idle connections when no transfer is running (a server that is shutting down
    // waits for its kept-alive connections); false, and nothing closed, while transfers run.
    static bool CloseIdleConnections();

private:
    friend struct WebRequestAccess;
    WebRequest(std::string m, std::string u) : method(std::move(m)), url(std::move(u)) {}

    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::vector<std::uint8_t> body;
    int timeoutSeconds = 0;
    Processor processor;
    Completion completion;
    bool sent = false;

    Result result = Result::InProgress;
    long responseCode = 0;
    std::string error;
    std::vector<std::uint8_t> data;
    std::map<std::string, std::string> responseHeaders;
    std::uint64_t downloaded = 0, downloadTotal = 0, uploaded = 0, uploadTotal = 0;
    void* handle = nullptr;    // CURL*
    void* headerList = nullptr; // curl_slist*
};

} // namespace Host
