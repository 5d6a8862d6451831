#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "download/LimitedRequest.h"
#include "download/SharedReadBuffer.h"
#include "host/core/Component.h"
#include "resources/ResourceProvider.h"

namespace Quillora::Player {

// The provider of a drama's listed remote files. A file already in the cache folder is read from
// disk; one that is not is fetched from its URL, handed to the caller and stored in the cache under
// its MD5 hash. Also: bulk download of a chapter's files with progress and a free-space test, reuse
// of an older cache folder, and removal of cache files no entry names.
//
// Cache files are named by the entry's hash, which comes from the server: only a hash of exactly 32
// hexadecimal digits gives a cache path, and a body is stored only when its MD5 is that hash.
class RemoteDataProvider : public ResourceProvider, public std::enable_shared_from_this<RemoteDataProvider> {
public:
    // One listed remote file.
    struct Entry {
        std::string name;          // resource name as listed (any case, "/" or "\" separators)
        std::string hash;          // hexadecimal MD5 of the content; the cache file's name
        std::string url;           // where it is downloaded from
        std::string encryptionKey; // key of the server-side encryption, or empty
        bool encryptLocal = false; // keep the cached copy enciphered with LocalFileCipher
        int size = 0;              // listed size in kilobytes
    };

    // (kilobytes done, kilobytes in total, out of space, last call of the run).
    using DownloadProgress = std::function<void(int size, int total, bool isOutOfSpace, bool finished)>;
    using DownloadCallback = std::function<void(std::optional<ByteArray> bytes)>;
    // Free megabytes of the file system holding the folder; negative when unknown.
    using FreeSpaceProbe = std::function<int(const std::string& folder)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    static constexpr int maxParallelRequests = 4;
    static constexpr int downloadRetries = 4;
    static constexpr const char* RunnerObjectName = "WebResProvider";
    static constexpr const char* CustomHashHeader = "x-amz-meta-customhash";
    static constexpr const char* AlgorithmHeader = "x-amz-server-side-encryption-customer-algorithm";
    static constexpr const char* KeyHeader = "x-amz-server-side-encryption-customer-key";
    static constexpr const char* KeyMd5Header = "x-amz-server-side-encryption-customer-key-MD5";
    static constexpr const char* AlgorithmValue = "AES256";
    static constexpr const char* Mp4Extension = ".mp4";
    static constexpr const char* CacheRootFolder = "data";

    // Creates the cache folder (with its parents) when one is given; a folder that cannot be made
    // leaves the provider without a disk cache. Entries are keyed by NormalizeName; a later entry
    // with the same key replaces the earlier one in its place.
    RemoteDataProvider(std::vector<Entry> entries, bool downloadMissing, std::optional<std::string> cacheDir,
                       std::optional<std::string> legacyRoot);

    bool DownloadMissing() const { return downloadMissing; }
    const std::optional<std::string>& CacheDir() const { return cacheDir; }
    const std::optional<std::string>& LegacyRoot() const { return legacyRoot; }
    // The entry under a name (through NormalizeName), or null.
    const Entry* Find(const std::string& name) const;
    // Every entry, in the order of first insertion of its key.
    std::vector<const Entry*> Entries() const;

    // "\" becomes "/" and the name is lower-cased.
    static std::string NormalizeName(const std::string& name);

    // The bytes form hands over an array holding exactly the file; the buffered form may hand
    // the shared read array, longer than the file, valid until release or the callback returns.
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override;
    void LoadDataImplementation(const std::string& name, BufferedCallback onLoaded) override;
    // The keys under subPath with subPath cut off (all keys for an empty subPath), in first-
    // insertion order; answers at once and returns true.
    bool ListImplementation(const std::string& subPath, ListCallback onReady) override;
    // The cache file when it exists, else the URL when missing files are downloaded and the entry
    // has no key, else empty. Always true.
    bool TryGetLocalPathImplementation(const std::string& name, std::string& path) override;
    // The one load path: cache first, then (when downloadMissing) the network.
    void LoadDataImplementation(const std::string& name, bool downloadMissing, BufferedCallback onLoaded);

    // The hash, with ".mp4" kept when the name's extension is exactly ".mp4"; empty when the hash
    // is not 32 hexadecimal digits.
    static std::string CacheFileName(const Entry& entry);
    // The cache folder joined with CacheFileName; none without a cache folder or a valid hash.
    std::optional<std::string> CachePath(const Entry& entry) const;
    // Reads a cached file; none when it is missing, unreadable or over 2 GiB. The buffer's length
    // is the number of bytes actually read.
    static std::unique_ptr<SharedReadBuffer> ReadCachedFile(const std::string& path);
    // The same into a buffer of the caller's (so a cached load allocates nothing); false for none.
    static bool ReadCachedFile(const std::string& path, std::optional<SharedReadBuffer>& buffer);

