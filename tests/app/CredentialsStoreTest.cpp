/*
 * Runs CredentialsStore against real files and checks how it creates, keeps and restores a pair of
 * identifiers. The pair lives in two places, the preference store under "uuid" and "guid" and a
 * stored record named "ug", and constructing a store is what reconciles them. The tests therefore
 * prepare or damage one place, construct a store, then compare getters, files and modes. Sign-in
 * goes through a fake games service whose answer is chosen per case, and its progress is read back
 * from CrashMetadata under "gpg". Files and metadata outlive a single store, so both are cleared
 * between tests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "AppTestSupport.h"
#include "app/AppRecords.h"
#include "app/CredentialsStore.h"
#include "app/DeviceIdentity.h"
#include "host/core/Log.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Player::Tellcore {
namespace {

using Host::FakeGamesService;
using Host::Prefs;

// The mask 07777 keeps the set-id and sticky bits, so a result of 0600 also proves that none of
// those is set. A path that cannot be examined gives 0, which no check here expects, so a missing
// file fails the comparison.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
}

std::shared_ptr<Data::UG> StoredUG() { return ReadStoredRecord<Data::UG>(CredentialsStore::FileName).record; }

// ASSERT_TRUE leaves only this helper when the write fails; the calling test is marked as failed
// but carries on.
void WriteUG(const std::string& u, const std::string& g) {
    ASSERT_TRUE(WriteStoredRecord(CredentialsStore::FileName, Data::UG{u, g}, Host::Storage::Private));
}

void ExpectNoIdentifierIn(const Host::LogCapture& log, const std::vector<std::string>& secrets) {
    for (const auto& entry : log.Entries()) {
        for (const auto& secret : secrets) {
            // An empty string is found at position 0 of any message, so without this skip a case
            // with an empty user id would fail on the first log entry.
            if (secret.empty()) continue;
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
}

struct CredentialsStoreTest : ::testing::Test {
    void SetUp() override {
        Testing::ClearAppFiles();
        CrashMetadata::Clear();
    }
    void TearDown() override { Testing::ClearAppFiles(); }
};

// The store is built without settings, so this covers the identifiers alone. They must agree in
// four places: the getters, DeviceIdentity, the "ug" record and the saved preferences.
TEST_F(CredentialsStoreTest, FirstStartMakesTwoIdentifiersAndTheirOwnerOnlyCopy) {
    Host::LogCapture log;
    CredentialsStore store;
    // regex_match must cover the whole string, so this demands exactly 32 lowercase hex digits,
    // not merely a run of them somewhere.
    const std::regex hex("[0-9a-f]{32}");
    EXPECT_TRUE(std::regex_match(store.GetUuid(), hex)) << store.GetUuid().size();
    EXPECT_TRUE(std::regex_match(store.GetGuid(), hex));
    EXPECT_NE(store.GetUuid(), store.GetGuid());
    EXPECT_EQ(DeviceIdentity::GetUuid(), store.GetUuid());
    EXPECT_EQ(DeviceIdentity::GetGuid(), store.GetGuid());
    auto ug = StoredUG();
    ASSERT_TRUE(ug);
    EXPECT_EQ(ug->u, store.GetUuid());
    EXPECT_EQ(ug->g, store.GetGuid());
    // Reloading first makes the next check depend on what reached the file; a value still held in
    // memory would prove nothing about saving.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("uuid"), store.GetUuid()) << "the preference store was saved";

    EXPECT_EQ(ModeOf(Prefs::FilePath()), 0600u);
    EXPECT_EQ(ModeOf(Testing::StoredPath("ug")), 0600u);
    EXPECT_EQ(ModeOf(Host::Storage::PersistentDataPath()), 0700u);
    EXPECT_EQ(ModeOf(LocalDataStore::GetDataFolder()), 0700u);
    EXPECT_EQ(CrashMetadata::Get("gpg"), std::nullopt) << "no games service id: no sign-in at all";
    ExpectNoIdentifierIn(log, {store.GetUuid(), store.GetGuid()});

    // A second start changes nothing.
    ByteArray file = Testing::StoredFile("ug");
    // The second store finds both places filled. Comparing the raw bytes of "ug" afterwards shows
    // more than equal identifiers would: the stored content did not change at all.
    CredentialsStore again;
    EXPECT_EQ(again.GetUuid(), store.GetUuid());
    EXPECT_EQ(again.GetGuid(), store.GetGuid());
    EXPECT_EQ(Testing::StoredFile("ug"), file);
}

TEST_F(CredentialsStoreTest, TheCopyRestoresWhatThePreferenceStoreLost) {
    const std::string u(32, 'a'), g(32, 'b');
    // One starting state: what the preferences hold, what the copy holds, and whether the copy
    // wins.
    struct Case {
        const char* name;
        std::optional<std::string> prefUuid, prefGuid;  // before the start; null: absent
        std::string file_u, file_g;
        bool restored;  // both keys come from the file
    };
    // The pair is restored as a whole or not at all. In the second case the preferences still hold
    // a uuid of 32 'c', yet the store ends with 32 'a' and 32 'b' from the file, so identifiers of
    // different origin are not mixed. In the last case the copy lacks u, so its g is unused too:
    // the guid of 32 'd' stays and only the uuid is new.
    const std::vector<Case> cases = {
        {"preference store emptied", std::nullopt, std::nullopt, u, g, true},
        {"only guid missing: both keys are rewritten", std::string(32, 'c'), std::nullopt, u, g, true},
        {"an empty guid counts as missing", std::string(32, 'c'), std::string(), u, g, true},
        {"a copy with an empty g restores nothing", std::nullopt, std::nullopt, u, "", false},
        {"a copy with an empty u restores nothing", std::nullopt, std::string(32, 'd'), "", g, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::ClearAppFiles();
        WriteUG(c.file_u, c.file_g);
        // Taken before the store starts, to be compared with the file afterwards.
        ByteArray file = Testing::StoredFile("ug");
        if (c.prefUuid) Prefs::SetString("uuid", *c.prefUuid);
        if (c.prefGuid) Prefs::SetString("guid", *c.prefGuid);
        Prefs::Save();

        Host::LogCapture log;
        CredentialsStore store;
        if (c.restored) {
            EXPECT_EQ(store.GetUuid(), u);
            EXPECT_EQ(store.GetGuid(), g);
        } else {
            EXPECT_EQ(store.GetUuid().size(), 32u);
            EXPECT_EQ(store.GetGuid().size(), 32u);
            // A preference that was present survives even though its partner had to be generated.
            if (c.prefGuid) {
                EXPECT_EQ(store.GetGuid(), *c.prefGuid);
            }
            EXPECT_NE(store.GetUuid(), c.file_u);
            EXPECT_NE(store.GetGuid(), c.file_g);
        }
        EXPECT_EQ(Testing::StoredFile("ug"), file) << "the copy is never rewritten";
        ExpectNoIdentifierIn(log, {u, g, store.GetUuid(), store.GetGuid()});
    }

    // A damaged copy is ignored, and rewritten from the preference store since it cannot be read.
    Testing::ClearAppFiles();
    // Pack puts a valid frame around two bytes that are no record, so the failure comes from
    // reading the content. This differs from the cases above, where the copy can be read but has
    // an empty field and is left as it is.
    Testing::PutFile("ug", LocalDataStore::Pack(ByteArray{'x', 'y'}));
    CredentialsStore store;
    auto ug = StoredUG();
    ASSERT_TRUE(ug);
    EXPECT_EQ(ug->u, store.GetUuid());
    EXPECT_EQ(ug->g, store.GetGuid());
}

// Modes are corrected by constructing a store, so files left too open by an earlier run are
// narrowed at the next start. That covers the preferences, the copy, its backup and the folder
// that holds them, but not the outer data folder.
TEST_F(CredentialsStoreTest, WiderModesOfExistingFilesAreTightenedAtStart) {
    {
        // Creates the files with a store that is gone again before their modes are changed.
        CredentialsStore first;
    }
    WriteStoredRecord(CredentialsStore::FileName, Data::UG{"1", "2"});  // rotates the copy into ".backup"
    ::chmod(Prefs::FilePath().c_str(), 0644);
    ::chmod(Testing::StoredPath("ug").c_str(), 0666);
    ::chmod(Testing::StoredPath("ug.backup").c_str(), 0644);
    ::chmod(LocalDataStore::GetDataFolder().c_str(), 0755);
    ::chmod(Host::Storage::PersistentDataPath().c_str(), 0750);
    CredentialsStore store;
    EXPECT_EQ(ModeOf(Prefs::FilePath()), 0600u);
    EXPECT_EQ(ModeOf(Testing::StoredPath("ug")), 0600u);
    EXPECT_EQ(ModeOf(Testing::StoredPath("ug.backup")), 0600u);
    EXPECT_EQ(ModeOf(LocalDataStore::GetDataFolder()), 0700u);
    EXPECT_EQ(ModeOf(Host::Storage::PersistentDataPath()), 0750u) << "a data folder that exists is the user's";
    ::chmod(Host::Storage::PersistentDataPath().c_str(), 0700);
}

TEST_F(CredentialsStoreTest, SignInStatesAndAnswers) {
    struct Case {
        const char* name;
        bool hasUser, authenticated;
        std::string userId;
        FakeGamesService::Answer answer;
        std::optional<std::string> playerId;
        std::string state;
    };
    using A = FakeGamesService::Answer;
    // With an id, the final state is its first four characters: "g0471" gives "g047", and "abc" is
    // short enough to stay whole. Otherwise the state is a two-letter code. The "already signed
    // in" case sets the answer to Fail, so getting the id back shows that the existing session was
    // used; with an empty id the service is asked, and the failure shows as "an".
    const std::vector<Case> cases = {
        {"no local user", false, false, "", A::Succeed, std::nullopt, "ln"},
        {"already signed in", true, true, "player-123456", A::Fail, "player-123456", "play"},
        {"signed in without an id asks again", true, true, "", A::Fail, std::nullopt, "an"},
        {"sign-in succeeds", true, false, "g0471", A::Succeed, "g0471", "g047"},
        {"a three-character id", true, false, "abc", A::Succeed, "abc", "abc"},
        {"sign-in fails", true, false, "g0471", A::Fail, std::nullopt, "an"},
        {"success without an id", true, false, "", A::Succeed, std::nullopt, "an"},
        {"starting the sign-in throws", true, false, "g0471", A::Throw, std::nullopt, "ex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrashMetadata::Clear();
        auto games = std::make_shared<FakeGamesService>();
        games->hasLocalUser = c.hasUser;
        games->authenticated = c.authenticated;
        games->userId = c.userId;
        games->answer = c.answer;
        Host::LogCapture log;
        CredentialsStore store(CredentialsSettings{"games-app-id"}, games);
        // Construction alone activates the service, once, and records "pr", before any sign-in is
        // requested.
        EXPECT_EQ(games->activations, 1);
        EXPECT_EQ(CrashMetadata::Get("gpg"), "pr");
        int answers = 0;
        // The starting text tells a callback that never ran from one that ran with a null id.
        std::optional<std::string> got = "<none>";
        store.AuthGPG([&](const std::optional<std::string>& id) {
            ++answers;
            got = id;
        });
        // Exactly one answer is due on every path, including the one where starting the sign-in
        // throws.
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(got, c.playerId);
        EXPECT_EQ(CrashMetadata::Get("gpg"), c.state);
        ExpectNoIdentifierIn(log, {store.GetUuid(), store.GetGuid(), c.userId});
    }
}

// The same fake serves both halves. Without an app id it is left untouched although it was passed
// in, and the caller still gets its one null answer.
TEST_F(CredentialsStoreTest, SignInOffWithoutAnIdAndALateAnswerComesOnce) {
    auto games = std::make_shared<FakeGamesService>();
    CredentialsStore off(CredentialsSettings{}, games);
    int answers = 0;
    off.AuthGPG([&](const std::optional<std::string>& id) {
        ++answers;
        EXPECT_EQ(id, std::nullopt);
    });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(games->activations, 0);
    EXPECT_EQ(games->authenticateCalls, 0);
    EXPECT_EQ(CrashMetadata::Get("gpg"), std::nullopt);

    // Later holds the answer back until Finish is called, which separates the pending state "au"
    // from the final one.
    games->answer = FakeGamesService::Answer::Later;
    games->userId = "late-player";
    CredentialsStore on(CredentialsSettings{"games-app-id"}, games);
    std::optional<std::string> got;
    answers = 0;
    on.AuthGPG([&](const std::optional<std::string>& id) {
        ++answers;
        got = id;
    });
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(CrashMetadata::Get("gpg"), "au");
    games->Finish(true);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(got, "late-player");
    EXPECT_EQ(CrashMetadata::Get("gpg"), "late");

    // The platform backend of this system has no local user.
    CredentialsStore platform(CredentialsSettings{"games-app-id"});
    // got still holds "late-player" from the step above, so finding null afterwards proves that
    // this callback ran.
    platform.AuthGPG([&](const std::optional<std::string>& id) { got = id; });
    EXPECT_EQ(got, std::nullopt);
    EXPECT_EQ(CrashMetadata::Get("gpg"), "ln");
}

TEST(CrashMetadata, ValuesAreReplacedNullIsEmptyAndLongValuesAreCut) {
    CrashMetadata::Clear();
    CrashMetadata::Set("ad", std::nullopt);
    // A key set to null reads back as an empty string, whereas a key that was never set reads as
    // nullopt.
    EXPECT_EQ(CrashMetadata::Get("ad"), "");
    CrashMetadata::Set("ui", std::string(1500, 'x'));
    EXPECT_EQ(CrashMetadata::Get("ui")->size(), 1024u);
    std::string wide;
    for (int i = 0; i < 1500; ++i) wide += "\xD0\x96";  // two bytes, one UTF-16 unit each
    CrashMetadata::Set("ui", wide);
    // The limit counts UTF-16 units, not bytes: 1500 characters of two bytes make 3000 bytes, and
    // the first 1024 characters are 2048 bytes.
    EXPECT_EQ(*CrashMetadata::Get("ui"), wide.substr(0, 2048));
    // This test has no fixture, so it removes its own values.
    CrashMetadata::Clear();
}

} // namespace
} // namespace Quillora::Player::Tellcore
