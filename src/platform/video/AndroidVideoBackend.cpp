/*
 * Plays a video through a native plug-in object and shows its frames in a texture maintained by
 * render-thread callbacks. Loading creates the plug-in object and registers the shared state under
 * an integer id. Each tick then waits for readiness, asks for the size, has the blit created once
 * and afterwards requests updates. Render events carry only the id, so one that arrives after
 * unregistration finds no state and does nothing. Closing leaves the cleanup to a release event
 * when a blit exists, and otherwise disposes of the plug-in object at once.
 */
#include "platform/video/AndroidVideoBackend.h"

#include <exception>
#include <map>
#include <mutex>

#include "host/core/Log.h"
#include "host/render/RenderEvents.h"

namespace Quillora::Player::Tellcore {

// Held by both the backend and the registry, so a render event can still use it after the backend
// is destroyed. The atomic fields cross between the main and render threads; the two owning
// pointers are not atomic and depend on the order in which events are issued.
struct AndroidVideoBackend::State {
    std::atomic<int> instanceId{-1};
    std::atomic<AndroidPluginObject*> plugin{nullptr}; // the current video's object (owned below)
    std::shared_ptr<AndroidPluginObject> pluginOwner;    // main thread
    std::shared_ptr<AndroidPluginObject> pendingRelease; // set before the release event, read by it
    std::atomic<void*> blit{nullptr};
    std::atomic<int> blitTexture{-1};
    std::atomic<int> width{-1}, height{-1};
};

namespace {

using State = AndroidVideoBackend::State;

struct Process {
    AndroidVideoPlatform platform;
    bool supportChecked = false;
    bool supported = false;
    std::unique_ptr<std::mutex> instancesLock; // made at the first registration
    std::unique_ptr<std::map<int, std::shared_ptr<State>>> instances;
    // Only ever counts up, so a late event for a closed video cannot reach a newer one.
    int nextInstanceId = 0;
};

Process& TheProcess() {
    static Process process;
    return process;
}

// Hands out a shared pointer copied under the lock, which keeps the state alive for the callback
// even if the entry is erased meanwhile.
std::shared_ptr<State> Find(int id) {
    Process& p = TheProcess();
    if (!p.instancesLock) return nullptr;
    std::lock_guard guard(*p.instancesLock);
    auto it = p.instances->find(id);
    return it == p.instances->end() ? nullptr : it->second;
}

void UnregisterState(State& s) {
    int id = s.instanceId.load();
    // A negative id means not registered. An id of 0 or more comes only from Register, so past
    // this check the lock and the map exist.
    if (id < 0) return;
    Process& p = TheProcess();
    std::lock_guard guard(*p.instancesLock);
    p.instances->erase(id);
    s.instanceId = -1;
}

std::string What(const std::exception& e) { return e.what(); }

// ---- render-thread events ----

void OnCreateEvent(int id) {
    auto s = Find(id);
    if (!s) return;
    Process& p = TheProcess();
    // The render thread has to be attached to the Java VM before it can call the plug-in object.
    if (p.platform.pluginClass) p.platform.pluginClass->AttachCurrentThread();
    // Creating a second blit would overwrite the only handle to the first.
    if (s->blit.load()) return;
    int source = 0;
    try {
        if (AndroidPluginObject* plugin = s->plugin.load()) source = plugin->CallInt("createGLESTexture");
    } catch (const std::exception&) {
        source = 0;
    }
    const AndroidBlitFunctions& blit = p.platform.blit;
    if (!blit.Create || !blit.Initialize) return;
    void* handle = blit.Create();
    s->blit = handle;
    s->blitTexture = blit.Initialize(handle, s->width.load(), s->height.load(), source);
}

void OnUpdateEvent(int id) {
    auto s = Find(id);
    if (!s) return;
    Process& p = TheProcess();
    if (p.platform.pluginClass) p.platform.pluginClass->AttachCurrentThread();
    void* handle = s->blit.load();
    if (!handle) return;
    try {
        AndroidPluginObject* plugin = s->plugin.load();
        // The blit is refreshed only when updateGLES returns true.
        if (plugin && plugin->CallBool("updateGLES") && p.platform.blit.Update) p.platform.blit.Update(handle);
    } catch (const std::exception&) {
        // The plugin object may be gone already; the next frame tries again.
    }
}

void OnReleaseEvent(int id) {
    auto s = Find(id);
    if (!s) return;
    Process& p = TheProcess();
    if (p.platform.pluginClass) p.platform.pluginClass->AttachCurrentThread();
    // Unregistering first makes later events for this id find nothing; the local pointer keeps the
    // state alive for the rest of the cleanup.
    UnregisterState(*s);
    std::shared_ptr<AndroidPluginObject> plugin = std::move(s->pendingRelease);
    s->pendingRelease = nullptr;
    if (!plugin) return;
    // The exchange takes the handle out of the state, so no later event can use or destroy it
    // again. The blit goes before the surface is released and the object disposed.
    if (void* handle = s->blit.exchange(nullptr); handle && p.platform.blit.Destroy) p.platform.blit.Destroy(handle);
    try {
        plugin->Call("releaseSurface");
    } catch (const std::exception&) {
    }
    // Separate from the call above, so a failing releaseSurface does not skip the disposal.
    try {
        plugin->Dispose();
    } catch (const std::exception&) {
    }
}

} // namespace

AndroidVideoBackend::AndroidVideoBackend() : state(std::make_shared<State>()) {}

AndroidVideoBackend::~AndroidVideoBackend() { Close(); }

void AndroidVideoBackend::SetPlatform(AndroidVideoPlatform platform) {
    Process& p = TheProcess();
    p.platform = std::move(platform);
    // The cached answer belonged to the previous platform; the next IsSupported asks the new one.
    p.supportChecked = false;
    p.supported = false;
}

bool AndroidVideoBackend::IsSupported() {
    Process& p = TheProcess();
    if (p.supportChecked) return p.supported;
    // Set before asking, so a negative or failed answer is cached too and isAvailable is called at
    // most once per platform.
    p.supportChecked = true;
    if (!p.platform.glesDevice || !p.platform.pluginClass) return false;
    try {
        p.supported = p.platform.pluginClass->CallStaticBool("isAvailable");
    } catch (const std::exception&) {
        p.supported = false;
    }
    return p.supported;
}

std::size_t AndroidVideoBackend::RegisteredCount() {
    Process& p = TheProcess();
    if (!p.instancesLock) return 0;
    std::lock_guard guard(*p.instancesLock);
    return p.instances->size();
}

int AndroidVideoBackend::GetInstanceId() const { return state->instanceId.load(); }

std::shared_ptr<AndroidPluginObject> AndroidVideoBackend::CreatePlugin() {
    if (!IsSupported()) return nullptr;
    try {
        return TheProcess().platform.pluginClass->New();
    } catch (const std::exception& e) {
        Host::Log::Error(std::string(CreatePluginError) + What(e));
        return nullptr;
    }
}

// Nothing is stored or registered until the call has succeeded. A false result disposes of the new
// object quietly, an exception does so with a logged error.
bool AndroidVideoBackend::Load(const std::function<bool(AndroidPluginObject&)>& call) {
    auto plugin = CreatePlugin();
    if (!plugin) return false;
    try {
        if (!call(*plugin)) {
            plugin->Dispose();
            return false;
        }
    } catch (const std::exception& e) {
        plugin->Dispose();
        Host::Log::Error(std::string(LoadError) + What(e));
        return false;
    }
    state->pluginOwner = plugin;
    state->plugin = plugin.get();
    Register();
    ready = false;
    return true;
}

bool AndroidVideoBackend::LoadLocal(const std::string& path, bool loop) {
    return Load([&](AndroidPluginObject& p) { return p.CallWithPath("videoWithPath", path, loop); });
}

bool AndroidVideoBackend::LoadData(std::span<const std::uint8_t> data, bool loop) {
    return Load([&](AndroidPluginObject& p) { return p.CallWithData("videoWithData", data, loop); });
}

void AndroidVideoBackend::Register() {
    Process& p = TheProcess();
    if (!p.instancesLock) {
        p.instancesLock = std::make_unique<std::mutex>();
        p.instances = std::make_unique<std::map<int, std::shared_ptr<State>>>();
    }
    std::lock_guard guard(*p.instancesLock);
    // Ids start at 0, which leaves -1 free to mean unregistered.
    state->instanceId = p.nextInstanceId++;
    (*p.instances)[state->instanceId] = state;
}

void AndroidVideoBackend::Unregister() { UnregisterState(*state); }

void AndroidVideoBackend::Play() {
    if (auto* plugin = state->plugin.load()) plugin->Call("playVideo");
}

void AndroidVideoBackend::Pause() {
    if (auto* plugin = state->plugin.load()) plugin->Call("pauseVideo");
}

void AndroidVideoBackend::Stop() {
    if (auto* plugin = state->plugin.load()) plugin->Call("stopVideo");
}

void AndroidVideoBackend::Tick() {
    AndroidPluginObject* plugin = state->plugin.load();
    if (!plugin) return;
    if (!ready) {
        try {
            ready = plugin->CallBool("isReady");
        } catch (const std::exception&) {
            ready = false;
        }
        if (!ready) return;
    }
    // A height below 1 counts as unknown, so the size is asked for again on each tick until it is
    // positive.
    if (height < 1) {
        try {
            width = plugin->CallInt("getVideoWidth");
            if (width < 0) return;
            height = plugin->CallInt("getVideoHeight");
            if (height < 0) return;
            // Published before the create event is issued, because OnCreateEvent passes these
            // values to the blit's Initialize.
            state->width = width;
            state->height = height;
            if (!state->blit.load() && width >= 1 && height >= 1) {
                Host::RenderEvents::Issue(&OnCreateEvent, state->instanceId.load());
                Host::Log::Info(CreateBlitLog);
                // Update events start with a later tick, behind the create event.
                return;
            }
        } catch (const std::exception& e) {
            Host::Log::Error(std::string(UpdateError) + What(e));
            return;
        }
    }
    const int blitTexture = state->blitTexture.load();
    // The texture id stays -1 until the create event has run on the render thread, so wrapping may
    // happen some ticks after the size is known. It is done once and the wrapper is then kept.
    if (!texture && blitTexture > 0 && TheProcess().platform.wrapTexture)
        texture = TheProcess().platform.wrapTexture(blitTexture, width, height);
    Host::RenderEvents::Issue(&OnUpdateEvent, state->instanceId.load());
}

void AndroidVideoBackend::Close() {
    bool released = false;
    if (auto plugin = std::move(state->pluginOwner)) {
        state->pluginOwner = nullptr;
        state->pendingRelease = plugin;
        try {
            plugin->Call("releaseVideo");
        } catch (const std::exception& e) {
            // A failed releaseVideo is only logged; the rest of the cleanup still has to run.
            Host::Log::Error(std::string(ReleaseError) + What(e));
        }
        // From here Play, Pause, Stop and Tick find no plug-in object and do nothing.
        state->plugin = nullptr;
        if (state->blit.load()) {
            Host::RenderEvents::Issue(&OnReleaseEvent, state->instanceId.load());
            released = true;
        } else {
            // No blit ever came into being: the object is dropped at once.
            state->pendingRelease = nullptr;
            try {
                plugin->Dispose();
            } catch (const std::exception&) {
            }
        }
    }
    if (texture) {
        Host::Texture::Destroy(texture);
        texture = nullptr;
    }
    // When a release event was issued, the registration must outlast this call: OnReleaseEvent
    // finds the state by its id and unregisters it itself.
    if (!released) Unregister();
}

} // namespace Quillora::Player::Tellcore
