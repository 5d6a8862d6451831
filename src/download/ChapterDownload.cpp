// Bulk download of a chapter's files with progress and the free-space test, reuse of an older
// cache, and removal of cache files that no entry names.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "download/RemoteDataProvider.h"
#include "host/storage/Storage.h"

namespace Quillora::Player {
namespace {

namespace fs = std::filesystem;

// Folders nested deeper than this in an older cache are not searched.
constexpr int MaxLegacyDepth = 32;

int FileSystemFreeSpace(const std::string& folder) {
    double mb = Host::Storage::FreeSpaceMB(folder);
    if (!(mb >= 0)) return -1;
    return mb >= INT32_MAX ? INT32_MAX : static_cast<int>(std::floor(mb));
}

RemoteDataProvider::FreeSpaceProbe& Probe() {
    static RemoteDataProvider::FreeSpaceProbe probe;
    return probe;
}

int ClampKb(std::int64_t kb) {
    return static_cast<int>(std::clamp<std::int64_t>(kb, INT32_MIN, INT32_MAX));
}

// Whether the folder lies inside `outer` or is `outer` itself, by path components.
bool IsWithin(const fs::path& folder, const fs::path& outer) {
    auto [mismatch, ignored] = std::mismatch(outer.begin(), outer.end(), folder.begin(), folder.end());
    (void)ignored;
    return mismatch == outer.end();
}

fs::path Canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return fs::path(path).lexically_normal();
    // "a/b/" and "a/b" name one folder.
    return p.has_filename() ? p : p.parent_path();
}

// The state of one run of the chapter download; nothing of it is kept on the provider.
struct Run : std::enable_shared_from_this<Run> {
    RemoteDataProvider* provider = nullptr;
    std::shared_ptr<RemoteDataProvider> keep; // holds the provider while the run goes on
    std::vector<RemoteDataProvider::Entry> downloadList;
    std::int64_t totalSizeKb = 0;
    int preserveExtraSpaceMb = 0;
    RemoteDataProvider::DownloadProgress onProgress;
    std::optional<std::map<std::string, std::string>> localCache;
    std::size_t idx = 0;
    std::int64_t downloadedKb = 0;

    bool IsOutOfSpace() const {
        return RemoteDataProvider::IsOutOfSpace(provider->GetFreeSpaceMb(), preserveExtraSpaceMb, totalSizeKb);
    }
    void Fail() { onProgress(ClampKb(downloadedKb), ClampKb(totalSizeKb), IsOutOfSpace(), true); }
    void Done() {
        downloadedKb += downloadList[idx].size;
        ++idx;
    }

