/*
 * Plays videos through the backend against a fake plugin and fake blit functions, and checks which
 * work happens at once and which waits for the render thread. A load makes a plugin object, Tick
 * polls it and queues render events, running those events creates or updates the blit, and a later
 * Tick wraps the resulting texture. The fakes write each call as text into logs that the tests
 * count or compare. The event queue and the installed platform are shared by the whole process, so
 * the fixture drains the queue before and after each test and removes the platform at the end.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/render/RenderEvents.h"
#include "platform/video/AndroidVideoBackend.h"

using namespace Quillora::Player::Tellcore;

namespace {

// The calls a fake plugin object saw, from either thread.
struct PluginLog {
    std::mutex lock;
    std::vector<std::string> calls;
    void Add(std::string c) {
        std::lock_guard g(lock);
        calls.push_back(std::move(c));
    }
    // Matches the whole text, arguments included: a load logged as "videoWithPath /v.mp4 loop" is
    // not counted under "videoWithPath".
    int Count(const std::string& c) {
        std::lock_guard g(lock);
        return static_cast<int>(std::count(calls.begin(), calls.end(), c));
    }
};

struct FakePlugin : AndroidPluginObject {
    // Belongs to the FakeClass and is shared by its plugin objects, so counts add up over all
    // loads of a test.
    PluginLog& log;
    bool accept = true;
    bool ready = false;
    int width = -1, height = -1;
    bool throwOnLoad = false;
    explicit FakePlugin(PluginLog& l) : log(l) {}
    bool CallWithPath(const std::string& m, const std::string& path, bool loop) override {
        // Logged before the throw, so a failing load still leaves its trace.
        log.Add(m + " " + path + (loop ? " loop" : ""));
        if (throwOnLoad) throw std::runtime_error("no decoder");
        return accept;
    }
    bool CallWithData(const std::string& m, std::span<const std::uint8_t> data, bool) override {
        log.Add(m + " " + std::to_string(data.size()));
        return accept;
    }
    bool CallBool(const std::string& m) override {
        log.Add(m);
        if (m == "isReady") return ready;
        return m == "updateGLES";
    }
    int CallInt(const std::string& m) override {
        log.Add(m);
        if (m == "getVideoWidth") return width;
        if (m == "getVideoHeight") return height;
        // This texture name should come back as the source argument of the blit, as in "Initialize
        // 64x32 7".
        return 7; // "createGLESTexture"
    }
    void Call(const std::string& m) override { log.Add(m); }
    void Dispose() override { log.Add("dispose"); }
};

struct FakeClass : AndroidPluginClass {
    PluginLog log;
    std::vector<std::shared_ptr<FakePlugin>> made;
    bool available = true;
    // Copied into each plugin object by New, so it has to be set before the load it is meant for.
    bool nextAccepts = true;
    bool nextThrows = false;
    bool CallStaticBool(const std::string& m) override {
        log.Add("static " + m);
        return available;
    }
    std::shared_ptr<AndroidPluginObject> New() override {
        // Keeping a reference here lets a test change readiness and size after the load, and keeps
        // the object alive whatever the backend does with its own pointer.
        made.push_back(std::make_shared<FakePlugin>(log));
        made.back()->accept = nextAccepts;
        made.back()->throwOnLoad = nextThrows;
        return made.back();
    }
};

struct Blit {
    // Static because the lambdas below capture nothing. They use it unchecked, so it must point to
    // a list before an event runs.
    static inline std::vector<std::string>* calls = nullptr;
    static inline int handle = 0;
    static AndroidBlitFunctions Functions() {
        AndroidBlitFunctions f;
        f.Create = [] {
            calls->push_back("Create");
            return static_cast<void*>(&handle);
        };
        f.Initialize = [](void*, std::int32_t w, std::int32_t h, std::int32_t source) {
            calls->push_back("Initialize " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(source));
            // The name of the blit's output texture, which wrapTexture must receive later.
            return std::int32_t{42};
        };
        f.Update = [](void*) { calls->push_back("Update"); };
        f.Destroy = [](void*) { calls->push_back("Destroy"); };
        return f;
    }
};

class AndroidVideoBackendTest : public ::testing::Test {
protected:
    Host::TestLoop loop;
    FakeClass plugins;
    // Filled on the render thread without a lock; tests read it after RenderThread has joined that
    // thread.
    std::vector<std::string> blitCalls;
    std::vector<int> wrapped;

    void SetUp() override {
        Blit::calls = &blitCalls;
        AndroidVideoPlatform platform;
        // A raw pointer into the fixture, so TearDown has to replace the platform before the
        // fixture is destroyed.
        platform.pluginClass = &plugins;
        platform.blit = Blit::Functions();
        platform.glesDevice = true;
        platform.wrapTexture = [this](int name, int w, int h) {
            wrapped.push_back(name);
            return Host::Texture::Create(w, h, Host::TextureFormat::RGBA32, false);
        };
        AndroidVideoBackend::SetPlatform(std::move(platform));
        Host::RenderEvents::RunPending(); // nothing left from other tests
    }
    void TearDown() override {
        // Remaining events run while the fakes they may call still exist; the platform is removed
        // after that.
        Host::RenderEvents::RunPending();
        AndroidVideoBackend::SetPlatform({});
    }
    // Runs the queued render events on a thread of their own, as the render thread would.
    void RenderThread() { std::thread([] { Host::RenderEvents::RunPending(); }).join(); }
};

TEST_F(AndroidVideoBackendTest, IsSupportedOnlyWithAPluginThatIsAvailableOnGles) {
    EXPECT_TRUE(AndroidVideoBackend::IsSupported());
    plugins.available = false;
    EXPECT_TRUE(AndroidVideoBackend::IsSupported()); // asked once per process
    // Without a plugin class the answer is false, even though the remembered availability was
    // true.
    AndroidVideoBackend::SetPlatform({});
    EXPECT_FALSE(AndroidVideoBackend::IsSupported()); // no plugin class, as on Linux
    AndroidVideoBackend backend;
    EXPECT_FALSE(backend.LoadLocal("/v.mp4", false));
}

TEST_F(AndroidVideoBackendTest, ReadinessSizeBlitAndTextureComeInOrderOverTheRenderThread) {
    AndroidVideoBackend backend;
    ASSERT_TRUE(backend.LoadLocal("/v.mp4", true));
    // A second load is refused while one is open, and the first plugin object stays in use.
    EXPECT_FALSE(backend.LoadUrl("https://127.0.0.1/v.mp4", false));
    auto& plugin = *plugins.made.back();
    EXPECT_EQ(plugins.log.Count("videoWithPath /v.mp4 loop"), 1);
    EXPECT_GE(backend.GetInstanceId(), 0);

    // Not ready: no size query, no render event.
    backend.Tick();
    EXPECT_EQ(plugins.log.Count("getVideoWidth"), 0);
    EXPECT_EQ(Host::RenderEvents::PendingCount(), 0u);

    // Ready with height 0: the size is asked every frame and update events do nothing.
    plugin.ready = true;
    plugin.width = 64;
    plugin.height = 0;
    backend.Tick();
    backend.Tick();
    EXPECT_EQ(plugins.log.Count("isReady"), 2);
    EXPECT_EQ(plugins.log.Count("getVideoHeight"), 2);
    // Each of the two ticks queued an event, but with no usable size neither may create the blit.
    EXPECT_EQ(Host::RenderEvents::PendingCount(), 2u);
    RenderThread();
    EXPECT_TRUE(blitCalls.empty());
    EXPECT_FALSE(backend.IsReady());

    // A real size: one create event, then the texture once the blit exists.
    plugin.height = 32;
    backend.Tick();
    EXPECT_EQ(Host::RenderEvents::PendingCount(), 1u);
    backend.SetVolume(0.1f); // no volume on this backend
    RenderThread();
    EXPECT_EQ(blitCalls, (std::vector<std::string>{"Create", "Initialize 64x32 7"}));
    // The render thread has only made the blit; the backend becomes ready when the next Tick wraps
    // its texture.
    backend.Tick();
    ASSERT_TRUE(backend.IsReady());
    EXPECT_EQ(wrapped, std::vector<int>{42});
    EXPECT_EQ(backend.Texture()->Width(), 64);
    RenderThread();
    EXPECT_EQ(blitCalls.back(), "Update");
    // Two ticks with height 0 and one with height 32 make three queries; the fourth tick adds
    // none.
    EXPECT_EQ(plugins.log.Count("getVideoWidth"), 3); // not asked again once the height is known

    backend.Play();
    backend.Pause();
    backend.Stop();
    EXPECT_EQ(plugins.log.Count("playVideo"), 1);
    EXPECT_EQ(plugins.log.Count("stopVideo"), 1);

    // Close: the release finishes on the render thread, which unregisters the backend.
    const std::size_t registered = AndroidVideoBackend::RegisteredCount();
    backend.Close();
    EXPECT_EQ(plugins.log.Count("releaseVideo"), 1);
    EXPECT_EQ(backend.Texture(), nullptr);
    // Close releases the video and drops the texture at once, but the blit has to be destroyed on
    // the render thread. The backend stays registered until then so that the queued event can
    // still find it.
    EXPECT_EQ(AndroidVideoBackend::RegisteredCount(), registered);
    RenderThread();
    EXPECT_EQ(blitCalls.back(), "Destroy");
    EXPECT_EQ(plugins.log.Count("releaseSurface"), 1);
    EXPECT_EQ(plugins.log.Count("dispose"), 1);
    EXPECT_EQ(AndroidVideoBackend::RegisteredCount(), registered - 1);
}

TEST_F(AndroidVideoBackendTest, ACloseBeforeTheBlitUnregistersAtOnceAndLateEventsDoNothing) {
    const std::size_t before = AndroidVideoBackend::RegisteredCount();
    {
        // The inner scope destroys the backend while its create event is still queued.
        AndroidVideoBackend backend;
        ASSERT_TRUE(backend.LoadData(std::vector<std::uint8_t>{1, 2, 3}, false));
        EXPECT_EQ(plugins.log.Count("videoWithData 3"), 1);
        auto& plugin = *plugins.made.back();
        plugin.ready = true;
        plugin.width = 8;
        plugin.height = 8;
        backend.Tick(); // issues the create event
        EXPECT_EQ(Host::RenderEvents::PendingCount(), 1u);
        backend.Close();
        // No blit exists yet, so nothing has to wait for the render thread: the plugin object is
        // disposed and the backend unregistered within Close.
        EXPECT_EQ(AndroidVideoBackend::RegisteredCount(), before);
        EXPECT_EQ(plugins.log.Count("dispose"), 1);
    }
    // The backend is gone; its create event finds no one.
    RenderThread();
    EXPECT_TRUE(blitCalls.empty());
}

TEST_F(AndroidVideoBackendTest, RefusedAndFailingLoadsDisposeThePluginObject) {
    Host::LogCapture log;
    const std::size_t before = AndroidVideoBackend::RegisteredCount();
    // The first pass has the plugin refuse the video, the second has it throw; LoadLocal must
    // return false for both and let no exception out.
    for (bool throws : {false, true}) {
        plugins.nextAccepts = false;
        plugins.nextThrows = throws;
        AndroidVideoBackend backend;
        EXPECT_FALSE(backend.LoadLocal("/a.mp4", false)) << throws;
        // The log spans both passes, so the total is 1 after the refusal and 2 after the
        // exception.
        EXPECT_EQ(plugins.log.Count("dispose"), throws ? 2 : 1);
        // Checked while the backend object still exists: the failed load itself must leave nothing
        // registered, without help from the destructor.
        EXPECT_EQ(AndroidVideoBackend::RegisteredCount(), before);
    }
    // The exception's own text is appended to the logged message.
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "unable to load android video no decoder"));
}

} // namespace
