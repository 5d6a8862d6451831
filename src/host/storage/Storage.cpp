/*
 * Finds the data and cache folders from the environment and reads, lists, replaces, moves and
 * deletes files through POSIX and std::filesystem calls. ReplaceFile writes a temporary file
 * beside the target, syncs it and renames it over the target, so readers see the old content or
 * the new, not a mixture. Before that it sweeps leftovers whose names TemporaryOwner recognises,
 * so the name format must change in both places together. The two path slots are shared without a
 * lock, while the temporary counter is atomic and the sweep record is guarded by a mutex.
 */
#include "host/storage/Storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <set>

#include "host/core/Log.h"

namespace fs = std::filesystem;

namespace Host {
namespace {

struct Paths {
    std::optional<std::string> data, cache;
};

Paths& P() {
    static Paths paths;
    return paths;
}

// The override is taken as it is, while the other sources get the application's folder name
// appended. An empty variable counts as unset. With only HOME=/home/u set and the fallback .cache,
// the result lies in /home/u/.cache.
std::string FromEnvironment(const char* override, const char* xdg, const char* fallback) {
    if (const char* v = std::getenv(override); v && *v) return v;
    if (const char* v = std::getenv(xdg); v && *v) return (fs::path(v) / "quillora").string();
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    return (base / fallback / "quillora").string();
}

const std::string& Ensure(std::optional<std::string>& slot, const char* override, const char* xdg,
                          const char* fallback, unsigned mode) {
    // The slot stays set even when creating the folder fails, so the environment is read and the
    // warning logged once until ResetPaths.
    if (!slot) {
        slot = FromEnvironment(override, xdg, fallback);
        if (!Storage::CreateDirectories(*slot, mode)) Log::Warning("Cannot create the folder " + *slot);
    }
    return *slot;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. On failure
// errno is still that of the write, which ReplaceFile reports.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// ReplaceFile's temporary files are named <target>.tmp<pid>-<n>. Gives the pid of such a name.
std::optional<long> TemporaryOwner(const std::string& name) {
    // The last ".tmp" counts, since the target's own name may contain one: "a.tmp1-2.tmp77-0"
    // gives 77.
    std::size_t at = name.rfind(".tmp");
    if (at == std::string::npos) return std::nullopt;
    std::size_t dash = name.find('-', at + 4);
    auto digits = [&](std::size_t from, std::size_t to) {
        if (from >= to) return false;
        for (std::size_t i = from; i < to; ++i) {
            if (name[i] < '0' || name[i] > '9') return false;
        }
        return true;
    };
    // At most nine digits are accepted, so stol below cannot overflow even a 32-bit long. Both
    // numbers must be present: ".tmp-3" is not a match.
    if (dash == std::string::npos || dash - at - 4 > 9 || !digits(at + 4, dash) ||
        !digits(dash + 1, name.size()))
        return std::nullopt;
    return std::stol(name.substr(at + 4, dash - at - 4));
}

// Removes the temporary files that writers killed mid-write left in a folder: those of processes
// that no longer run. Done once per folder and process, before this process writes there, so no
// write of its own is in flight in that folder (the lock keeps other threads out meanwhile).
void RemoveStaleTemporaries(const fs::path& folder) {
    static std::mutex lock;
    static std::set<fs::path> swept;
    std::error_code ec;
    // The canonical path makes different spellings of one folder share one entry in the swept set.
    fs::path real = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return;
    std::lock_guard guard(lock);
    if (swept.count(real)) return;
    swept.insert(real);
    for (fs::directory_iterator it(real, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::optional<long> owner = TemporaryOwner(name);
        if (!owner) continue;
        // Kept apart from ec, which the loop condition tests, so one unreadable entry does not end
        // the sweep.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // Signal 0 only tests whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, counts as running. A file with this process's own pid must come
        // from an earlier process that had the same number, so it goes too.
        bool running = *owner != ::getpid() && (::kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH);
        if (!running) ::unlink(it->path().c_str());
    }
}

} // namespace

const std::string& Storage::PersistentDataPath() {
    // The data folder holds the preference file and the device identifiers: owner only.
    return Ensure(P().data, DataDirVariable, "XDG_DATA_HOME", ".local/share", Private.folder);
}

const std::string& Storage::TemporaryCachePath() {
    return Ensure(P().cache, CacheDirVariable, "XDG_CACHE_HOME", ".cache", Modes{}.folder);
}

// References returned earlier by the two path methods point into these slots and must not be used
// after this.
void Storage::ResetPaths() { P() = {}; }

// Gives -1 on failure. An empty path means the data folder, which is created if needed. With
// 262144 available blocks of 4096 bytes the result is 1024.
double Storage::FreeSpaceMB(const std::string& path) {
    const std::string& where = path.empty() ? PersistentDataPath() : path;
    struct statvfs info {};
    if (::statvfs(where.c_str(), &info) != 0) return -1;
    return static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize) / (1024.0 * 1024.0);
}

// An empty file gives an empty vector; nullopt means that it could not be read.
std::optional<std::vector<std::uint8_t>> Storage::ReadFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Only a regular file has content to read: a folder reports a nonsense size, a pipe never ends.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    auto readSome = [fd](std::uint8_t* into, std::size_t count) {
        for (;;) {
            ssize_t n = ::read(fd, into, count);
            if (n >= 0 || errno != EINTR) return n;
        }
    };
    try {
        // Sized once from the file; only bytes that arrive beyond that (the file grew since
        // fstat) grow it, so reading a file never holds it twice.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = readSome(bytes.data() + got, bytes.size() - got);
            if (n < 0) return std::nullopt;
            // The file shrank since fstat: if 10 bytes were expected and 6 came, the resize below
            // cuts the vector to 6.
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        // This also reads files that report size 0 yet have content, as those under /proc do.
        if (got == static_cast<std::size_t>(info.st_size)) {
            std::uint8_t more[4096];
            for (;;) {
                ssize_t n = readSome(more, sizeof more);
                if (n < 0) return std::nullopt;
                if (n == 0) break;
                bytes.insert(bytes.end(), more, more + n);
            }
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        Log::Error("Not enough memory to read " + path);
        return std::nullopt;
    }
}

// Recurses up to the nearest existing folder, then creates downwards: with only /a present, /a/b/c
// makes /a/b first. The mode applies, less the umask, to new folders only; existing ones keep
// theirs.
bool Storage::CreateDirectories(const std::string& path, unsigned mode) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::path folder(path);
    // Parents first; a folder made meanwhile by someone else counts as made.
    if (fs::path parent = folder.parent_path(); !parent.empty() && parent != folder) {
        if (!CreateDirectories(parent.string(), mode)) return false;
    }
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    // A trailing slash ends here as well: for "a/b/" the recursion has just made a/b, so mkdir
    // reports EEXIST.
    return errno == EEXIST && fs::is_directory(path, ec);
}

// Only takes permission bits away: with mode 0600, a file at 0644 becomes 0600 and one at 0400
// stays. Links are refused, as chmod would change what they point to.
bool Storage::RestrictMode(const std::string& path, unsigned mode) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
    auto bits = static_cast<unsigned>(info.st_mode & 07777);
    if ((bits & ~mode) == 0) return true;
    return ::chmod(path.c_str(), static_cast<mode_t>(bits & mode)) == 0;
}

