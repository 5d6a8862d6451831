#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/IVideoBackend.h"

namespace Quillora::Player::Tellcore {

// ---- What the Android backend talks to ----
// The Android video plugin: an object of the app's Android layer driven by method calls by name
// through the bridge to the Android runtime. A failed call throws.
class AndroidPluginObject {
public:
    virtual ~AndroidPluginObject() = default;
    // "videoWithPath"(path, loop) and "videoWithData"(bytes, loop).
    virtual bool CallWithPath(const std::string& method, const std::string& path, bool loop) = 0;
    virtual bool CallWithData(const std::string& method, std::span<const std::uint8_t> data, bool loop) = 0;
    // "isReady", "updateGLES".
    virtual bool CallBool(const std::string& method) = 0;
    // "getVideoWidth", "getVideoHeight", "createGLESTexture".
    virtual int CallInt(const std::string& method) = 0;
    // "playVideo", "pauseVideo", "stopVideo", "releaseVideo", "releaseSurface".
    virtual void Call(const std::string& method) = 0;
    // Releases the runtime's object; no call follows.
    virtual void Dispose() = 0;
};

// The plugin's class: its static availability call and its constructor without arguments.
class AndroidPluginClass {
public:
    virtual ~AndroidPluginClass() = default;
    virtual bool CallStaticBool(const std::string& method) = 0;
    virtual std::shared_ptr<AndroidPluginObject> New() = 0;
    // Attaches the calling (render) thread to the runtime before it calls the plugin.
    virtual void AttachCurrentThread() {}
};

// The native blit library's four functions (render thread only; ints are 32-bit).
struct AndroidBlitFunctions {
    void* (*Create)() = nullptr;
    std::int32_t (*Initialize)(void* blit, std::int32_t width, std::int32_t height, std::int32_t sourceTexture) = nullptr;
    void (*Update)(void* blit) = nullptr;
    void (*Destroy)(void* blit) = nullptr;
};

// What the device gives the backend. Without a plugin class (as on Linux) the backend kind is
// never supported.
struct AndroidVideoPlatform {
    AndroidPluginClass* pluginClass = nullptr;
    AndroidBlitFunctions blit;
    bool glesDevice = false; // the graphics API is OpenGL ES 2 or 3
    // Wraps a native texture name as an engine texture (RGBA, 8 bits a channel, no mipmaps).
    std::function<Host::TexturePtr(int nativeTexture, int width, int height)> wrapTexture;
};

// Plays through the Android video plugin; the plugin decodes into its own texture, and the blit
// library copies each new frame on the render thread into a texture of the video's size, which
// the backend wraps for the stage.
//
// Threads: loads, Tick, playback and Close on the main thread; the three render-thread events
// look their backend's state up by id in the process-wide instance table (under its lock) and
// touch only atomic fields and the plugin object kept alive for them.
class AndroidVideoBackend : public IVideoBackend {
public:
    static constexpr const char* PluginClassName = "com.quillora.video.VideoPlugin";
    static constexpr const char* CreatePluginError = "Unable to create android video: ";
    static constexpr const char* LoadError = "unable to load android video ";
    static constexpr const char* ReleaseError = "unable to release android video ";
    static constexpr const char* UpdateError = "NativeVideoPlayer.Update ";
    static constexpr const char* CreateBlitLog = "Called to create Blit";

    AndroidVideoBackend();
    ~AndroidVideoBackend() override;

    // Whether the device can use this kind; asked once per process.
    static bool IsSupported();
    // The device's plugin bridge and blit library (tests; none by default). Forgets the answer of
    // IsSupported.
    static void SetPlatform(AndroidVideoPlatform platform);
    static std::size_t RegisteredCount();

    Host::TexturePtr Texture() override { return texture; }
    bool LoadLocal(const std::string& path, bool loop) override;
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const std::uint8_t> data, bool loop) override;
    bool IsReady() override { return texture != nullptr; }
    void SetVolume(float) override {}
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Tick() override;
    void Close() override;
    const char* TypeName() const override { return "AndroidVideoBackend"; }

    int GetInstanceId() const;

    // The state the render thread reaches by id; the table holds it, so an event that runs after
    // the backend object is gone still finds it (or finds nothing once it is unregistered).
    struct State;

private:
    bool Load(const std::function<bool(AndroidPluginObject&)>& call);
    void Register();
    void Unregister();
    static std::shared_ptr<AndroidPluginObject> CreatePlugin();

    std::shared_ptr<State> state;
    Host::TexturePtr texture;
    bool ready = true;
    int width = -1, height = -1;
};

} // namespace Quillora::Player::Tellcore
