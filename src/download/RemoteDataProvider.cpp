/*
 * Serves listed files by name, from the cache folder when possible and otherwise from the network.
 * The constructor builds three structures that must stay in step: the entry list, a parallel list
 * of cache paths, and an index from normalised name to the position in both. The load overloads
 * end in the one with the download flag, which looks the name up, tries the cache and only then
 * starts Download, whose completion stores the body and hands it over. Cached reads may use one
 * shared array, so a receiver must respect how long its buffer stays valid.
 */
#include "download/RemoteDataProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "download/LocalFileCipher.h"
#include "host/storage/Storage.h"

namespace Quillora::Player {
namespace {

namespace fs = std::filesystem;

// Admitting only hexadecimal digits, in either case, keeps separators and dots out of the file
// names built from the hash.
bool IsHexHash(const std::string& hash) {
    return hash.size() == 32 &&
           std::all_of(hash.begin(), hash.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);

// The cast to unsigned char is needed because tolower is undefined for negative char values. As an
// example, "Video\Intro.MP4" becomes "video/intro.mp4".
void Normalize(std::string& name) {
    for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Opens a regular file of at most 2 GiB; -1 for anything else.
int OpenCachedFile(const std::string& path, std::int64_t& size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // The test uses the open descriptor, not the path, so it concerns the very file that is read
    // afterwards. The size limit exists because the buffer keeps its length in 32 bits.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Reads until the buffer is full or the file ends, and closes the file. The buffer's length
// becomes the count actually read: a file that shrank while read must not hand out an earlier
// file's tail from the shared array.
bool ReadWhole(int fd, SharedReadBuffer& buffer) {
    std::size_t wanted = static_cast<std::size_t>(buffer.length), total = 0;
    bool ok = true;
    while (total < wanted) {
        ssize_t n = ::read(fd, buffer.data->data() + total, wanted - total);
        // A signal can interrupt the read before any byte arrives; the same read is then repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero means the file ended early, which still counts as success with a shorter
            // length; a negative result is a read error.
            ok = n == 0;
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.length = static_cast<std::int32_t>(total);
    return ok;
}

} // namespace

RemoteDataProvider::RemoteDataProvider(std::vector<Entry> list, bool downloadMissing_,
                                       std::optional<std::string> cacheDir_, std::optional<std::string> legacyRoot_)
    : downloadMissing(downloadMissing_), cacheDir(std::move(cacheDir_)), legacyRoot(std::move(legacyRoot_)) {
    // An empty folder name would put cache files in the working folder: no cache instead.
    if (cacheDir && (cacheDir->empty() || !Host::Storage::CreateDirectories(*cacheDir))) cacheDir.reset();
    entries.reserve(list.size());
    for (Entry& entry : list) {
        // The key must be built before the entry is moved into the list.
        std::string key = NormalizeName(entry.name);
        if (auto it = index.find(key); it != index.end()) {
            entries[it->second] = std::move(entry);
        } else {
            index.emplace(std::move(key), entries.size());
            entries.push_back(std::move(entry));
        }
    }
    // Filled only after the loop, because a replacing entry can bring another hash. Position i
    // here belongs to position i in the entry list, which is what lets one index lookup serve
    // both.
    cachePaths.reserve(entries.size());
    for (const Entry& entry : entries) cachePaths.push_back(CachePath(entry));
}

std::size_t RemoteDataProvider::IndexOf(const std::string& name) const {
    // One key buffer for every lookup (main thread only), so a lookup allocates nothing.
    static std::string key;
    key.assign(name);
    Normalize(key);
    auto it = index.find(key);
    return it == index.end() ? NoEntry : it->second;
}

// The pointer leads into the provider's own list, so it must not outlive the provider.
const RemoteDataProvider::Entry* RemoteDataProvider::Find(const std::string& name) const {
    std::size_t i = IndexOf(name);
    return i == NoEntry ? nullptr : &entries[i];
}

std::vector<const RemoteDataProvider::Entry*> RemoteDataProvider::Entries() const {
    std::vector<const Entry*> list;
    list.reserve(entries.size());
    for (const Entry& entry : entries) list.push_back(&entry);
    return list;
}

std::string RemoteDataProvider::NormalizeName(const std::string& name) {
    std::string key = name;
    Normalize(key);
    return key;
}

// ---- Loading ----

void RemoteDataProvider::LoadDataImplementation(const std::string& name, BytesCallback onLoaded) {
    LoadDataImplementation(name, downloadMissing,
                           [onLoaded = std::move(onLoaded)](ByteArray* buffer, std::int32_t length,
                                                            std::function<void()> release) {
                               if (!buffer) {
                                   onLoaded(std::nullopt);
                                   return;
                               }
                               // The clamp keeps the iterator arithmetic below inside the array
                               // whatever length was reported.
                               auto n = static_cast<std::ptrdiff_t>(
                                   std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(buffer->size())));
                               // A release function marks a buffer that is only lent. A length
                               // short of the array's size also forces a copy, so a 10-byte file
                               // read into the larger shared array arrives as exactly 10 bytes.
                               // Only a whole array without a release function is moved on.
                               if (release || static_cast<std::size_t>(n) != buffer->size()) {
                                   // The shared read array is reused once we return: hand out a copy.
                                   onLoaded(ByteArray(buffer->begin(), buffer->begin() + n));
                               } else {
                                   onLoaded(std::move(*buffer));
                               }
                           });
}

void RemoteDataProvider::LoadDataImplementation(const std::string& name, BufferedCallback onLoaded) {
    LoadDataImplementation(name, downloadMissing, std::move(onLoaded));
}

void RemoteDataProvider::LoadDataImplementation(const std::string& name, bool download, BufferedCallback onLoaded) {
    const std::size_t at = IndexOf(name);
    if (at == NoEntry) {
        onLoaded(nullptr, 0, {});
        return;
    }
    // This one flag governs both reading and storing, so the two agree on the form of the cache
    // file. An entry that asks for local enciphering but has no key is kept plain.
    const bool encipherLocally = entries[at].encryptLocal && !entries[at].encryptionKey.empty();
    const std::optional<std::string>& cachePath = cachePaths[at];
    if (std::optional<SharedReadBuffer> buffer; cachePath && ReadCachedFile(*cachePath, buffer)) {
        if (!encipherLocally) {
            // The buffer is given back when the receiver returns or throws, if it has not given
            // it back itself.
            onLoaded(buffer->data, buffer->length, buffer->Releaser());
            return;
        }
        std::optional<ByteArray> plain = LocalFileCipher::Decrypt(
            std::span<const std::uint8_t>(buffer->data->data(), static_cast<std::size_t>(buffer->length)),
            LocalFileCipher::InitVectorText(), entries[at].encryptionKey, LocalFileCipher::BlockSize::Bits256);
        // Decrypt has made its own copy, so the shared array is given back before the consumer
        // runs; a load started inside the callback can then claim it.
        buffer.reset();
        if (plain) {
            HandOver(onLoaded, *plain);  // the deciphered copy is the consumer's
            return;
        }
        // A copy that does not decipher counts as missing.
    }
    if (!download) {
        onLoaded(nullptr, 0, {});
        return;
    }
    const Entry& entry = entries[at];
    // The completion holds copies of the entry and the cache path and does not use the provider
    // itself, so it still works if the provider is gone by then. The expected MD5 is passed only
    // when there is a cache path, which implies a well-formed hash; otherwise the body is not
    // checked against the listed hash.
    Download(
        entry.url, downloadRetries, entry.encryptionKey,
        [entry, cachePath, encipherLocally, onLoaded = std::move(onLoaded)](std::optional<ByteArray> bytes) {
            // Storing comes before the handover, because the consumer may move the array away. The
            // result of storing is not looked at: a body that could not be enciphered or written
            // still reaches the consumer.
            if (bytes && cachePath) {
                if (encipherLocally) {
                    if (auto sealed = LocalFileCipher::Encrypt(*bytes, LocalFileCipher::InitVectorText(),
                                                               entry.encryptionKey,
                                                               LocalFileCipher::BlockSize::Bits256))
                        StoreCacheFile(*cachePath, &*sealed);
                } else {
                    StoreCacheFile(*cachePath, &*bytes);
                }
            }
            if (bytes) HandOver(onLoaded, *bytes);  // the downloaded array is the consumer's
            else onLoaded(nullptr, 0, {});
        },
        cachePath ? entry.hash : std::string());
}

// ---- Listing and local paths ----

bool RemoteDataProvider::ListImplementation(const std::string& subPath, ListCallback onReady) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    // The prefix is compared as plain text, not folder by folder. For the key "video/intro.mp4",
    // the subPath "video/" gives "intro.mp4", while "video" gives "/intro.mp4".
    const std::string prefix = NormalizeName(subPath);
    for (const Entry& entry : entries) {
        std::string key = NormalizeName(entry.name);
        if (prefix.empty()) names.push_back(std::move(key));
        else if (key.compare(0, prefix.size(), prefix) == 0) names.push_back(key.substr(prefix.size()));
    }
    onReady(std::move(names));
    return true;
}

bool RemoteDataProvider::TryGetLocalPathImplementation(const std::string& name, std::string& path) {
    path.clear();
    const Entry* entry = Find(name);
    // An unknown name also returns true; the empty path is the only sign of it.
    if (!entry) return true;
    if (auto cachePath = CachePath(*entry); cachePath && Host::Storage::IsFile(*cachePath)) {
        path = *cachePath;
    } else if (downloadMissing && entry->encryptionKey.empty()) {
        // Offered only for entries without a key, since a bare URL cannot carry the encryption
        // headers that Download sends.
        path = entry->url;
    }
    return true;
}

// ---- Cache files ----

std::string RemoteDataProvider::CacheFileName(const Entry& entry) {
    if (!IsHexHash(entry.hash)) return {};
    std::string_view name = entry.name;
    std::size_t slash = name.find_last_of("/\\");
    std::string_view fileName = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // Searching the last path part alone keeps a dot in a folder name from counting. The name is
    // used as listed and the comparison is case-sensitive: "clips/intro.mp4" gives the hash plus
    // ".mp4", but "clips/intro.MP4" gives the hash alone.
    std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && fileName.substr(dot) == Mp4Extension) return entry.hash + Mp4Extension;
    return entry.hash;
}

std::optional<std::string> RemoteDataProvider::CachePath(const Entry& entry) const {
    if (!cacheDir) return std::nullopt;
    std::string fileName = CacheFileName(entry);
    if (fileName.empty()) return std::nullopt;
    return (fs::path(*cacheDir) / fileName).string();
}

std::unique_ptr<SharedReadBuffer> RemoteDataProvider::ReadCachedFile(const std::string& path) {
    std::int64_t size = 0;
    int fd = OpenCachedFile(path, size);
    if (fd < 0) return nullptr;
    auto buffer = std::make_unique<SharedReadBuffer>(size);
    // After a read error the buffer is destroyed on return, which also gives back the shared array
    // if it held it.
    return ReadWhole(fd, *buffer) ? std::move(buffer) : nullptr;
}

bool RemoteDataProvider::ReadCachedFile(const std::string& path, std::optional<SharedReadBuffer>& buffer) {
    buffer.reset();
    std::int64_t size = 0;
    int fd = OpenCachedFile(path, size);
    if (fd < 0) return false;
    buffer.emplace(size);
    // Clearing the buffer ends its claim on the shared array, so a failed read does not leave the
    // array marked as in use.
    if (!ReadWhole(fd, *buffer)) buffer.reset();
    return buffer.has_value();
}

std::optional<std::string> RemoteDataProvider::CacheFolderForPackage(const std::string& package) {
    // The explicit length 3 makes the zero character part of the search set; without it the
    // literal would end after the backslash. A package such as "a/b" is refused, so the result
    // stays a direct child of the data folder.
    if (package.empty() || package == "." || package == ".." ||
        package.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return std::nullopt;
    return (fs::path(Host::Storage::PersistentDataPath()) / CacheRootFolder / package).string();
}

} // namespace Quillora::Player
