/*
 * Drives the NativeVideoPlayer facade over a scripted FakeBackend, so loading, readiness and
 * closing can be checked frame by frame without decoding. A load makes a backend through the
 * static factory; loop steps then let the player notice readiness, take the texture, run the
 * callback and carry out a pending play. Tests flip fields on the newest backend and read the
 * shared Calls log to see what reached it. Closing is split: Stop, a pending callback and removal
 * from Players() happen at once, the backend's own Close on the fourth frame after. The factory
 * outlives a test, so tests that set it reset it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/storage/Storage.h"
#include "platform/video/NativeVideoPlayer.h"
#include "platform/video/NullVideoBackend.h"
#include "support/TempDir.h"

using namespace Quillora::Player::Tellcore;

namespace {

// What a fake backend was asked, shared with the test after the facade owns the backend.
struct Calls {
    std::vector<std::string> log;
    // Matches whole entries, so a load is found only together with its path, as in "LoadLocal "
    // plus the path.
    int count(const std::string& name) const { return static_cast<int>(std::count(log.begin(), log.end(), name)); }
    float volume = -1;
};

struct FakeBackend : IVideoBackend {
    // Shared ownership keeps the log readable after the player has let go of its backend.
    std::shared_ptr<Calls> calls;
    bool acceptData = false;
    bool acceptPath = true;
    bool ready = false;
    Host::TexturePtr texture;
    bool giveTexture = true;

    explicit FakeBackend(std::shared_ptr<Calls> c) : calls(std::move(c)) {}
    Host::TexturePtr Texture() override {
        calls->log.push_back("Texture");
        return giveTexture ? texture : nullptr;
    }
    bool LoadLocal(const std::string& path, bool) override {
        calls->log.push_back("LoadLocal " + path);
        if (acceptPath) texture = Host::Texture::Create(16, 8, Host::TextureFormat::RGBA32, false);
        return acceptPath;
    }
    bool LoadUrl(const std::string& url, bool) override {
        calls->log.push_back("LoadUrl " + url);
        return acceptPath;
    }
    bool LoadData(std::span<const std::uint8_t>, bool) override {
        calls->log.push_back("LoadData");
        return acceptData;
    }
    bool IsReady() override { return ready; }
    void SetVolume(float v) override { calls->volume = v; }
    void Play() override { calls->log.push_back("Play"); }
    void Pause() override { calls->log.push_back("Pause"); }
    void Stop() override { calls->log.push_back("Stop"); }
    void Tick() override { calls->log.push_back("Tick"); }
    void Close() override {
        calls->log.push_back("Close");
        // Destroys the texture but keeps the pointer, so a player still holding it sees a
        // destroyed texture and has to read it as none. A refused load has nothing to destroy.
        if (texture) Host::Texture::Destroy(texture);
    }
    const char* TypeName() const override { return "FakeBackend"; }
};

class NativeVideoPlayerTest : public ::testing::Test {
protected:
    Host::TestLoop loop;
    Quillora::Testing::TempDir dir{"video"};
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    // Not owned; the player holds the backend, so a test may use this only before the delayed
    // close.
    FakeBackend* last = nullptr; // the newest backend made
    // Copied into a backend when the factory makes it, so a change affects the next load and not
    // the current one.
    bool acceptData = false;
    bool acceptPath = true;
    std::string file = dir / "clip.mp4";

    void SetUp() override {
        // The lambda holds this fixture, so TearDown has to drop the factory before the fixture
        // goes.
        NativeVideoPlayer::SetBackendFactory([this] {
            auto b = std::make_unique<FakeBackend>(calls);
            b->acceptData = acceptData;
            b->acceptPath = acceptPath;
            last = b.get();
            return b;
        });
        // LoadPath refuses a missing file, so one is put in place; the fake never reads its
        // contents.
        Host::Storage::ReplaceFile(file, std::string_view("video bytes"));
    }
    void TearDown() override { NativeVideoPlayer::ResetBackendChoice(); }

    int Count(const std::string& name) const { return calls->count(name); }
};

TEST_F(NativeVideoPlayerTest, PlayBeforeReadinessStartsWhenTheTextureIsTakenAndPauseCancelsIt) {
    for (bool pauseFirst : {false, true}) {
        // The backend closed at the end of the first round may still log during the second, which
        // does no harm as only Play is counted.
        calls->log.clear();
        NativeVideoPlayer player;
        int loaded = 0;
        ASSERT_TRUE(player.LoadPath(file, false, [&] { ++loaded; }));
        EXPECT_EQ(player.GetWidth(), 0);
        player.Play();
        player.Play(); // a second play makes no second call
        if (pauseFirst) player.Pause();
        loop.Step(2);
        EXPECT_EQ(Count("Play"), 0);
        EXPECT_EQ(loaded, 0);
        // One step from here takes the texture, runs the callback and starts a play that is still
        // pending.
        last->ready = true;
        loop.Step();
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(Count("Play"), pauseFirst ? 0 : 1) << pauseFirst;
        EXPECT_EQ(player.GetWidth(), 16);
        EXPECT_EQ(player.GetHeight(), 8);
        player.Play();
        player.Play();
        // Both rounds end at one: after the queued play these two calls add nothing, and after the
        // cancelled one only the first gets through.
        EXPECT_EQ(Count("Play"), 1);
        loop.Step(3);
        EXPECT_EQ(loaded, 1);
    }
}

TEST_F(NativeVideoPlayerTest, ReadinessWithoutATextureCallsBackOnceAndKeepsAsking) {
    NativeVideoPlayer player;
    int loaded = 0;
    ASSERT_TRUE(player.LoadPath(file, false, [&] { ++loaded; }));
    last->giveTexture = false;
    last->ready = true;
    loop.Step(3);
    EXPECT_EQ(loaded, 1);
    // One request per step: the callback is not repeated, but the texture is asked for until there
    // is one.
    EXPECT_EQ(Count("Texture"), 3);
    EXPECT_EQ(player.Texture(), nullptr);
    last->giveTexture = true;
    loop.Step();
    EXPECT_NE(player.Texture(), nullptr);
    EXPECT_EQ(loaded, 1);
}

TEST_F(NativeVideoPlayerTest, CloseWhileLoadingCallsBackOnceAndTheBackendClosesOnTheFourthFrame) {
    NativeVideoPlayer player;
    int loaded = 0;
    ASSERT_TRUE(player.LoadPath(file, false, [&] { ++loaded; }));
    Host::GameObject* host = player.GetHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetName(), "VideoPlayer");
    player.Play();
    // Kept because ready is set on this backend after Close; it still exists then, as its own
    // Close comes frames later.
    FakeBackend* closed = last;
    player.Close();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Count("Stop"), 1);
    EXPECT_TRUE(NativeVideoPlayer::Players().empty());
    closed->ready = true; // a later readiness of that backend calls nothing
    calls->log.clear();
    loop.Step(3);
    EXPECT_EQ(Count("Close"), 0);
    EXPECT_EQ(Count("Tick"), 0);
    loop.Step();
    EXPECT_EQ(Count("Close"), 1);
    EXPECT_EQ(loaded, 1);
    // The closed player's object is gone, not only inactive.
    loop.Step();
    for (auto& root : Host::GameObject::Roots()) EXPECT_NE(root->GetName(), "VideoPlayer");
    player.Close(); // idle: nothing
    EXPECT_EQ(Count("Close"), 1);
}

TEST_F(NativeVideoPlayerTest, TheTextureOfAClosedBackendReadsAsNoneOnceDestroyed) {
    NativeVideoPlayer player;
    ASSERT_TRUE(player.LoadPath(file, false, {}));
    last->ready = true;
    loop.Step();
    ASSERT_NE(player.Texture(), nullptr);
    player.Close();
    // Two steps fall short of the fourth frame and the three after them pass it, so the sizes are
    // read on both sides of the destruction.
    loop.Step(2);
    EXPECT_EQ(player.GetWidth(), 16); // still alive until the backend is closed
    loop.Step(3);
    EXPECT_EQ(player.Texture(), nullptr);
    EXPECT_EQ(player.GetWidth(), 0);
    EXPECT_EQ(player.GetHeight(), 0);
}

TEST_F(NativeVideoPlayerTest, ReloadClosesTheOldVideoAndItsPendingCallback) {
    NativeVideoPlayer player;
    int first = 0, second = 0;
    ASSERT_TRUE(player.LoadPath(file, false, [&] { ++first; }));
    ASSERT_TRUE(player.LoadPath(file, true, [&] { ++second; }));
    // The second load closes the first video inside the call, so the first caller hears back
    // before it returns while the new one still waits.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(NativeVideoPlayer::Players().size(), 1u);
    last->ready = true;
    loop.Step();
    EXPECT_EQ(second, 1);
}

TEST_F(NativeVideoPlayerTest, RefusedInputsEndWithFalseAndCallBackExceptForAnEmptyPath) {
    struct Case {
        const char* name;
        std::function<bool(NativeVideoPlayer&, NativeVideoPlayer::Callback)> load;
        bool callsBack;
    };
    const std::vector<Case> cases = {
        {"null bytes", [](NativeVideoPlayer& p, auto cb) { return p.LoadBytes(nullptr, false, cb); }, true},
        {"empty path", [](NativeVideoPlayer& p, auto cb) { return p.LoadPath("", false, cb); }, false},
        {"missing file", [&](NativeVideoPlayer& p, auto cb) { return p.LoadPath(dir / "none.mp4", false, cb); }, true},
        {"refused path",
         [&](NativeVideoPlayer& p, auto cb) {
             // Read by the factory during the call below, and put back by the loop for the next
             // case.
             acceptPath = false;
             return p.LoadPath(file, false, cb);
         },
         true},
        {"refused url",
         [&](NativeVideoPlayer& p, auto cb) {
             acceptPath = false;
             return p.LoadPath("https://127.0.0.1/v.mp4", false, cb);
         },
         true},
    };
    for (const auto& c : cases) {
        acceptPath = true;
        NativeVideoPlayer player;
        int loaded = 0;
        EXPECT_FALSE(c.load(player, [&] { ++loaded; })) << c.name;
        EXPECT_EQ(loaded, c.callsBack ? 1 : 0) << c.name;
        EXPECT_EQ(player.GetHost(), nullptr) << c.name;
        EXPECT_TRUE(NativeVideoPlayer::Players().empty()) << c.name;
    }
    // No backend kind available: the path load does not call back.
    NativeVideoPlayer::SetBackendFactory(nullptr);
    NativeVideoPlayer player;
    int loaded = 0;
    EXPECT_FALSE(player.LoadPath(file, false, [&] { ++loaded; }));
    EXPECT_EQ(loaded, 0);
}

TEST_F(NativeVideoPlayerTest, RefusedBytesPlayFromADigestNamedCacheFileWrittenOnce) {
    Host::LogCapture log;
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
    const std::string name = NativeVideoPlayer::HashName(bytes);
    // Pins the digest of these five bytes, so a changed naming scheme, which would no longer find
    // existing cache files, fails here.
    EXPECT_EQ(name, "7cfdd07889b3295d6a550914ab35e068");
    const std::string cached = Host::Storage::TemporaryCachePath() + "/" + name + ".mp4";
    Host::Storage::DeleteFile(cached);
    {
        NativeVideoPlayer player;
        ASSERT_TRUE(player.LoadBytes(&bytes, false, {}));
        EXPECT_EQ(calls->log.back(), "LoadLocal " + cached);
        EXPECT_EQ(*Host::Storage::ReadFile(cached), bytes);
        EXPECT_TRUE(log.Contains("NativeVideoPlayer: LoadData is not implemented by FakeBackend, using fallback"));
    }
    // The same bytes again: the file is reused, not rewritten.
    auto stamp = std::filesystem::last_write_time(cached);
    // Moved back an hour so that a rewrite would show even where file times are coarse.
    std::filesystem::last_write_time(cached, stamp - std::chrono::hours(1));
    stamp = std::filesystem::last_write_time(cached);
    {
        NativeVideoPlayer player;
        ASSERT_TRUE(player.LoadBytes(&bytes, false, {}));
    }
    EXPECT_EQ(std::filesystem::last_write_time(cached), stamp);
    // A file of that name with other contents is overwritten.
    Host::Storage::ReplaceFile(cached, std::string_view("other"));
    {
        NativeVideoPlayer player;
        ASSERT_TRUE(player.LoadBytes(&bytes, false, {}));
    }
    // The name matched but the contents did not: reuse depends on the bytes, not on the file
    // merely being there.
    EXPECT_EQ(*Host::Storage::ReadFile(cached), bytes);
    // Bytes the backend takes never touch the cache.
    acceptData = true;
    // Different bytes give a different name, so the files made above cannot affect this check.
    const std::vector<std::uint8_t> other = {9, 9};
    NativeVideoPlayer player;
    ASSERT_TRUE(player.LoadBytes(&other, false, {}));
    EXPECT_FALSE(Host::Storage::IsFile(Host::Storage::TemporaryCachePath() + "/" + NativeVideoPlayer::HashName(other) +
                                       ".mp4"));
}

TEST_F(NativeVideoPlayerTest, GlobalVolumeBeforeALoadIsAppliedByTheNextLoad) {
    NativeVideoPlayer::SetGlobalVolume(0.25f);
    // With no player loaded nothing receives the volume; it is kept for the next load.
    EXPECT_EQ(calls->volume, -1.0f);
    NativeVideoPlayer player;
    ASSERT_TRUE(player.LoadPath(file, false, {}));
    EXPECT_FLOAT_EQ(calls->volume, 0.25f);
    NativeVideoPlayer::SetGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(calls->volume, 0.5f);
    // The global value leaves the player's own volume at 1; with that, the backend gets 0.5
    // unchanged.
    EXPECT_FLOAT_EQ(player.GetVolume(), 1.0f);
}

TEST_F(NativeVideoPlayerTest, DestroyingAPlayerClosesIt) {
    // Declared outside the block because the destructor still runs the pending callback.
    int loaded = 0;
    {
        NativeVideoPlayer player;
        ASSERT_TRUE(player.LoadPath(file, false, [&] { ++loaded; }));
    }
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(NativeVideoPlayer::Players().empty());
    // The delayed close does not depend on the player, which is already gone.
    loop.Step(4);
    EXPECT_EQ(Count("Close"), 1);
}

TEST(NullVideoBackendTest, RefusesEveryLoad) {
    NullVideoBackend backend;
    const std::vector<std::uint8_t> bytes = {1};
    EXPECT_FALSE(backend.LoadLocal("a.mp4", false));
    EXPECT_FALSE(backend.LoadUrl("https://127.0.0.1/a.mp4", false));
    EXPECT_FALSE(backend.LoadData(bytes, true));
    EXPECT_FALSE(backend.IsReady());
    EXPECT_EQ(backend.Texture(), nullptr);
    NativeVideoPlayer::SetBackendFactory([] { return std::make_unique<NullVideoBackend>(); });
    Quillora::Testing::TempDir dir{"video"};
    Host::Storage::ReplaceFile(dir / "a.mp4", std::string_view("x"));
    NativeVideoPlayer player;
    int loaded = 0;
    EXPECT_FALSE(player.LoadPath(dir / "a.mp4", false, [&] { ++loaded; }));
    // A refusal by the backend runs the callback, unlike a load with no backend kind available,
    // which stays silent.
    EXPECT_EQ(loaded, 1);
    NativeVideoPlayer::ResetBackendChoice();
}

TEST(NativeVideoPlayerChoiceTest, ChoosesTheEnginePlayerOnLinux) {
    // Starts from no choice, so that the log line below has to come from this StaticInit call.
    NativeVideoPlayer::ResetBackendChoice();
    Host::LogCapture log;
    EXPECT_TRUE(NativeVideoPlayer::StaticInit());
    EXPECT_TRUE(log.Contains("NativeVideoPlayer: using VideoPlayer implementation"));
    EXPECT_TRUE(NativeVideoPlayer::StaticInit());
    NativeVideoPlayer::ResetBackendChoice();
}

} // namespace
