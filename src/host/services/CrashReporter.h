#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Host {

// The crash reporter: user metadata (short key/value texts) attached to every later crash report.
// Setting a key again replaces its value. Main thread only, except the fatal-signal path.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void SetUserMetadata(std::string_view key, std::string_view value) = 0;
    virtual std::optional<std::string> GetUserMetadata(std::string_view key) const = 0;

    static std::shared_ptr<CrashReporter> Platform();
    static void SetPlatform(std::shared_ptr<CrashReporter> reporter);
};

// The local reporter keeps the metadata in fixed slots and, after every change, renders the report
// text into the spare one of two buffers and publishes it. Once InstallSignalHandlers ran, a fatal
// signal writes the published text into a new report file in the state folder with
// async-signal-safe calls only (open, write, close), then lets the signal take its course.
// Setting a value allocates nothing.
class LocalCrashReporter : public CrashReporter {
public:
    static constexpr std::size_t MaxKeys = 16;
    static constexpr std::size_t MaxKeyBytes = 32;
    static constexpr std::size_t MaxValueBytes = 4096;  // 1024 UTF-16 units take at most 3072
    static constexpr std::size_t ReportBytes = 96 * 1024;
    static constexpr const char* ReportPrefix = "crash-";

    LocalCrashReporter();
    ~LocalCrashReporter() override;

    // Keys past MaxKeys and the bytes past the limits are dropped.
    void SetUserMetadata(std::string_view key, std::string_view value) override;
    std::optional<std::string> GetUserMetadata(std::string_view key) const override;

    // The published report text (what a crash would write now).
    std::string_view Report() const;

    // Writes reports for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT of this reporter into folder
    // (created when missing). False when the folder cannot be used.
    bool InstallSignalHandlers(const std::string& folder);
    // Writes the published report as if a signal had arrived (used by the handler); returns the
    // file's descriptor result (negative when it could not be written).
    int WriteReport(int signal) const;

    // The default report folder: $XDG_STATE_HOME/quillora, else ~/.local/state/quillora.
    static std::string DefaultReportFolder();

private:
    struct Slot {
        std::size_t keyLength = 0, valueLength = 0;
        std::array<char, MaxKeyBytes> key{};
        std::array<char, MaxValueBytes> value{};
    };
    void Render();

    std::array<Slot, MaxKeys> slots{};
    std::size_t used = 0;
    std::array<std::array<char, ReportBytes>, 2> reports{};
    std::array<std::size_t, 2> reportLengths{};
    std::atomic<int> published{0};
    std::array<char, 4096> folderPath{};
};

// Keeps every value; throws on every call when told to.
class FakeCrashReporter : public CrashReporter {
public:
    bool throws = false;
    std::map<std::string, std::string, std::less<>> values;
    int calls = 0;

    void SetUserMetadata(std::string_view key, std::string_view value) override {
        ++calls;
        if (throws) throw std::runtime_error("crash reporter unavailable");
        values[std::string(key)] = std::string(value);
    }
    std::optional<std::string> GetUserMetadata(std::string_view key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

} // namespace Host
