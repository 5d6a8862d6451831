// A store interrupted at any moment, or refused by a full disk, never leaves a wrong file under a
// hash name. The children here run the real download and store code and are killed or limited.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "DownloadTestSupport.h"
#include "host/net/WebRequest.h"

namespace Quillora::Testing {
namespace {

namespace fs = std::filesystem;

class CrashSafetyTest : public DownloadTest {
protected:
    // Runs body in a child process and gives its exit code (-1 when it did not exit normally).
    template <class F>
    int InChild(F body) {
        Host::WebRequest::CloseIdleConnections(); // no connection may be shared with the child
        pid_t pid = ::fork();
        if (pid == 0) {
            int code = 99;
            try {
                code = body();
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Steps the loop with real pauses until done is set; false after ten seconds.
    bool Pump(const bool& done) { return Wait([&] { return done; }, 10); }

    // Checks a cache after a failed or interrupted store: 0 when every hash-named file holds its
    // content; bit 1 otherwise.
    int CheckHashedFiles(const std::string& folder) {
        std::error_code ec;
        for (auto& item : fs::directory_iterator(folder, ec)) {
            std::string name = item.path().filename().string();
            if (name.size() != 32) continue;
            auto bytes = Host::Storage::ReadFile(item.path().string());
            if (!bytes || RemoteDataProvider::Md5Hex(*bytes) != name) return 1;
        }
        return 0;
    }
};

TEST_F(CrashSafetyTest, KilledAtAnyMomentLeavesOnlyCompleteCacheFiles) {
    std::vector<Entry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back(Serve("big" + std::to_string(i), RandomText((2 + i) << 20, 20 + i)));
    std::mt19937 random(12345);
    int leftovers = 0;
    for (int round = 0; round < 50; ++round) {
        auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 40000)(random));
        Host::WebRequest::CloseIdleConnections();
        pid_t pid = ::fork();
        if (pid == 0) {
            // Fetch and store for ever: a missing file through the load path, a present one
            // replaced through a new download.
            auto provider = Provider(entries);
            for (std::size_t i = 0;; i = (i + 1) % entries.size()) {
                bool done = false;
                const std::string path = CacheFile(entries[i]);
                if (Host::Storage::IsFile(path)) {
                    RemoteDataProvider::Download(entries[i].url, 0, "", [&](std::optional<ByteArray> bytes) {
                        if (bytes) RemoteDataProvider::StoreCacheFile(path, &*bytes);
                        done = true;
                    }, entries[i].hash);
                } else {
                    provider->LoadDataImplementation(entries[i].name, true,
                                                     [&](ByteArray*, std::int32_t, std::function<void()>) { done = true; });
                }
                if (!Pump(done)) ::_exit(3);
            }
        }
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << " exit " << WEXITSTATUS(status);
        ASSERT_EQ(CheckHashedFiles(cacheDir), 0) << "round " << round;
        for (auto& item : fs::directory_iterator(cacheDir)) leftovers += item.path().filename().string().size() != 32;
    }
    auto provider = Provider(entries);
    provider->DeleteUnusedFiles();
    for (auto& item : fs::directory_iterator(cacheDir)) {
        std::string name = item.path().filename().string();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.hash == name; })) << name;
    }
    EXPECT_EQ(CheckHashedFiles(cacheDir), 0);
    RecordProperty("leftoverTemporaryFiles", leftovers);
}

// What a full disk does to one load and to one store over an old file, in a child whose file
// size limit stands in for the disk: the receiver still gets the bytes, and nothing broken stays.
int FullDiskChild(const std::string& folder, const Entry& fresh, const Entry& old, const std::string& freshBody,
                  const std::string& oldBody, const std::function<bool(const bool&)>& pump) {
    int failures = 0;
    RemoteDataProvider provider({fresh, old}, true, folder, std::nullopt);
    bool done = false;
    std::string received;
    provider.LoadDataImplementation(fresh.name, true, [&](ByteArray* data, std::int32_t length, std::function<void()>) {
        if (data) received.assign(data->begin(), data->begin() + length);
        done = true;
    });
    if (!pump(done)) return 64;
    if (received != freshBody) failures |= 2;
    if (Host::Storage::IsFile(provider.CachePath(fresh).value())) failures |= 4;
    ByteArray bigger = BytesOf(freshBody);
    if (RemoteDataProvider::StoreCacheFile(provider.CachePath(old).value(), &bigger)) failures |= 8;
    auto kept = Host::Storage::ReadFile(provider.CachePath(old).value());
    if (!kept || TextOf(*kept) != oldBody) failures |= 16;
    std::error_code ec;
    for (auto& item : fs::directory_iterator(folder, ec))
        if (item.path().filename().string() != RemoteDataProvider::CacheFileName(old)) failures |= 32;
    return failures;
}

TEST_F(CrashSafetyTest, AFullDiskFailsTheStoreButNotTheLoad) {
    const std::string freshBody = RandomText(3 << 20, 30), oldBody = RandomText(64 << 10, 31);
    Entry fresh = Serve("fresh", freshBody), old = Serve("old", oldBody);
    ASSERT_TRUE(Host::Storage::ReplaceFile(CacheFile(old), oldBody));
    auto pump = [this](const bool& done) { return Pump(done); };
    int code = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN); // writes past the limit fail with EFBIG instead
        rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return FullDiskChild(cacheDir, fresh, old, freshBody, oldBody, pump);
    });
    EXPECT_EQ(code, 0);

    if (::geteuid() != 0) GTEST_SKIP() << "a real full file system needs root";
    // A 4 MB tmpfs in a mount namespace of the child's own, so nothing outside sees it.
    const std::string mountPoint = dir / "small";
    fs::create_directories(mountPoint);
    code = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=4m") != 0)
            return 77;
        const std::string folder = mountPoint + "/cache";
        if (!Host::Storage::ReplaceFile(folder + "/" + old.hash, oldBody)) return 65;
        // Take most of the rest, so the 3 MB body cannot fit.
        std::string filler(2 << 20, 'f');
        if (!Host::Storage::ReplaceFile(mountPoint + "/filler", filler)) return 66;
        return FullDiskChild(folder, fresh, old, freshBody, oldBody, pump);
    });
    if (code == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace Quillora::Testing