bool Storage::ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Modes modes) {
    static std::atomic<unsigned> counter{0};
    fs::path target(path);
    fs::path folder = target.parent_path();
    if (!folder.empty() && !CreateDirectories(folder.string(), modes.folder)) {
        Log::Error("Cannot create the folder for " + path);
        return false;
    }
    // Must run before this call creates its temporary file, because the sweep treats files with
    // this process's pid as leftovers.
    RemoveStaleTemporaries(folder);
    // It sits in the target's folder because rename does not work across file systems. The pid
    // separates processes and the counter separates concurrent calls within one.
    std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // A leftover of a killed process may carry the name; it goes, so the new file gets its mode.
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(modes.file));
    if (fd < 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // Synced before the rename, so that after a crash the target's name does not lead to content
    // that never reached the disk.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close stands first in the condition so that it runs even after a failed write; the other way
    // round the descriptor would leak.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Error("Cannot write " + path + ": " + std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Storage::IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

namespace {
// Lists the files below a folder, following folder links but entering each real folder once, so
// a link back up the tree cannot make the walk loop or explode.
bool Walk(const fs::path& folder, std::vector<std::string>& out, std::set<fs::path>& visited) {
    std::error_code ec;
    fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    // A folder already visited is a success, as its files are in the list.
    if (!visited.insert(real).second) return true;
    std::vector<fs::path> folders;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        std::error_code typeError;
        // An entry that does not resolve to a folder, such as a dangling link, is listed as a
        // file.
        if (it->is_directory(typeError)) {
            folders.push_back(it->path());
        } else {
            out.push_back(it->path().string());
        }
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // is caught here.
    if (ec) return false;
    for (const auto& sub : folders) {
        if (!Walk(sub, out, visited)) return false;
    }
    return true;
}
} // namespace

// All or nothing: one subfolder that cannot be read gives nullopt rather than a partial list. The
// order is whatever the file system yields.
std::optional<std::vector<std::string>> Storage::ListFilesRecursive(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    std::vector<std::string> out;
    std::set<fs::path> visited;
    if (!Walk(folder, out, visited)) return std::nullopt;
    return out;
}

// Both paths must exist, since canonical fails otherwise. Links are resolved first, and whole
// components are compared rather than characters, so /data/ab is not inside /data/a. A folder
// counts as inside itself.
bool Storage::IsInside(const std::string& folder, const std::string& path) {
    std::error_code ec;
    fs::path base = fs::canonical(folder, ec);
    if (ec) return false;
    fs::path target = fs::canonical(path, ec);
    if (ec) return false;
    auto t = target.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t) return false;
    }
    return true;
}

// An existing target file is replaced; a move to another file system fails.
bool Storage::MoveFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A file that was already missing counts as deleted. symlink_status looks at the name itself, so a
// dangling link still there is noticed.
bool Storage::DeleteFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec && !fs::exists(fs::symlink_status(path, ec));
}

bool Storage::ReplaceFile(const std::string& path, std::string_view text, Modes modes) {
    return ReplaceFile(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                       modes);
}

// Judges the text alone, without looking at the disk. Only a whole ".." part is refused, so "..a"
// passes and "a/.." does not.
bool Storage::IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace Host
