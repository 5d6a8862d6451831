/*
 * Checks the file layer on a real file system: where its folders lie, how files are replaced,
 * which modes they get, how they are read and how folders are listed. Most tests work inside a
 * TempDir of their own. ReplaceFile is the centre: it writes through a temporary file in the
 * target's folder, so readers find the old or the new content, even after a failure or a kill.
 * Tests that change the environment, the umask or folder permissions put them back, since the
 * whole process shares these.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "support/AllocationLimit.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

using Host::Storage;
using Quillora::Testing::TempDir;

namespace {

// Restores the folders the test binary was given, whatever a test sets.
struct PathsGuard {
    // The null check matters: building a string from getenv's null pointer is undefined. A
    // variable that was not set is remembered as empty text.
    std::string data = std::getenv(Storage::DataDirVariable) ? std::getenv(Storage::DataDirVariable) : "";
    std::string cache = std::getenv(Storage::CacheDirVariable) ? std::getenv(Storage::CacheDirVariable) : "";
    ~PathsGuard() {
        setenv(Storage::DataDirVariable, data.c_str(), 1);
        setenv(Storage::CacheDirVariable, cache.c_str(), 1);
        // Comes after both variables are restored, so the paths are worked out from the old values
        // again.
        Storage::ResetPaths();
    }
};

// Gives a marker text for a file that cannot be read, which keeps a missing file apart from an
// empty one in comparisons.
std::string Slurp(const std::string& path) {
    auto bytes = Storage::ReadFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

} // namespace

TEST(Storage, FoldersComeFromTheEnvironmentThenXdg) {
    PathsGuard guard;
    TempDir dir;
    setenv(Storage::DataDirVariable, (dir / "d").c_str(), 1);
    setenv(Storage::CacheDirVariable, (dir / "c").c_str(), 1);
    // Paths already worked out would otherwise hide the new variables.
    Storage::ResetPaths();
    EXPECT_EQ(Storage::PersistentDataPath(), dir / "d");
    EXPECT_EQ(Storage::TemporaryCachePath(), dir / "c");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "d")) << "created on first use";

    unsetenv(Storage::DataDirVariable);
    unsetenv(Storage::CacheDirVariable);
    setenv("XDG_DATA_HOME", (dir / "xdg-data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    Storage::ResetPaths();
    // The dedicated variables name the folder itself, while the XDG ones name a parent to which
    // quillora is added.
    EXPECT_EQ(Storage::PersistentDataPath(), dir / "xdg-data/quillora");
    EXPECT_EQ(Storage::TemporaryCachePath(), dir / "xdg-cache/quillora");
    // PathsGuard does not cover the XDG variables, so they are cleared here.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}

TEST(Storage, FreeSpaceIsPositiveForAFolderAndNegativeWhenUnknown) {
    EXPECT_GT(Storage::FreeSpaceMB(), 0.0);
    // A negative number means unknown, which keeps it apart from 0, a full disk.
    EXPECT_LT(Storage::FreeSpaceMB("/no/such/folder/at/all"), 0.0);
}

TEST(Storage, ReplaceFileWritesCreatesFoldersAndLeavesNoTemporaryFiles) {
    TempDir dir;
    // Neither a nor b exists yet; the first write has to create both.
    std::string path = dir / "a/b/file.bin";
    ASSERT_TRUE(Storage::ReplaceFile(path, std::string_view("first")));
    ASSERT_TRUE(Storage::ReplaceFile(path, std::string_view("second, longer")));
    EXPECT_EQ(Slurp(path), "second, longer");
    // Empty content is a valid write: the file stays and has length 0.
    ASSERT_TRUE(Storage::ReplaceFile(path, std::string_view("")));
    EXPECT_EQ(Slurp(path), "");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "a/b")) entries += e.is_regular_file();
    // Three writes, one regular file: no temporary was left beside it.
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(Storage::ReadFile(dir / "missing"));
}

TEST(Storage, ModesOfNewFilesAndFoldersAndTighteningOldOnes) {
    auto modeOf = [](const std::string& path) {
        struct stat info {};
        // lstat describes a link itself rather than its target. A missing path gives 0, which
        // matches none of the modes expected below.
        return ::lstat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
    };
    // A fixed mask makes the default modes predictable: 0777 becomes 0755 for folders and 0666
    // becomes 0644 for files. The old mask is put back at the end.
    mode_t oldMask = ::umask(022);
    TempDir dir;
    // An old file of wide mode is replaced by one that never had it.
    std::string path = dir / "private/deeper/ids";
    ASSERT_TRUE(Storage::ReplaceFile(dir / "private/deeper/ids", std::string_view("old")));
    ::chmod(path.c_str(), 0666);
    ASSERT_TRUE(Storage::ReplaceFile(path, std::string_view("new"), Storage::Private));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(Slurp(path), "new");

    ASSERT_TRUE(Storage::ReplaceFile(dir / "p/q/file", std::string_view("x"), Storage::Private));
    // Private applies to each folder created on the way, not just to the file.
    EXPECT_EQ(modeOf(dir / "p"), 0700u);
    EXPECT_EQ(modeOf(dir / "p/q"), 0700u);
    EXPECT_EQ(modeOf(dir / "p/q/file"), 0600u);
    ASSERT_TRUE(Storage::ReplaceFile(dir / "plain/file", std::string_view("x")));
    EXPECT_EQ(modeOf(dir / "plain"), 0755u) << "the default modes are unchanged";
    EXPECT_EQ(modeOf(dir / "plain/file"), 0644u);

    // Tightening takes bits away and never adds any.
    ::chmod((dir / "plain/file").c_str(), 0664);
    // The result is the old mode and the given one combined: 0664 & 0600 = 0600.
    EXPECT_TRUE(Storage::RestrictMode(dir / "plain/file", 0600));
    EXPECT_EQ(modeOf(dir / "plain/file"), 0600u);
    ::chmod((dir / "plain/file").c_str(), 0400);
    // 0400 & 0600 stays 0400, so the owner's write bit is not added, and the call still reports
    // success.
    EXPECT_TRUE(Storage::RestrictMode(dir / "plain/file", 0600));
    EXPECT_EQ(modeOf(dir / "plain/file"), 0400u);
    EXPECT_TRUE(Storage::RestrictMode(dir / "plain", 0700));
    EXPECT_EQ(modeOf(dir / "plain"), 0700u);
    EXPECT_FALSE(Storage::RestrictMode(dir / "missing", 0600));
    ::umask(oldMask);
}

TEST(Storage, ReplaceFileFailureKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir / "kept.txt";
    ASSERT_TRUE(Storage::ReplaceFile(path, std::string_view("old")));
    // Without write permission on the folder no temporary file can be created in it, so the write
    // fails before it touches the old file.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool asRoot = ::geteuid() == 0; // root writes anyway; the check below still holds
    Host::LogCapture capture;
    bool ok = Storage::ReplaceFile(path, std::string_view("new"));
    // Restored before any check, so the later steps and the clean-up can write here again.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    if (!asRoot) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(capture.Contains(Host::LogLevel::Error, "Cannot write"));
    }
    // Holds for root and for others: whichever way the call went, the content is one whole version
    // that agrees with its result.
    EXPECT_EQ(Slurp(path), ok ? "new" : "old");
    // A folder where the file should be cannot be replaced either.
    std::filesystem::create_directory(dir / "adir");
    EXPECT_FALSE(Storage::ReplaceFile(dir / "adir", std::string_view("x")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "adir"));
}

TEST(Storage, ReadFileHoldsAFileOnceAndAnswersNullWhenMemoryRunsOut) {
    using Quillora::Testing::MiB;
    TempDir dir;
    std::string path = dir / "big.bin";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        // Written in blocks of 1 MiB, 32 times, so the test itself never holds the whole file.
        std::vector<char> block(MiB, 'q');
        for (int i = 0; i < 32; ++i) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    {
        Quillora::Testing::HeapPeak peak;
        auto bytes = Storage::ReadFile(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 32 * MiB);
        // The content takes 32 MiB, which leaves less than 1 MiB for everything else. A second
        // copy, or a buffer grown by doubling, would go over.
        EXPECT_LT(peak.Bytes(), 33 * MiB);
    }
    // A file larger than the memory the process may have: null, not an exception.
    std::string huge = dir / "huge.bin";
    {
        std::FILE* f = std::fopen(huge.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    // Extends the empty file to 64 GiB as a hole, so it reports that size without filling the
    // disk.
    ASSERT_EQ(::truncate(huge.c_str(), 64ll << 30), 0);
    // Caps allocations at 1 GiB until the end of the test, far below the file's size.
    Quillora::Testing::AllocationLimit limit(1024 * MiB);
    EXPECT_EQ(Storage::ReadFile(huge), std::nullopt);
}

// A child process rewrites the file in a loop and is killed at a random moment: the file must
// always hold one complete version, never a mix or a truncation.
TEST(Storage, ReplaceFileSurvivesAProcessKilledMidWrite) {
    TempDir dir;
    std::string path = dir / "victim.bin";
    // 512 KiB of one letter and 768 KiB of another: a truncated or mixed file equals neither.
    const std::string a(512 * 1024, 'a'), b(768 * 1024, 'b');
    ASSERT_TRUE(Storage::ReplaceFile(path, std::string_view(a)));
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Runs until killed, starting with b, so the first write already differs from the
            // content on disk.
            for (int i = 0;; ++i) Storage::ReplaceFile(path, std::string_view(i % 2 ? a : b));
            ::_exit(0);
        }
        // Waits of 3 to 47 ms spread the kills over different stages of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 4));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        std::string content = Slurp(path);
        ASSERT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
    }
}

// Temporary files of writers that were killed are removed by the next write into their folder;
// those of writers still running, and files that only look similar, stay.
TEST(Storage, TheNextWriteRemovesTemporariesOfWritersThatNoLongerRun) {
    TempDir dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Leaves at once, without running the exit handlers copied from the test process. After the
    // wait below, its id belongs to a process that has ended.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // A temporary's name is the target's name, .tmp, the writer's process id, a dash and a number.
    const std::string dead = "save.bin.tmp" + std::to_string(child) + "-3";
    // The parent of the test process stands in for another writer that is still running.
    const std::string live = "save.bin.tmp" + std::to_string(::getppid()) + "-0";
    // Near misses: no target name or id, an id that is not a number, and no number after the dash.
    // None of them may be deleted.
    const std::string others[] = {"notes.tmp", "save.bin.tmpx-1", "save.bin.tmp12-", live};
    std::filesystem::create_directories(dir / "saves");
    auto put = [&](const std::string& name) {
        std::FILE* f = std::fopen((dir / ("saves/" + name)).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("half a file", f);
        std::fclose(f);
    };
    put(dead);
    for (const std::string& name : others) put(name);

    // A single ordinary write has to do the cleaning; no separate call is made for it.
    ASSERT_TRUE(Storage::ReplaceFile(dir / "saves/save.bin", "whole"));
    EXPECT_FALSE(std::filesystem::exists(dir / ("saves/" + dead)));
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(dir / ("saves/" + name))) << name;
    EXPECT_EQ(Slurp(dir / "saves/save.bin"), "whole");
}

TEST(Storage, ListingFollowsFolderLinksButEntersEachFolderOnce) {
    TempDir dir;
    ASSERT_TRUE(Storage::ReplaceFile(dir / "a/one.txt", std::string_view("1")));
    ASSERT_TRUE(Storage::ReplaceFile(dir / "b/two.txt", std::string_view("2")));
    // The links form cycles: a leads to b and to the top folder, and b leads back to a. From a,
    // one.txt is found directly and two.txt through a link; going round again must add nothing.
    std::filesystem::create_directory_symlink(dir.Path() / "b", dir.Path() / "a/to-b");
    std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "a/loop");
    std::filesystem::create_directory_symlink(dir.Path() / "a", dir.Path() / "b/back");
    auto files = Storage::ListFilesRecursive(dir / "a");
    ASSERT_TRUE(files);
    std::vector<std::string> names;
    for (const auto& f : *files) names.push_back(std::filesystem::path(f).filename().string());
    // Sorted, so the test does not depend on the order in which folders are read.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "two.txt"})) << "each file once, no endless walk";
}
