/*
 * Sends each log line to the live captures first and then to the sink or stderr. One mutex guards
 * the settings, the list of captures and the entries inside them, so a capture can be read while
 * other threads log. A capture adds itself to the list when built and leaves it when destroyed.
 */
#include "host/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Host {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

struct LogState {
    Log::Sink sink;
    bool infoEnabled = true;
    // The environment is read once, when the state is first used; only the exact value 1 turns
    // debug lines on. SetDebugEnabled overrides it afterwards.
    bool debugEnabled = [] {
        const char* env = std::getenv("QUILLORA_LOG_DEBUG");
        return env && std::strcmp(env, "1") == 0;
    }();
    // Not owned; each pointer is valid because the capture's destructor removes it.
    std::vector<LogCapture*> captures;
};

// Call this with LogMutex held, as the callers here do.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
    }
    return "?";
}

} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    LogState& state = State();
    // Runs before the level filters, so captures also get info and debug lines that are not
    // printed.
    for (LogCapture* capture : state.captures) capture->Add(level, message);
    if (level == LogLevel::Info && !state.infoEnabled) return;
    if (level == LogLevel::Debug && !state.debugEnabled) return;
    if (state.sink) {
        // The sink runs with the mutex held and the mutex is not recursive, so a sink must not log
        // or use a LogCapture itself.
        state.sink(level, message);
        return;
    }
    if (!state.captures.empty()) return; // captured lines stay out of the test output
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    State().sink = std::move(sink);
}

void Log::SetInfoEnabled(bool enabled) {
    std::lock_guard lock(LogMutex());
    State().infoEnabled = enabled;
}

void Log::SetDebugEnabled(bool enabled) {
    std::lock_guard lock(LogMutex());
    State().debugEnabled = enabled;
}

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    // Runs before entries is destroyed, so no thread can still be adding a line to it.
    std::lock_guard lock(LogMutex());
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Takes no lock because Write already holds it.
void LogCapture::Add(LogLevel level, std::string_view message) { entries.push_back({level, std::string(message)}); }

// Returns a copy, since other threads may add lines as soon as the lock is released.
std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(LogMutex());
    return entries;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        // An empty fragment matches every message, so the call then asks whether a line of this
        // level exists.
        return e.level == level && e.message.find(fragment) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.message.find(fragment) != std::string::npos; });
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(LogMutex());
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(LogMutex());
    entries.clear();
}

} // namespace Host
