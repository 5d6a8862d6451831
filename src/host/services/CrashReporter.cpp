/*
 * Keeps crash metadata as finished text, so that a fatal signal has only to write bytes out. Each
 * accepted change fills a slot, renders the whole report into the unpublished buffer and then
 * switches an atomic index to it. The signal handler reaches the reporter through a global
 * pointer, which stays null until InstallSignalHandlers has prepared the folder.
 */
#include "host/services/CrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/services/NativePlugin.h"
#include "host/services/PlatformSlot.h"
#include "host/storage/Storage.h"

namespace Host {
namespace {

// Null means a fatal signal writes no report. The reporter that installed handlers last owns this
// pointer.
std::atomic<const LocalCrashReporter*> signalReporter{nullptr};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Appends text to a fixed buffer; false once it is full.
struct FixedWriter {
    char* out;
    std::size_t capacity, length = 0;
    void Put(std::string_view text) {
        // Length never exceeds capacity, so the subtraction cannot wrap. With capacity 10 and
        // length 8, a text of 5 bytes is cut to 2.
        std::size_t n = text.size() < capacity - length ? text.size() : capacity - length;
        if (n) std::memcpy(out + length, text.data(), n);
        length += n;
    }
    void PutNumber(long value) {
        char digits[24];
        std::size_t n = 0;
        bool negative = value < 0;
        // Negating as unsigned keeps the smallest long well defined. Digits come out lowest first,
        // so 120 is stored as 0, 2, 1 and written backwards.
        unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative) digits[n++] = '-';
        while (n) Put(std::string_view(&digits[--n], 1));
    }
};

// Only async-signal-safe calls: the published buffer is never written while it is published.
void OnFatalSignal(int signal) {
    if (const LocalCrashReporter* reporter = signalReporter.load()) reporter->WriteReport(signal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

std::shared_ptr<CrashReporter> CrashReporter::Platform() {
    return PlatformSlot<CrashReporter, LocalCrashReporter>::Get();
}
void CrashReporter::SetPlatform(std::shared_ptr<CrashReporter> reporter) {
    PlatformSlot<CrashReporter, LocalCrashReporter>::Set(std::move(reporter));
}

LocalCrashReporter::LocalCrashReporter() { Render(); }

LocalCrashReporter::~LocalCrashReporter() {
    const LocalCrashReporter* self = this;
    // Clears the pointer only while it still names this object, so a reporter that installed
    // itself later stays active.
    signalReporter.compare_exchange_strong(self, nullptr);
}

void LocalCrashReporter::SetUserMetadata(std::string_view key, std::string_view value) {
    // Cutting before the lookup makes keys that share their first 32 bytes use one slot.
    if (key.size() > MaxKeyBytes) key = key.substr(0, MaxKeyBytes);
    if (value.size() > MaxValueBytes) value = value.substr(0, MaxValueBytes);
    Slot* slot = nullptr;
    for (std::size_t i = 0; i < used; ++i)
        if (std::string_view(slots[i].key.data(), slots[i].keyLength) == key) slot = &slots[i];
    if (!slot) {
        // A full table refuses new keys only; existing ones can still change.
        if (used == MaxKeys) return;
        slot = &slots[used++];
        if (!key.empty()) std::memcpy(slot->key.data(), key.data(), key.size());
        slot->keyLength = key.size();
    }
    if (!value.empty()) std::memcpy(slot->value.data(), value.data(), value.size());
    slot->valueLength = value.size();
    Render();
}

std::optional<std::string> LocalCrashReporter::GetUserMetadata(std::string_view key) const {
    for (std::size_t i = 0; i < used; ++i)
        if (std::string_view(slots[i].key.data(), slots[i].keyLength) == key)
            return std::string(slots[i].value.data(), slots[i].valueLength);
    return std::nullopt;
}

void LocalCrashReporter::Render() {
    // Index 0 gives 1 and 1 gives 0. A signal arriving during rendering still reads the previous
    // complete report.
    int spare = 1 - published.load();
    FixedWriter w{reports[spare].data(), ReportBytes};
    w.Put("build: ");
    w.Put(BuildInfo::BuildId());
    w.Put("\n");
    for (std::size_t i = 0; i < used; ++i) {
        w.Put(std::string_view(slots[i].key.data(), slots[i].keyLength));
        w.Put(": ");
        // One line a value: line breaks inside a value would read as further keys.
        std::size_t start = w.length;
        w.Put(std::string_view(slots[i].value.data(), slots[i].valueLength));
        for (std::size_t k = start; k < w.length; ++k)
            if (w.out[k] == '\n' || w.out[k] == '\r') w.out[k] = ' ';
        w.Put("\n");
    }
    // The length must be stored before the index is switched, or a reader could pair the new text
    // with an old length.
    reportLengths[spare] = w.length;
    published.store(spare);
}

std::string_view LocalCrashReporter::Report() const {
    int current = published.load();
    return {reports[current].data(), reportLengths[current]};
}

bool LocalCrashReporter::InstallSignalHandlers(const std::string& folder) {
    // The 64 spare bytes leave room for the slash, prefix, process id, extension and terminator
    // that WriteReport adds.
    if (folder.empty() || folder.size() + 64 > folderPath.size()) return false;
    if (!Storage::CreateDirectories(folder, 0700)) return false;
    std::memcpy(folderPath.data(), folder.data(), folder.size());
    folderPath[folder.size()] = '\0';
    // Comes after the folder path is complete and before the handlers exist, so a handler never
    // sees a half-written path.
    signalReporter.store(this);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // The default action returns on entry, so a second fault of the same kind ends the process;
    // the signal stays unblocked, so raising it again acts at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : FatalSignals) ::sigaction(s, &action, nullptr);
    return true;
}

int LocalCrashReporter::WriteReport(int signal) const {
    char path[4096 + 64];
    FixedWriter p{path, sizeof path - 1};
    p.Put(std::string_view(folderPath.data()));
    p.Put("/");
    p.Put(ReportPrefix);
    p.PutNumber(static_cast<long>(::getpid()));
    p.Put(".txt");
    path[p.length] = '\0';
    // The name depends on the process id alone, so a later report from the same process replaces
    // the earlier one.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fd;
    char head[64];
    FixedWriter h{head, sizeof head};
    h.Put("signal: ");
    h.PutNumber(signal);
    h.Put("\n");
    std::string_view report = Report();
    ssize_t ok = ::write(fd, report.data(), report.size());
    // The signal line goes last, and only if writing the report did not fail.
    if (ok >= 0) ok = ::write(fd, head, h.length);
    ::close(fd);
    return ok < 0 ? -1 : 0;
}

// An empty variable counts as unset. With neither set the result is empty, which
// InstallSignalHandlers refuses.
std::string LocalCrashReporter::DefaultReportFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::string(state) + "/quillora";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/quillora";
    return {};
}

} // namespace Host
