/*
 * Checks when LocalSaveStore writes a player's save, what it puts into the file and which file it
 * reads back. Load chooses the user and language and reads a record, SetSaveData stores a save at
 * once, and SetCommandId records a checkpoint that is written either immediately or when a timer
 * fed by Tick runs out. Each checkpoint can carry an action, which the tests log by name in order
 * to see which ones ran. Results are checked on disk as well as in memory, because a pending
 * checkpoint must not be in the file yet. The last tests damage the current file, its backup and
 * the older root file in turn to pin down the order of fallback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppRecords.h"
#include "app/LocalSaveStore.h"
#include "app/LocalUserSettings.h"
#include "host/core/Log.h"
#include "resources/BinaryImage.h"

namespace Quillora::Player::Tellcore {
namespace {

using Testing::BinaryImage;
using Testing::StoredFile;
using Vars = SaveData::Variables;

// Leaving out the last argument gives an empty variables map, which is not the same as none; pass
// nullopt for a save without one. variablesInit is not set here.
std::shared_ptr<SaveData> Save(const std::string& episode, const std::string& chapter, std::optional<std::string> command,
                               std::optional<Vars> variables = Vars{}) {
    auto save = std::make_shared<SaveData>();
    save->nickName = "Ann";
    save->episodeId = episode;
    save->chapterId = chapter;
    save->commandId = std::move(command);
    save->variables = std::move(variables);
    return save;
}

// The record in one stored copy (no fallback), or null.
std::shared_ptr<Data::LocalSaveData> OnDisk(const std::string& name) {
    // With fallback on, a damaged current file could be answered from another copy, and a check on
    // this name would no longer show what this name holds.
    auto bytes = LocalDataStore::LoadFile(name, false);
    return bytes ? ReadRecordImage<Data::LocalSaveData>(*bytes) : nullptr;
}

// "<nothing>" stands for no readable record or no save inside it, which keeps that case apart from
// a save whose commandId is null.
std::optional<std::string> StoredCommand(const std::string& name = "en/save.data") {
    auto record = OnDisk(name);
    if (!record || !record->data) return std::string("<nothing>");
    return record->data->commandId;
}

// The result is dereferenced unchecked, so the record must be one that can be serialized.
ByteArray Image(const Data::LocalSaveData& record) { return *WriteRecordImage(record); }

// The host is declared before the store, so it is built first and destroyed last.
struct LocalSaveStoreTest : ::testing::Test {
    Testing::EngineHost host;
    LocalSaveStore store;
    std::vector<std::string> ran;

    void SetUp() override { Testing::ClearAppFiles(); }
    void TearDown() override { Testing::ClearAppFiles(); }

    // The returned action captures this fixture and must not run after the test has ended.
    LocalSaveStore::Action Note(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
    // Load has to come first, since it sets the file name and user. SetSaveData then writes at
    // once, so every test that begins here has "c0" on disk and no timer running.
    void Start(std::optional<std::string> command = "c0") {
        store.Load("me", "en");
        store.SetSaveData(Save("ep1", "ch1", std::move(command)));
    }
};

// ---- Batching of checkpoints ----

TEST_F(LocalSaveStoreTest, DeferredCheckpointsAreWrittenTwoSecondsAfterTheLast) {
    // run receives a store fresh from Start; the other fields give the command then on disk, the
    // actions that ran, in order, and whether a write is still pending.
    struct Case {
        const char* name;
        std::function<void(LocalSaveStore&, LocalSaveStoreTest&)> run;
        std::optional<std::string> stored;
        std::vector<std::string> ran;
        bool armed;
    };
    // The delay is 2 s and a frame counts for at most 0.2 s, so nine frames make 1.8 s and leave
    // the checkpoint waiting, while the tenth completes it.
    const std::vector<Case> cases = {
        {"a deferred checkpoint waits for its timer",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             for (int i = 0; i < 9; ++i) s.Tick(0.2f);
         },
         "c0", {}, true},
        {"and is written on the frame that empties it",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             // Ten steps of 0.2f must finish the delay on this very frame; a rounding remainder
             // may not push the write to an eleventh.
             for (int i = 0; i < 10; ++i) s.Tick(0.2f);
         },
         "c1", {"a"}, false},
        {"a stalled frame of 5 s counts as 0.2 s: nine are not enough",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             // 45 s of reported time still count as only 9 x 0.2 = 1.8 s, so one long stall cannot
             // use up the delay.
             for (int i = 0; i < 9; ++i) s.Tick(5.0f);
         },
         "c0", {}, true},
        {"the tenth stalled frame writes",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             for (int i = 0; i < 10; ++i) s.Tick(5.0f);
         },
         "c1", {"a"}, false},
        {"negative and not-a-number frame times count nothing",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             // Even values of i pass not-a-number and odd ones pass -1. None of the 50 frames may
             // bring the write closer.
             for (int i = 0; i < 50; ++i) s.Tick(i % 2 ? -1.0f : std::numeric_limits<float>::quiet_NaN());
         },
         "c0", {}, true},
        {"a new checkpoint restarts the timer and replaces the action",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             for (int i = 0; i < 9; ++i) s.Tick(0.2f);
             s.SetCommandId("c2", true, t.Note("b"));
             // 3.6 s have passed since "c1" but only 1.8 s since "c2", and the delay is measured
             // from the latest checkpoint.
             for (int i = 0; i < 9; ++i) s.Tick(0.2f);
         },
         "c0", {}, true},
        {"... and only the last action runs",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c1", true, t.Note("a"));
             s.SetCommandId("c2", true, t.Note("b"));
             for (int i = 0; i < 10; ++i) s.Tick(0.2f);
         },
         "c2", {"b"}, false},
        {"a deferred checkpoint at the stored command does nothing, not even its action",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             s.SetCommandId("c0", true, t.Note("a"));
             // Four seconds of frames show that no timer was started; the action is dropped, not
             // postponed.
             for (int i = 0; i < 20; ++i) s.Tick(0.2f);
         },
         "c0", {}, false},
        {"an immediate one at the same command writes and runs it",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             Engine::Variables()["seen"] = "1";
             s.SetCommandId("c0", false, t.Note("a"));
         },
         "c0", {"a"}, false},
        {"the sixth deferral writes at once with its own action; the fifth's never runs",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             // The first five calls are put off and each replaces the one before. The sixth writes
             // "c6" directly, which bounds how long a steady stream of checkpoints can delay
             // saving. The 20 frames after it would expose a timer or action left over.
             for (int i = 1; i <= 6; ++i) s.SetCommandId("c" + std::to_string(i), true, t.Note(std::to_string(i)));
             for (int i = 0; i < 20; ++i) s.Tick(0.2f);
         },
         "c6", {"6"}, false},
        {"an immediate write disarms the timer without running the remembered action",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             // The action of "c1" is discarded together with its timer, so a caller that needs its
             // action to run cannot count on a deferred checkpoint.
             s.SetCommandId("c1", true, t.Note("a"));
             s.SetCommandId("c2", false, t.Note("b"));
             for (int i = 0; i < 20; ++i) s.Tick(0.2f);
         },
         "c2", {"b"}, false},
        {"after a write, five deferrals are put off again",
         [](LocalSaveStore& s, LocalSaveStoreTest& t) {
             // "c6" is written as the sixth deferral and the count starts again, so "c7" to "c11"
             // are five new deferrals and the file stays at "c6". A null action is accepted.
             for (int i = 1; i <= 6; ++i) s.SetCommandId("c" + std::to_string(i), true, nullptr);
             for (int i = 7; i <= 11; ++i) s.SetCommandId("c" + std::to_string(i), true, t.Note(std::to_string(i)));
         },
         "c6", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::ClearAppFiles();
        ran.clear();
        Engine::Variables().clear();
        // A new store drops the timer, the deferral count and the remembered action of the
        // previous case. The files and engine variables are cleared before Start, because Start
        // writes the baseline file.
        store = LocalSaveStore();
        Start();
        c.run(store, *this);
        EXPECT_EQ(StoredCommand(), c.stored);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(store.IsArmed(), c.armed);
    }
}

// The command has not changed but the variables have, and an immediate checkpoint must save them.
TEST_F(LocalSaveStoreTest, ImmediateCheckpointAtTheSameCommandStillWrites) {
    Start();
    Engine::Variables()["seen"] = "1";
    store.SetCommandId("c0", false, Note("a"));
    EXPECT_EQ(OnDisk("en/save.data")->data->variables, (Vars{{"seen", "1"}}));
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
}

// ---- What goes into the file ----

TEST_F(LocalSaveStoreTest, CheckpointsTakeTheEngineVariablesAtWriteTimeWithoutThePlayer) {
    store.Load("me", "en");
    auto save = Save("ep1", "ch1", "c0", Vars{{"old", "x"}, {"player", "Ann"}});
    save->variablesInit = Vars{{"start", "1"}, {"player", "Ann"}};
    store.SetSaveData(save);
    Engine::Variables() = {{"a", "1"}, {"player", "Ann"}};
    store.SetCommandId("c1", true, nullptr);
    // Expected in the file: the variables are collected when the timer fires, not when the
    // checkpoint was requested.
    Engine::Variables()["b"] = "2";  // changed after the checkpoint, before the timer ran out
    for (int i = 0; i < 10; ++i) store.Tick(0.2f);

    auto stored = OnDisk("en/save.data");
    ASSERT_TRUE(stored && stored->data);
    // "old" is gone, since a checkpoint replaces the save's map with the engine's. "player" is
    // left out here and also from variablesInit below.
    EXPECT_EQ(stored->data->variables, (Vars{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(stored->data->variablesInit, (Vars{{"start", "1"}}));
    EXPECT_EQ(stored->userId, "me");
    EXPECT_EQ(Engine::Variables().count("player"), 1u) << "the engine keeps its own variables";
}

TEST_F(LocalSaveStoreTest, SavesHandedInAreStoredWithTheirOwnVariables) {
    store.Load("me", "en");
    Engine::Variables() = {{"engine", "1"}};

    // Unlike a checkpoint, a save handed in keeps its own map: the file gets "s" and not "engine".
    // Only "player" is removed.
    store.SetSaveData(Save("ep1", "ch1", "c0", Vars{{"s", "1"}, {"player", "Ann"}}));
    EXPECT_EQ(OnDisk("en/save.data")->data->variables, (Vars{{"s", "1"}}));

    auto bare = Save("ep1", "ch2", "c0", std::nullopt);
    store.SetSaveData(bare);
    EXPECT_FALSE(OnDisk("en/save.data")->data->variables.has_value()) << "a save without maps stays without them";
    EXPECT_FALSE(OnDisk("en/save.data")->data->variablesInit.has_value());

    struct Case {
        const char* name;
        std::shared_ptr<SaveData> server;
        std::string expectCommand;
    };
    // The cases build on one another, so their order matters: the store starts at ep1/ch2, moves
    // to ch3, then EP1, then ep2, and the null save leaves that last one in place. Ids are matched
    // by exact case here, while SaveData::Compare below ignores case.
    const std::vector<Case> cases = {
        {"same episode and chapter: the local save stays", Save("ep1", "ch2", "server"), "c0"},
        {"another chapter is taken", Save("ep1", "ch3", "server-ch3", Vars{{"srv", "1"}}), "server-ch3"},
        {"ids differing in case are different", Save("EP1", "ch3", "server-case"), "server-case"},
        {"another episode is taken", Save("ep2", "ch3", "server-ep2"), "server-ep2"},
        {"no save is ignored", nullptr, "server-ep2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.ApplyServerSave(c.server);
        EXPECT_EQ(store.GetSaveData()->commandId, c.expectCommand);
        // The file must agree with memory after each step, so an accepted server save is written
        // at once and a refused one changes nothing.
        EXPECT_EQ(StoredCommand(), c.expectCommand);
    }
}

TEST_F(LocalSaveStoreTest, WithoutASaveCheckpointsStoreNothingAndWarn) {
    Host::LogCapture log;
    // Before Load there is no record at all, and Write returns without a warning. SetCommandId
    // does warn in that state.
    store.Write();  // before any load: nothing at all
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 0u);
    store.SetCommandId("c1", false, Note("a"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, LocalSaveStore::NoSaveDataWarning));

    store.Load("me", "en");
    EXPECT_EQ(store.GetSaveData(), nullptr);
    EXPECT_FALSE(store.HasNickname());
    log.Clear();
    // Even a deferred checkpoint runs its action right away when there is no save to write,
    // because no timer is started that could run it later.
    store.SetCommandId("c1", true, Note("b"));
    store.Write();
    // One warning for the checkpoint and one for the explicit Write.
    EXPECT_EQ(log.Count(Host::LogLevel::Warning), 2u);
    EXPECT_TRUE(StoredFile("en/save.data").empty());
    EXPECT_FALSE(store.IsArmed());
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"})) << "the callers' chains go on";
}

TEST_F(LocalSaveStoreTest, NicknameAndCompare) {
    store.Load("me", "en");
    auto save = Save("ep1", "ch1", "c0");
    save->nickName.reset();
    store.SetSaveData(save);
    EXPECT_FALSE(store.HasNickname());
    // The store shares the object it was given, so this change through the test's pointer is
    // visible to HasNickname without another SetSaveData.
    save->nickName = "";
    EXPECT_TRUE(store.HasNickname()) << "an empty nickname is one";

    struct Case {
        std::optional<std::string> nick, episode, chapter, command;
        bool same;
    };
    // Equality takes all four text fields, ignoring case, and null differs from any text. The
    // variables do not count: each case gives them a different map, and the first two still match.
    const std::vector<Case> cases = {
        {"Ann", "ep1", "ch1", "c0", true},
        {"ANN", "EP1", "Ch1", "C0", true},
        {"Ann", "ep1", "ch1", "c1", false},
        {"Ann", "ep1", "ch2", "c0", false},
        {"Ann", "ep2", "ch1", "c0", false},
        {"Bob", "ep1", "ch1", "c0", false},
        {std::nullopt, "ep1", "ch1", "c0", false},
        {"Ann", "ep1", "ch1", std::nullopt, false},
    };
    SaveData base = *Save("ep1", "ch1", "c0", Vars{{"a", "1"}});
    for (const Case& c : cases) {
        SaveData other;
        other.nickName = c.nick;
        other.episodeId = c.episode;
        other.chapterId = c.chapter;
        other.commandId = c.command;
        other.variables = Vars{{"different", "vars"}};
        EXPECT_EQ(base.Compare(&other), c.same) << c.nick.value_or("null") << " " << c.command.value_or("null");
    }
    EXPECT_FALSE(base.Compare(nullptr));
    // All other fields are unset on both sides, so only the nicknames decide, and they match only
    // if case folding reaches beyond ASCII.
    SaveData cyrillic, upper;
    cyrillic.nickName = "анна";
    upper.nickName = "АННА";
    EXPECT_TRUE(cyrillic.Compare(&upper));
}

// ---- Files: languages, users, older files ----

TEST_F(LocalSaveStoreTest, SwitchingLanguageWritesThePendingCheckpointUnderTheOldName) {
    Start();
    Engine::Variables() = {{"v", "en"}};
    store.SetCommandId("c2", true, Note("pending"));
    store.Load("me", "fr");
    EXPECT_EQ(StoredCommand("en/save.data"), "c2");
    EXPECT_EQ(OnDisk("en/save.data")->data->variables, (Vars{{"v", "en"}}));
    EXPECT_TRUE(ran.empty()) << "the flush does not run the remembered action";
    EXPECT_EQ(store.GetSaveData(), nullptr) << "no French save yet";
    EXPECT_EQ(store.FileName(), "fr/save.data");
    // Four seconds of frames show that the timer did not carry over to the new language.
    for (int i = 0; i < 20; ++i) store.Tick(0.2f);
    EXPECT_TRUE(ran.empty());

    // Coming back reads "c2" from the file, which confirms that the flush had saved it.
    store.Load("me", "en");
    EXPECT_EQ(store.GetSaveData()->commandId, "c2");
}

TEST_F(LocalSaveStoreTest, LegacyRootFileIsReadAndNeverWritten) {
    Data::LocalSaveData legacy;
    legacy.userId = "me";
    legacy.data = Save("ep1", "ch1", "legacy");
    // The older file lies at the root of the store, without a language folder, and is read when
    // "en/save.data" does not exist.
    ASSERT_TRUE(LocalDataStore::Write("save.data", Image(legacy)));
    ByteArray legacyBytes = StoredFile("save.data");

    store.Load("me", "en");
    ASSERT_TRUE(store.GetSaveData());
    EXPECT_EQ(store.GetSaveData()->commandId, "legacy");
    store.SetCommandId("next", false, nullptr);
    EXPECT_EQ(StoredCommand("en/save.data"), "next");
    // Equal bytes show that moving on to the language file left the older one untouched.
    EXPECT_EQ(StoredFile("save.data"), legacyBytes);

    // Once the language has its own file, the legacy one is not read.
    store.Load("me", "en");
    EXPECT_EQ(store.GetSaveData()->commandId, "next");
}

TEST_F(LocalSaveStoreTest, ARecordOfAnotherUserLoadsUnderTheCurrentId) {
    // The user id in the file does not decide whether it loads. The save is kept and the current
    // id replaces the stored one, first in memory and then on disk with the next write.
    Data::LocalSaveData other;
    other.userId = "someone-else";
    other.data = Save("ep1", "ch1", "theirs");
    ASSERT_TRUE(LocalDataStore::Write("en/save.data", Image(other)));
    store.Load("me", "en");
    EXPECT_EQ(store.Record()->userId, "me");
    EXPECT_EQ(store.GetSaveData()->commandId, "theirs");
    store.Write();
    EXPECT_EQ(OnDisk("en/save.data")->userId, "me");
}

TEST_F(LocalSaveStoreTest, ALanguageNameThatLeavesTheDataFolderStoresNothing) {
    Data::LocalSaveData legacy;
    legacy.data = Save("ep1", "ch1", "legacy");
    ASSERT_TRUE(LocalDataStore::Write("save.data", Image(legacy)));
    namespace fs = std::filesystem;
    const fs::path data = Host::Storage::PersistentDataPath();
    // The length 3 keeps the zero byte inside the string; built from the literal alone it would
    // end there and become the ordinary name "a".
    for (const std::string& language : {std::string("../x"), std::string("/abs"), std::string("a\0b", 3),
                                       std::string(""), std::string("..")}) {
        SCOPED_TRACE(language);
        store.Load("me", language);
        // An unusable name must not be treated like a language without a file yet, which would
        // have loaded the legacy save.
        EXPECT_EQ(store.GetSaveData(), nullptr) << "a fresh record, not the legacy one";
        store.SetSaveData(Save("ep1", "ch1", "c0"));
        store.SetCommandId("c1", false, nullptr);
    }
    std::vector<std::string> files;
    // The search starts one level above the data folder, so a file that slipped out to there is
    // found as well.
    for (auto& entry : fs::recursive_directory_iterator(data.parent_path())) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), data.parent_path()).string());
    }
    // Matching part of the name also keeps backups such as "save.data.backup", so the one expected
    // entry proves that nothing was rotated either.
    std::erase_if(files, [](const std::string& f) { return f.find("save.data") == std::string::npos; });
    EXPECT_EQ(files, (std::vector<std::string>{"data/usrdata/save.data"}));
}

TEST_F(LocalSaveStoreTest, OlderFilesLoadThroughTheResolver) {
    // An older root name, an unknown member at both levels, the save's variablesInit missing.
    BinaryImage image;
    // Row 0 describes the root and row 1 the save. Values follow in the order of the row's names,
    // so Record(1) fills "data" and the texts after it are chapterId, commandId and episodeId.
    // Null is the nickname, 17 the unknown member and Map(1) the variables; the empty sequence is
    // "extra" and "old-user" the userId. A value out of place would shift all those behind it.
    image.Row("Data.SaveFileV0", {"data", "extra", "userId"})
        .Row(SaveData::TypeName, {"chapterId", "commandId", "episodeId", "nickName", "unknown", "variables"})
        .Record(0)
        .Record(1)
        .Text("ch1")
        .Text("c9")
        .Text("ep1")
        .Null()
        .Int(17)
        .Map(1)
        .Text("k")
        .Text("v")
        .Sequence(0)
        .Text("old-user");
    ASSERT_TRUE(LocalDataStore::Write("en/save.data", image.Image()));
    store.Load("me", "en");
    auto save = store.GetSaveData();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->commandId, "c9");
    // A stored null and a member missing from the row, variablesInit below, both come back as
    // nullopt.
    EXPECT_EQ(save->nickName, std::nullopt);
    EXPECT_EQ(save->variables, (Vars{{"k", "v"}}));
    EXPECT_EQ(save->variablesInit, std::nullopt);
    EXPECT_EQ(store.Record()->userId, "me");
}

// ---- Damaged files ----

TEST_F(LocalSaveStoreTest, DamagedFilesGiveTheDocumentedRecordAndLoseNothing) {
    auto record = [](const std::string& command) {
        Data::LocalSaveData r;
        r.userId = "me";
        r.data = Save("ep1", "ch1", command);
        return Image(r);
    };
    // A well-formed record of another type: frame and image are both good, so only the check of
    // the root type can turn it down.
    auto settingsImage = [] {
        LocalUserSettings settings;
        return *WriteRecordImage(settings);
    };
    // Which copy the load must end up with.
    enum class Expect { Previous, Last, Legacy, Fresh };
    struct Case {
        const char* name;
        std::function<void()> damage;  // with "previous" as the backup and "last" as the file
        Expect expect;
    };
    auto current = [] { return Testing::StoredPath("en/save.data"); };
    const std::vector<Case> cases = {
        {"intact", [] {}, Expect::Last},
        {"truncated frame",
         [&] {
             // Half of the file is cut off, so the frame is incomplete.
             ByteArray b = StoredFile("en/save.data");
             b.resize(b.size() / 2);
             Testing::PutFile("en/save.data", b);
         },
         Expect::Previous},
        {"bad CRC",
         [&] {
             ByteArray b = StoredFile("en/save.data");
             // One byte is inverted and the length stays the same, so the damage cannot be noticed
             // by size.
             b[8] ^= 0xFF;
             Testing::PutFile("en/save.data", b);
         },
         Expect::Previous},
        {"good frame with a garbage image",
         [] { Testing::PutFile("en/save.data", LocalDataStore::Pack(ByteArray{'T', 'B', 'S', 'D', 2, 0, 9, 9, 9})); },
         Expect::Previous},
        {"good frame with a truncated image",
         [&] {
             ByteArray image = record("last");
             // The image is shortened before it is packed, so the frame matches its content and
             // only reading the record can fail.
             image.resize(image.size() - 3);
             Testing::PutFile("en/save.data", LocalDataStore::Pack(image));
         },
         Expect::Previous},
        {"empty file", [&] { Testing::PutFile("en/save.data", {}); }, Expect::Previous},
        {"wrong root type", [&] { Testing::PutFile("en/save.data", LocalDataStore::Pack(settingsImage())); },
         Expect::Previous},
        {"current file gone (killed between rotating and writing)", [&] { std::filesystem::remove(current()); },
         Expect::Previous},
        {"only a legacy file",
         [&] {
             std::filesystem::remove(current());
             // The backup must go too, since it would be preferred to the legacy file.
             std::filesystem::remove(current() + ".backup");
         },
         Expect::Legacy},
        {"both copies damaged: the legacy file",
         [&] {
             Testing::PutFile("en/save.data", LocalDataStore::Pack(ByteArray{1, 2, 3}));
             Testing::PutFile("en/save.data.backup", LocalDataStore::Pack(ByteArray{4, 5, 6}));
         },
         Expect::Legacy},
        {"everything damaged: a fresh record",
         [&] {
             Testing::PutFile("en/save.data", LocalDataStore::Pack(ByteArray{1, 2, 3}));
             Testing::PutFile("en/save.data.backup", {});
             Testing::PutFile("save.data", LocalDataStore::Pack(ByteArray{7}));
         },
         Expect::Fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::ClearAppFiles();
        ASSERT_TRUE(LocalDataStore::Write("save.data", record("legacy")));
        // The second write to this name rotates "previous" into ".backup" and leaves "last" as the
        // current file, which gives three distinct copies to tell apart by command.
        ASSERT_TRUE(LocalDataStore::Write("en/save.data", record("previous")));
        ASSERT_TRUE(LocalDataStore::Write("en/save.data", record("last")));
        c.damage();

        Host::LogCapture log;
        // A new store is used so that nothing from an earlier case can stand in for what the files
        // hold.
        LocalSaveStore fresh;
        fresh.Load("me", "en");
        // A missing save gives nullopt here, which fails a comparison with any expected command.
        std::optional<std::string> loaded = fresh.GetSaveData() ? fresh.GetSaveData()->commandId : std::nullopt;
        switch (c.expect) {
        case Expect::Last: EXPECT_EQ(loaded, "last"); break;
        case Expect::Previous:
            EXPECT_EQ(loaded, "previous");
            // Restored at once: the good copy is the current file again, and still the backup.
            EXPECT_EQ(StoredCommand("en/save.data"), "previous");
            // Keeping the backup intact matters: rotating the damaged file over it would leave
            // only one good copy.
            EXPECT_EQ(StoredCommand("en/save.data.backup"), "previous");
            break;
        case Expect::Legacy: EXPECT_EQ(loaded, "legacy"); break;
        case Expect::Fresh:
            EXPECT_EQ(fresh.GetSaveData(), nullptr);
            // Losing every copy is logged as an error, and the store still ends up with a usable
            // record.
            EXPECT_TRUE(log.Contains(Host::LogLevel::Error, LocalSaveStore::LoadErrorMessage));
            break;
        }
        EXPECT_EQ(fresh.Record()->userId, "me");
    }
}

} // namespace
} // namespace Quillora::Player::Tellcore
