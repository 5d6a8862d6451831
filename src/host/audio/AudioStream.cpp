/*
 * Provides seekable byte streams from two sources: a regular file read through a POSIX descriptor,
 * and bytes held in memory. A closed stream is marked by a descriptor of -1 or a cleared open
 * flag, after which Seek returns -1 and Read returns 0. File streams also keep a shared atomic
 * count of open descriptors, raised in Open and lowered in Close.
 */
#include "host/audio/AudioStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Host {

namespace {
std::atomic<int> openFiles{0};
} // namespace

std::shared_ptr<FileAudioStream> FileAudioStream::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // A directory can also be opened read-only, so the type is checked before the descriptor is
    // accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ++openFiles;
    return std::shared_ptr<FileAudioStream>(new FileAudioStream(fd));
}

FileAudioStream::~FileAudioStream() { Close(); }

void FileAudioStream::Close() {
    // Makes Close repeatable: the destructor calls it again, and a second ::close could hit a
    // descriptor number already reused elsewhere.
    if (descriptor < 0) return;
    ::close(descriptor);
    descriptor = -1;
    --openFiles;
}

int FileAudioStream::OpenCount() { return openFiles.load(); }

std::int64_t FileAudioStream::Length() {
    struct stat st;
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0) return -1;
    return st.st_size;
}

std::int64_t FileAudioStream::Seek(std::int64_t offset, int whence) {
    if (descriptor < 0) return -1;
    return ::lseek(descriptor, offset, whence);
}

std::int64_t FileAudioStream::Read(void* destination, std::int64_t count) {
    if (descriptor < 0 || count <= 0) return 0;
    std::int64_t total = 0;
    auto* out = static_cast<char*>(destination);
    // One read may return less than asked, so it repeats until the count is met, the file ends or
    // an error occurs; bytes already read are still reported.
    while (total < count) {
        ssize_t n = ::read(descriptor, out + total, static_cast<std::size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += n;
    }
    return total;
}

std::int64_t FileAudioStream::Tell() {
    if (descriptor < 0) return -1;
    return ::lseek(descriptor, 0, SEEK_CUR);
}

std::int64_t MemoryAudioStream::Seek(std::int64_t offset, int whence) {
    if (!open) return -1;
    std::int64_t base = whence == SEEK_CUR ? position : whence == SEEK_END ? static_cast<std::int64_t>(data.size()) : 0;
    // Offsets come from file headers the decoder reads, so they may be anything.
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    // A place past the end is accepted, as with lseek on a file; Read then returns 0.
    position = target;
    return position;
}

std::int64_t MemoryAudioStream::Read(void* destination, std::int64_t count) {
    if (!open || count <= 0 || position >= static_cast<std::int64_t>(data.size())) return 0;
    std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(data.size()) - position);
    std::memcpy(destination, data.data() + position, static_cast<std::size_t>(n));
    position += n;
    return n;
}

void MemoryAudioStream::Close() {
    open = false;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<std::uint8_t>().swap(data);
    position = 0;
}

} // namespace Host
