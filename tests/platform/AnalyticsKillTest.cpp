// A process killed at any moment while it adds records, saves the queue image and removes
// acknowledged records loses no record whose add had returned.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "PlatformTestSupport.h"

namespace Quillora::Player::Tellcore {
namespace {

constexpr int Rounds = 60;

std::string IdOf(int n) {
    std::string id = std::to_string(n);
    return std::string(8 - id.size(), 'n') + id;
}

// Adds records n = start+1, start+2, ... and reports each n once its add returned; every few
// adds the loop runs past the delayed save, so kills land in image saves as well.
[[noreturn]] void Writer(int start, int ackFd) {
    Testing::TrackerWorld world(false);
    auto tracker = world.Open();
    int ready = -1;
    if (::write(ackFd, &ready, sizeof ready) != sizeof ready) ::_exit(1);
    for (int n = start + 1;; ++n) {
        tracker->Add(Testing::Metric(IdOf(n), std::string(static_cast<std::size_t>(n % 50), 'v')));
        if (::write(ackFd, &n, sizeof n) != sizeof n) ::_exit(1);
        if (n % 7 == 0) world.loop.StepSeconds(1.1);
    }
}

TEST(AnalyticsKill, KilledAnywhereKeepsEveryRecordWhoseAddReturned) {
    Testing::MemoryDataFolder memory;
    std::filesystem::remove_all(LocalDataStore::GetDataFolder());
    std::mt19937 random(20261230);
    int first = 1, last = 0;  // the records the queue must hold: first..last
    int inFlightKept = 0, adds = 0;
    for (int round = 0; round < Rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Writer(last, fds[1]);
        }
        ::close(fds[1]);
        int value = 0;
        ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        int acknowledged = last;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
        ::close(fds[0]);
        adds += acknowledged - last;

        Testing::TrackerWorld world(false);
        auto tracker = world.Open();
        std::vector<std::string> expected;
        for (int n = first; n <= acknowledged; ++n) expected.push_back(IdOf(n));
        std::vector<std::string> found;
        for (const auto& r : tracker->Queue()) found.push_back(r->id);
        if (found.size() == expected.size() + 1 && found.back() == IdOf(acknowledged + 1)) {
            ++inFlightKept;  // the add the kill interrupted had reached the journal
            found.pop_back();
            ++acknowledged;
        }
        ASSERT_EQ(found, expected) << "round " << round;
        last = acknowledged;
        // Every few rounds the server acknowledges the older half, as a login would.
        if (round % 4 == 3) {
            std::set<std::string> older;
            int middle = (first + last) / 2;
            for (int n = first; n <= middle; ++n) older.insert(IdOf(n));
            tracker->Remove(older);
            first = middle + 1;
            if (round % 8 == 7) world.loop.StepSeconds(1.1);  // else the journal alone carries it
        }
    }
    EXPECT_GT(adds, Rounds) << "the writer got going in most rounds";
    RecordProperty("adds", adds);
    RecordProperty("in_flight_kept", inFlightKept);
}

} // namespace
} // namespace Quillora::Player::Tellcore
