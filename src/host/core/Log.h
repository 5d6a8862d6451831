#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

enum class LogLevel { Error, Warning, Info, Debug };

// The process log. Lines go to stderr unless a sink or a capture is installed.
// Safe to call from any thread (decoder threads log too).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    // Developer detail: captured, but printed only when debug lines are enabled.
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Write(LogLevel level, std::string_view message);

    // Replaces the stderr output; an empty sink restores it.
    static void SetSink(Sink sink);
    // Info lines are dropped below this verbosity (the player's --quiet); errors and warnings always pass.
    static void SetInfoEnabled(bool enabled);
    // Debug lines are dropped unless enabled here or by QUILLORA_LOG_DEBUG=1 in the environment.
    static void SetDebugEnabled(bool enabled);
};

// Records every line logged while it is alive, on any thread; nested captures each see every line.
// Tests assert on what a piece of code logged.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view message);
    std::vector<Entry> entries;
};

} // namespace Host
