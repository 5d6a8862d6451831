// A process killed at random moments while uploads are answered during deferred checkpoints: every
// load gives a save whose variables are those of its command.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "app/LocalSaveStore.h"
#include "app/controller/UploadedSave.h"
#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "player/engine/Engine.h"
#include "support/MemoryDataFolder.h"

namespace Quillora::Testing {
namespace {

namespace T = Player::Tellcore;

constexpr int Rounds = 60;

// The story variables at checkpoint n: its number and a list growing with it.
T::SaveData::Variables VariablesOf(int n) {
    T::SaveData::Variables v{{"n", std::to_string(n)}};
    for (int i = 0; i < n % 150; ++i) v["var" + std::to_string(i)] = std::to_string(n * 7 + i);
    return v;
}

// The checkpoint a save holds, or -1 when its variables are not those of its command.
int CheckpointOf(const std::shared_ptr<T::SaveData>& save) {
    if (!save || !save->variables || !save->commandId) return -1;
    auto it = save->variables->find("n");
    if (it == save->variables->end()) return -1;
    const int n = std::stoi(it->second);
    if (*save->commandId != "c" + it->second || *save->variables != VariablesOf(n)) return -1;
    return n;
}

// The save path of a playing controller: each checkpoint is deferred and the story moves its
// variables on; an upload of the save is answered while the checkpoint is pending (or just after
// it was written), and the server hands back its own copy or the store's object.
[[noreturn]] void PlayerProcess(int start, int ackFd, unsigned seed) {
    std::mt19937 random(seed);
    T::LocalSaveStore store;
    store.Load("me", "en");
    int ready = -1;
    if (::write(ackFd, &ready, sizeof ready) != sizeof ready) ::_exit(1);
    for (int n = start + 1;; ++n) {
        const auto v = VariablesOf(n);
        Player::Engine::Variables() = Player::Engine::VariableMap(v.begin(), v.end());
        store.SetCommandId("c" + std::to_string(n), true, nullptr);
        const int frames = static_cast<int>(random() % 14);  // the deferral is 10 such frames
        for (int i = 0; i < frames; ++i) store.Tick(0.2f);
        auto sent = store.GetSaveData();
        std::shared_ptr<T::SaveData> answer = sent;
        if (random() % 2) {
            auto snapshot = T::SnapshotForUpload(*sent);
            answer = snapshot ? T::RestoreSnapshot(*snapshot) : nullptr;
        }
        T::KeepAfterUpload(store, answer);
        if (::write(ackFd, &n, sizeof n) != sizeof n) ::_exit(1);
    }
}

TEST(UploadKill, EveryLoadAfterAKillHasTheVariablesOfItsCommand) {
    MemoryDataFolder memory("upload-kill");
    Host::TestLoop loop;
    auto root = Host::GameObject::Create("play");
    root->AddComponent<Player::Engine>();
    {
        T::LocalSaveStore seed;
        seed.Load("me", "en");
        auto save = std::make_shared<T::SaveData>();
        save->episodeId = "ep1";
        save->chapterId = "ch1";
        save->commandId = "c0";
        save->variables = VariablesOf(0);
        seed.SetSaveData(save);
    }
    std::mt19937 random(20261230);
    int last = 0, broken = 0, killedWithAcks = 0;
    for (int round = 0; round < Rounds && broken <= 3; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            PlayerProcess(last, fds[1], random());
        }
        ::close(fds[1]);
        int ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ::usleep(std::uniform_int_distribution<int>(0, 6000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        int acked = last, n = 0, acks = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            acked = n;
            ++acks;
        }
        ::close(fds[0]);
        killedWithAcks += acks > 0;
        T::LocalSaveStore store;
        store.Load("me", "en");
        const int loaded = CheckpointOf(store.GetSaveData());
        // The checkpoint of the last answered upload, or one the kill caught after its write.
        if (loaded < acked || loaded > acked + 1) {
            ++broken;
            ADD_FAILURE() << "round " << round << ": loaded checkpoint " << loaded << " after " << acked;
        }
        last = std::max(loaded, last);
    }
    EXPECT_EQ(broken, 0);
    EXPECT_GT(killedWithAcks, Rounds / 4) << "the player got to upload in enough rounds";
    root->DestroyImmediate();
}

} // namespace
} // namespace Quillora::Testing
