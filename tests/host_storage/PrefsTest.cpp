/*
 * Checks that preferences keep their kind, survive being saved and cope with files they cannot
 * use. Prefs is static state backed by one file, so the fixture deletes that file and reloads
 * around each test. Setters and DeleteKey change memory only; Save writes the file and Reload
 * drops whatever was not saved. The last test kills a process while it saves and expects one whole
 * version to remain.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "host/core/Log.h"
#include "host/storage/Prefs.h"
#include "host/storage/Storage.h"

using Host::Prefs;

namespace {

struct PrefsTest : ::testing::Test {
    void SetUp() override {
        std::remove(Prefs::FilePath().c_str());
        // Deleting the file is not enough: values from an earlier test would still be in memory.
        Prefs::Reload();
    }
    void TearDown() override {
        std::remove(Prefs::FilePath().c_str());
        Prefs::Reload();
    }
};

} // namespace

TEST_F(PrefsTest, ValuesKeepTheirKindAndSurviveSaveAndReload) {
    EXPECT_FALSE(Prefs::HasKey("ep_count"));
    EXPECT_EQ(Prefs::GetInt("ep_count", 7), 7);
    Prefs::SetInt("ep_count", 3);
    Prefs::SetFloat("volume", 0.25f);
    // A quote, a backslash, a line break and a three-byte UTF-8 character all have to pass through
    // the file's escaping unchanged.
    Prefs::SetString("uuid", "a\"b\\c\n\xE3\x81\x82");
    Prefs::SetInt("whole", 1);
    Prefs::SetFloat("whole-float", 1.0f);
    ASSERT_TRUE(Prefs::Save());

    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("ep_count"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("uuid"), "a\"b\\c\n\xE3\x81\x82");
    EXPECT_EQ(Prefs::GetInt("whole", -1), 1);
    // The kind is recovered from the file, so 1.0 has to be written in a way that differs from the
    // integer 1.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("whole-float", -1), 1.0f) << "a whole float stays a float";
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1) << "another kind reads as the default";
    EXPECT_EQ(Prefs::GetString("ep_count", "d"), "d");

    // Setting a key replaces its kind as well as its value, so the integer 3 is gone.
    Prefs::SetString("ep_count", "now text");
    EXPECT_EQ(Prefs::GetInt("ep_count", -1), -1);
    Prefs::DeleteKey("uuid");
    EXPECT_FALSE(Prefs::HasKey("uuid"));
    // The deletion was never saved, so the file still holds uuid and brings it back.
    Prefs::Reload();
    EXPECT_TRUE(Prefs::HasKey("uuid")) << "unsaved changes are dropped by a reload";
}

TEST_F(PrefsTest, TheFileIsOwnerOnlyEvenWhenItWasWider) {
    Prefs::SetString("uuid", "secret");
    ASSERT_TRUE(Prefs::Save());
    ::chmod(Prefs::FilePath().c_str(), 0644);
    // Saving again must narrow the mode from 0644 to 0600 although no value changed.
    ASSERT_TRUE(Prefs::Save());
    struct stat info {};
    ASSERT_EQ(::stat(Prefs::FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrefsTest, UnreadableFileStartsEmptyWithAWarning) {
    for (const char* text : {"", "{", "[1,2]", "\x01\xff garbage", "{\"a\": {\"nested\": 1}, \"b\": 2}"}) {
        ASSERT_TRUE(Host::Storage::ReplaceFile(Prefs::FilePath(), std::string_view(text)));
        Prefs::Reload();
        // The capture starts after Reload and still sees the warning, because the file is read on
        // the first access, HasKey below.
        Host::LogCapture capture;
        bool hasB = Prefs::HasKey("b");
        // Only the last text holds b. It is valid JSON, so the nested object is skipped alone and
        // no warning about the whole file is expected.
        if (std::string_view(text).find("\"b\"") != std::string_view::npos) {
            EXPECT_TRUE(hasB) << "known kinds are kept, others skipped";
            EXPECT_FALSE(Prefs::HasKey("a"));
        } else {
            EXPECT_FALSE(hasB);
            EXPECT_TRUE(capture.Contains(Host::LogLevel::Warning, "preference file")) << text;
        }
    }
}

TEST_F(PrefsTest, NumbersThatDoNotFitTheirKindAreSkipped) {
    // In order: 2^64 - 1; 2^32 - 1, above the int limit of 2147483647; a number beyond float's
    // range; the lowest int, which still fits; and a plain float. Values that do not fit are left
    // out, not clamped.
    ASSERT_TRUE(Host::Storage::ReplaceFile(
        Prefs::FilePath(), std::string_view("{\"huge\": 18446744073709551615, \"big\": 4294967295, \"far\": 1e300,"
                                            " \"ok\": -2147483648, \"small\": 1.5}")));
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("huge"));
    EXPECT_FALSE(Prefs::HasKey("big"));
    EXPECT_FALSE(Prefs::HasKey("far"));
    EXPECT_EQ(Prefs::GetInt("ok"), -2147483648);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("small"), 1.5f);
}

TEST_F(PrefsTest, AFolderWhereTheFileShouldBeReadsAsNoPreferences) {
    ASSERT_TRUE(Host::Storage::CreateDirectories(Prefs::FilePath()));
    EXPECT_FALSE(Host::Storage::ReadFile(Prefs::FilePath()));
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::SetInt("a", 1);
    Host::LogCapture capture;
    EXPECT_FALSE(Prefs::Save());
    // The folder has to go, or it would block the path for later saves.
    std::filesystem::remove(Prefs::FilePath());
}

TEST_F(PrefsTest, SaveSurvivesAProcessKilledMidWrite) {
    // Different lengths and letters, so a cut or mixed value equals neither.
    const std::string small(1000, 'x'), large(400000, 'y');
    Prefs::SetString("blob", small);
    // A whole version exists before the first kill, so a missing blob always counts as a failure.
    ASSERT_TRUE(Prefs::Save());
    for (int round = 0; round < 8; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop by itself; only the kill ends it.
            for (int i = 0;; ++i) {
                Prefs::SetString("blob", i % 2 ? small : large);
                Prefs::Save();
            }
            ::_exit(0);
        }
        // Waits of 4 to 39 ms over the eight rounds move the kill to different points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(4 + round * 5));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Without this the parent would compare its own copy in memory instead of the file the
        // child left.
        Prefs::Reload();
        std::string blob = Prefs::GetString("blob", "<missing>");
        ASSERT_TRUE(blob == small || blob == large) << "round " << round << ": " << blob.size();
    }
}
