// A process killed at any moment while it writes saves and settings leaves files that load as the
// last or the previous version, never as a fresh record or a mix of two.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppRecords.h"
#include "app/LocalSaveStore.h"
#include "app/LocalUserSettings.h"
#include "support/MemoryDataFolder.h"

namespace Quillora::Player::Tellcore {
namespace {

constexpr int Rounds = 200;

// Operation n of the writer: a new save handed in, a checkpoint, or a settings write.
enum class Op { Save, Checkpoint, Settings };
Op OpOf(int n) { return static_cast<Op>(n % 3); }

// The variables of version n: its number and a list growing with it, so versions differ in size.
SaveData::Variables VariablesOf(int n) {
    SaveData::Variables v{{"n", std::to_string(n)}, {"player", "Ann"}};
    for (int i = 0; i < n % 300; ++i) v["var" + std::to_string(i)] = std::to_string(n * 7 + i);
    return v;
}

// The version a save holds, or -1 when it is no consistent version.
int VersionOf(const std::shared_ptr<SaveData>& save) {
    if (!save || !save->variables || !save->commandId) return -1;
    auto it = save->variables->find("n");
    if (it == save->variables->end()) return -1;
    int n = std::stoi(it->second);
    SaveData::Variables expected = VariablesOf(n);
    expected.erase("player");
    if (*save->variables != expected || *save->commandId != "c" + it->second) return -1;
    if (OpOf(n) == Op::Save && save->chapterId != "ch" + it->second) return -1;
    return n;
}

[[noreturn]] void Writer(int start, int ackFd) {
    LocalSaveStore store;
    store.Load("me", "en");
    auto settings = LocalUserSettings::Read(LocalUserSettings::FileName);
    int ready = -1;  // the kill is timed from here
    if (::write(ackFd, &ready, sizeof ready) != sizeof ready) ::_exit(1);
    for (int n = start + 1;; ++n) {
        switch (OpOf(n)) {
        case Op::Save: {
            auto save = std::make_shared<SaveData>();
            save->episodeId = "ep1";
            save->chapterId = "ch" + std::to_string(n);
            save->commandId = "c" + std::to_string(n);
            save->variables = VariablesOf(n);
            store.SetSaveData(save);
            break;
        }
        case Op::Checkpoint: {
            const auto v = VariablesOf(n);
            Engine::Variables() = Engine::VariableMap(v.begin(), v.end());
            store.SetCommandId("c" + std::to_string(n), true, nullptr);
            for (int i = 0; i < 10; ++i) store.Tick(0.2f);
            break;
        }
        case Op::Settings:
            settings->language = std::to_string(n);
            settings->Write();
            break;
        }
        if (::write(ackFd, &n, sizeof n) != sizeof n) ::_exit(1);
    }
}

// The next operation of a kind after version n.
int NextOf(Op kind, int n, bool save) {
    for (int m = n + 1;; ++m) {
        if (save ? OpOf(m) != Op::Settings : OpOf(m) == kind) return m;
    }
}

TEST(SaveKill, KilledMidWriteLoadsTheLastOrThePreviousVersion) {
    Testing::MemoryDataFolder memory;
    Testing::ClearAppFiles();
    Testing::EngineHost host;
    {
        LocalSaveStore seed;
        seed.Load("me", "en");
        auto save = std::make_shared<SaveData>();
        save->commandId = "c0";
        save->chapterId = "ch0";
        save->variables = VariablesOf(0);
        seed.SetSaveData(save);
        auto settings = LocalUserSettings::Read(LocalUserSettings::FileName);
        settings->language = "-1";
        ASSERT_TRUE(settings->Write());
    }
    std::mt19937 random(20261230);
    int saveVersion = 0, settingsVersion = -1;
    int broken = 0, restored = 0, killedWithAcks = 0;
    for (int round = 0; round < Rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int start = std::max(saveVersion, settingsVersion);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Writer(start, fds[1]);
        }
        ::close(fds[1]);
        int ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ::usleep(std::uniform_int_distribution<int>(0, 8000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        int lastSave = saveVersion, lastSettings = settingsVersion, n = 0, acks = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            ++acks;
            (OpOf(n) == Op::Settings ? lastSettings : lastSave) = n;
        }
        ::close(fds[0]);
        killedWithAcks += acks > 0;

        // Now and then the current file is damaged after the kill: its backup must come back.
        std::optional<int> fromBackup;
        if (round % 10 == 9) {
            auto bytes = LocalDataStore::LoadFile("en/save.data.backup", false);
            auto backup = bytes ? ReadRecordImage<Data::LocalSaveData>(*bytes) : nullptr;
            if (backup && Host::Storage::IsFile(Testing::StoredPath("en/save.data"))) {
                fromBackup = VersionOf(backup->data);
                Testing::PutFile("en/save.data", LocalDataStore::Pack(ByteArray{'T', 'B', 'S', 'D', 0, 0, 0}));
            }
        }

        LocalSaveStore store;
        store.Load("me", "en");
        int loaded = VersionOf(store.GetSaveData());
        auto settings = LocalUserSettings::Read(LocalUserSettings::FileName);
        int settingsLoaded = settings->language ? std::stoi(*settings->language) : -100;
        // The version written last, or the one being written when the kill came (the writer goes
        // on from the newer of the two files it found).
        bool saveOk = fromBackup ? loaded == *fromBackup && loaded >= 0
                                 : loaded == lastSave || loaded == NextOf(Op::Save, std::max(lastSave, start), true);
        bool settingsOk = settingsLoaded == lastSettings ||
                          settingsLoaded == NextOf(Op::Settings, std::max(lastSettings, start), false);
        if (!saveOk || !settingsOk) {
            ++broken;
            ADD_FAILURE() << "round " << round << ": save " << loaded << " after " << lastSave << ", settings "
                          << settingsLoaded << " after " << lastSettings;
        }
        restored += fromBackup.has_value();
        if (fromBackup) {
            auto current = LocalDataStore::LoadFile("en/save.data", false);
            auto record = current ? ReadRecordImage<Data::LocalSaveData>(*current) : nullptr;
            EXPECT_TRUE(record && VersionOf(record->data) == loaded) << "the restored save is current again";
        }
        saveVersion = std::max(loaded, 0);
        settingsVersion = settingsLoaded;
        if (broken > 3) break;
    }
    EXPECT_EQ(broken, 0);
    EXPECT_GT(restored, 0);
    // Kills fall 0-8 ms after the writer is ready; on a loaded machine fewer of them land after a
    // finished write, so this only guards against rounds that never let the writer write.
    EXPECT_GT(killedWithAcks, Rounds / 10) << "the writer got to write in enough rounds";
    Testing::ClearAppFiles();
}

} // namespace
} // namespace Quillora::Player::Tellcore