    // The cache folder of a drama package: the persistent data folder, "data", the package. None
    // unless the package is one plain name (no separators, not "." or "..").
    static std::optional<std::string> CacheFolderForPackage(const std::string& package);

    // ---- Network side ----

    // Fetches one file; onLoaded gets the body, or none once retryCount retries have failed too.
    // An attempt fails on a request error, on an "x-amz-meta-customhash" header that differs from
    // the body's MD5, and, when expectedMd5 is given, on a body whose MD5 is another (any case).
    // Only http and https are fetched, and a key only over https (or plain http to loopback).
    static void Download(const std::string& url, int retryCount, const std::string& encryptionKey,
                         DownloadCallback onLoaded, const std::string& expectedMd5 = {});
    // The three server-side encryption headers for a key, in order; none for an empty key.
    static Headers EncryptionHeaders(const std::string& encryptionKey);

    // The component that runs downloads, on its own "WebResProvider" scene object.
    class RequestRunner : public Host::Component {
    public:
        using Loaded = std::function<void(ByteArray body, const std::map<std::string, std::string>& headers)>;
        using Failed = std::function<void(const std::string& error)>;
        // One GET, no retry; sent before the call returns unless the limit holds it back.
        void Request(const std::string& url, const Headers* headers, Loaded onLoaded, Failed onFail);
        int ActiveRequests() const { return slots->activeRequests; }
        int MaxParallelRequests() const { return slots->maxParallelRequests; }
        void SetMaxParallelRequests(int value) { slots->maxParallelRequests = value; }

    private:
        std::shared_ptr<RequestSlots> slots = std::make_shared<RequestSlots>();
    };
    // The shared runner, made anew when there is none or its object was destroyed; its limit is
    // set to maxParallelRequests each time.
    static RequestRunner* GetRequestRunner();

    // Replaces the file at path with the bytes (a temporary file, flushed, renamed over it). A
    // failure is ignored by callers: false, the old file untouched.
    static bool StoreCacheFile(const std::string& path, const ByteArray* bytes);
    static std::string Md5Hex(std::span<const std::uint8_t> bytes);
    static std::array<std::uint8_t, 16> GetHash(const std::string& inputString);

    // ---- Chapter download and cache upkeep ----

    // Fetches the listed files of names that are not cached, one after the other, reporting
    // progress; refuses to start when free space is short.
    void Download(const std::optional<std::vector<std::string>>& names, DownloadProgress onProgress,
                  int preserveExtraSpaceMb);
    // Deletes every file directly in the cache folder that neither keep nor an entry names. Does
    // nothing for a cache folder that holds the persistent data folder.
    void DeleteUnusedFiles(const std::optional<std::set<std::string>>& keep = std::nullopt);

    std::vector<Entry> GetMissingEntries(const std::optional<std::vector<std::string>>& names) const;
    // 0 without a cache folder, else the probe's answer for it.
    int GetFreeSpaceMb() const;
    // Whether max(0, preserve) + ceil(total / 1024) reaches the free space; never for unknown space.
    static bool IsOutOfSpace(int freeMb, int preserveExtraSpaceMb, std::int64_t totalSizeKb);
    // Replaces the free-space query (tests); an empty probe restores the file system's answer.
    static void SetFreeSpaceProbe(FreeSpaceProbe probe);
    // Older cache files by name without extension; none without a legacy root or cache folder.
    std::optional<std::map<std::string, std::string>> EnumerateRoot() const;
    std::optional<std::vector<std::string>> ListCacheFiles() const;

private:
    void ProcessDirectory(const std::string& targetDirectory, std::map<std::string, std::string>& found,
                          int depth) const;
    void DeleteFilesExcept(const std::set<std::string>& keep) const;

    bool downloadMissing;
    std::optional<std::string> cacheDir;
    std::optional<std::string> legacyRoot;
    std::size_t IndexOf(const std::string& name) const;

    std::vector<Entry> entries; // in first-insertion order of their keys
    std::vector<std::optional<std::string>> cachePaths; // CachePath of each entry
    std::unordered_map<std::string, std::size_t> index;
};

} // namespace Quillora::Player