    // Takes the entry from the older cache when a file there has its MD5.
    bool Reuse(const RemoteDataProvider::Entry& d) {
        if (!localCache) return false;
        auto it = localCache->find(d.hash);
        if (it == localCache->end()) return false;
        std::optional<ByteArray> bytes = Host::Storage::ReadFile(it->second);
        if (!bytes) return false;
        std::string md5 = RemoteDataProvider::Md5Hex(*bytes);
        if (md5.size() != d.hash.size() ||
            !std::equal(md5.begin(), md5.end(), d.hash.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return false;
        if (auto path = provider->CachePath(d)) RemoteDataProvider::StoreCacheFile(*path, &*bytes);
        return true;
    }

    // Goes on from idx. Files that finish before their load returns (reused, cached meanwhile) are
    // taken in this loop, so a long run of them does not nest calls.
    void Next() {
        for (;;) {
            const bool finished = idx == downloadList.size();
            onProgress(ClampKb(downloadedKb), ClampKb(totalSizeKb), false, finished);
            if (finished) return;
            const RemoteDataProvider::Entry& d = downloadList[idx];
            if (Reuse(d)) {
                Done();
                continue;
            }
            auto self = shared_from_this();
            auto inCall = std::make_shared<bool>(true);
            auto answeredInCall = std::make_shared<std::optional<bool>>();
            provider->LoadDataImplementation(
                d.name, true, [self, inCall, answeredInCall](ByteArray* data, std::int32_t, std::function<void()>) {
                    if (*inCall) {
                        *answeredInCall = data != nullptr;
                        return;
                    }
                    if (!data) {
                        self->Fail();
                        return;
                    }
                    self->Done();
                    self->Next();
                });
            *inCall = false;
            if (!answeredInCall->has_value()) return; // the download goes on in later frames
            if (!**answeredInCall) {
                Fail();
                return;
            }
            Done();
        }
    }
};

} // namespace

void RemoteDataProvider::SetFreeSpaceProbe(FreeSpaceProbe probe) { Probe() = std::move(probe); }

int RemoteDataProvider::GetFreeSpaceMb() const {
    if (!cacheDir) return 0;
    return Probe() ? Probe()(*cacheDir) : FileSystemFreeSpace(*cacheDir);
}

bool RemoteDataProvider::IsOutOfSpace(int freeMb, int preserveExtraSpaceMb, std::int64_t totalSizeKb) {
    if (freeMb < 0) return false;
    std::int64_t needed = std::max(0, preserveExtraSpaceMb) + (totalSizeKb + 1023) / 1024;
    return needed >= freeMb;
}

std::vector<RemoteDataProvider::Entry> RemoteDataProvider::GetMissingEntries(
    const std::optional<std::vector<std::string>>& names) const {
    std::vector<Entry> missing;
    if (!names) return missing;
    for (const std::string& name : *names) {
        const Entry* entry = Find(name);
        if (!entry) continue;
        if (auto path = CachePath(*entry); path && Host::Storage::IsFile(*path)) continue;
        missing.push_back(*entry);
    }
    return missing;
}

void RemoteDataProvider::Download(const std::optional<std::vector<std::string>>& names, DownloadProgress onProgress,
                                  int preserveExtraSpaceMb) {
    auto run = std::make_shared<Run>();
    run->provider = this;
    run->keep = weak_from_this().lock();
    run->downloadList = GetMissingEntries(names);
    for (const Entry& entry : run->downloadList) run->totalSizeKb += entry.size;
    run->preserveExtraSpaceMb = preserveExtraSpaceMb;
    run->onProgress = std::move(onProgress);
    if (run->IsOutOfSpace()) {
        run->onProgress(0, ClampKb(run->totalSizeKb), true, true);
        return;
    }
    run->localCache = EnumerateRoot();
    run->Next();
}

// ---- Older cache ----

std::optional<std::map<std::string, std::string>> RemoteDataProvider::EnumerateRoot() const {
    if (!legacyRoot || !cacheDir) return std::nullopt;
    std::map<std::string, std::string> found;
    ProcessDirectory(*legacyRoot, found, 0);
    return found;
}

void RemoteDataProvider::ProcessDirectory(const std::string& targetDirectory,
                                          std::map<std::string, std::string>& found, int depth) const {
    // The current cache and anything under it never count as an older cache.
    if (targetDirectory.compare(0, cacheDir->size(), *cacheDir) == 0) return;
    if (depth > MaxLegacyDepth) return;
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::directory_iterator it(targetDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_symlink(typeError)) {
            // Linked folders are not entered (a link back up would never end); linked files count.
            if (it->is_regular_file(typeError)) found[it->path().stem().string()] = it->path().string();
        } else if (it->is_directory(typeError)) {
            folders.push_back(it->path().string());
        } else if (it->is_regular_file(typeError)) {
            found[it->path().stem().string()] = it->path().string();
        }
    }
    for (const std::string& folder : folders) ProcessDirectory(folder, found, depth + 1);
}

// ---- Cleanup ----

std::optional<std::vector<std::string>> RemoteDataProvider::ListCacheFiles() const {
    if (!cacheDir) return std::nullopt;
    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(*cacheDir, ec), end;
    if (ec) return std::nullopt;
    for (; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        std::error_code typeError;
        if (it->is_symlink(typeError) || !it->is_directory(typeError)) files.push_back(it->path().string());
    }
    if (ec) return std::nullopt;
    return files;
}

void RemoteDataProvider::DeleteUnusedFiles(const std::optional<std::set<std::string>>& keep) {
    if (!cacheDir) return;
    // The cache folder is built from downloaded data; never clear a folder that holds the app's
    // own data.
    if (IsWithin(Canonical(Host::Storage::PersistentDataPath()), Canonical(*cacheDir))) return;
    std::set<std::string> names = keep.value_or(std::set<std::string>{});
    for (const Entry& entry : entries)
        if (std::string name = CacheFileName(entry); !name.empty()) names.insert(std::move(name));
    DeleteFilesExcept(names);
}

void RemoteDataProvider::DeleteFilesExcept(const std::set<std::string>& keep) const {
    std::optional<std::vector<std::string>> files = ListCacheFiles();
    if (!files) return;
    for (const std::string& file : *files)
        if (!keep.contains(fs::path(file).filename().string())) Host::Storage::DeleteFile(file);
}

} // namespace Quillora::Player
