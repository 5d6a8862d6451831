#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quillora::DevServer {

// A fault the next matching API calls answer with instead of (or besides) their normal reply.
struct Fault {
    std::string code;          // a command code the request carries; empty: any request
    int after = 0;             // matching calls that pass untouched before the fault starts
    int times = 1;             // calls it then applies to (0: every later one)
    int httpStatus = 0;        // 0: 200
    std::optional<int> xStatus; // the X-Status sent
    std::vector<std::pair<std::string, std::string>> headers; // extra headers (X-analytics "0", maintenance)
    std::optional<std::string> body;                        // a raw body in place of the reply
    double delaySeconds = 0;
    bool closeConnection = false;
    // The request is carried out and kept before the scripted answer goes out (a reply lost after
    // the server committed it).
    bool carryOut = false;
    // True when the request is still carried out (only headers or a delay were scripted, or carryOut).
    bool Passes() const { return carryOut || (!httpStatus && !xStatus && !body && !closeConnection); }
};

// A stateful content server for tests and the demo: loopback only, plain HTTP.
//   POST /token  the password grant (an unknown user name makes the account)
//   POST /api    a MessagePack array of commands, answered by code in array order
//   GET  /files/<hash>  a story file of the content folder by its MD5
// The content folder is what storykit built: "manifest.xml" names the drama's files and "files/"
// holds each of them (and the manifest) named by its MD5, served as they stand; the drama has one
// server episode per manifest episode. A folder without "files/" (a test's fixture) is served file
// by file under each one's MD5: its "manifest.xml", or without one a manifest the server writes
// itself listing every file as an asset of one episode, with "drama.bin" as the drama data.
// A call with an "X-Request-Id" header is carried out once per account: a repeat gets the stored
// answer.
class DevServer {
public:
    struct Settings {
        std::string database = ":memory:";
        std::string contentFolder; // a story built by storykit (or a fixture folder); empty: no files
        int port = 0;              // 0: a free one
        std::string clientId = "client";
        std::string clientSecret = "secret";
        int tokenLifetimeSeconds = 3600;
        int passwordIterations = 100000;
        std::int32_t dramaId = 1;
        std::string packageName = "com.quillora.sample";
    };

    explicit DevServer(Settings settings);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    std::string BaseUrl() const;
    int Port() const;

    void AddFault(Fault fault);
    void ClearFaults();
    // Ends every token now, as if their lifetime had run out.
    void ExpireTokens();
    // The devserver's clock (Unix seconds) moved forward, for timers.
    void AdvanceClock(std::int64_t seconds);
    std::int64_t ApiCalls() const;
    // Requests that carried a command of this code (after the token check).
    std::int64_t CallsOf(const std::string& code) const;

    // Reads for tests, by account name.
    struct Balances {
        std::int32_t point = 0, ticket = 0, ruby = 0;
    };
    std::optional<Balances> BalancesOf(const std::string& user);
    std::int64_t CountRows(const std::string& table, const std::string& user);
    // Drops a key from every language's text table (a table that lacks it).
    void RemoveText(const std::string& key);
    // Stops answering until Resume: every connection is refused (the server has gone away).
    void Suspend();
    void Resume();

    // Decodes an /api body with msgpack-cxx as the devserver does; throws on anything that is not
    // an array of command maps within the limits. Gives the command codes. (For the fuzz target.)
    static std::vector<std::string> DecodeCommandCodes(const std::string& body);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Quillora::DevServer
