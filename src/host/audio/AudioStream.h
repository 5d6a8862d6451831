#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Host {

// A readable, seekable source of encoded audio that a clip decodes from while it plays.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Total length in bytes, negative when unknown or closed.
    virtual std::int64_t Length() = 0;
    // Moves the position (whence: SEEK_SET, SEEK_CUR, SEEK_END); the new position or -1.
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
    // Reads up to count bytes; the number read (0 at the end or after Close).
    virtual std::int64_t Read(void* destination, std::int64_t count) = 0;
    virtual std::int64_t Tell() = 0;
    // Releases what the stream holds; later calls do nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// A file opened for reading. Its descriptor is closed exactly once: by Close or by the destructor.
class FileAudioStream final : public AudioStream {
public:
    // Null when the file cannot be opened.
    static std::shared_ptr<FileAudioStream> Open(const std::string& path);
    ~FileAudioStream() override;
    FileAudioStream(const FileAudioStream&) = delete;
    FileAudioStream& operator=(const FileAudioStream&) = delete;

    std::int64_t Length() override;
    std::int64_t Seek(std::int64_t offset, int whence) override;
    std::int64_t Read(void* destination, std::int64_t count) override;
    std::int64_t Tell() override;
    void Close() override;
    bool IsOpen() const override { return descriptor >= 0; }

    // How many file descriptors the streams of this process hold open (tests check for leaks).
    static int OpenCount();

private:
    explicit FileAudioStream(int fd) : descriptor(fd) {}
    int descriptor = -1;
};

// Encoded audio held in memory.
class MemoryAudioStream final : public AudioStream {
public:
    explicit MemoryAudioStream(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) {}

    std::int64_t Length() override { return open ? static_cast<std::int64_t>(data.size()) : -1; }
    std::int64_t Seek(std::int64_t offset, int whence) override;
    std::int64_t Read(void* destination, std::int64_t count) override;
    std::int64_t Tell() override { return position; }
    void Close() override;
    bool IsOpen() const override { return open; }

private:
    std::vector<std::uint8_t> data;
    std::int64_t position = 0;
    bool open = true;
};

} // namespace Host
