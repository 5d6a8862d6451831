#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Texture.h"
#include "platform/video/IVideoBackend.h"

namespace Host {
class GameObject;
}

namespace Quillora::Player::Tellcore {

// Plays one video into a texture for the rest of the app, through a backend of the kind chosen
// once per process and made fresh for every load. Drives the loaded backend once a frame (a
// "VideoPlayer" scene object carries the ticker) and closes a closed backend three frames later.
// Main thread only.
class NativeVideoPlayer {
public:
    using Callback = std::function<void()>;
    using BackendFactory = std::function<std::unique_ptr<IVideoBackend>()>;

    static constexpr const char* HostName = "VideoPlayer";
    static constexpr const char* CacheExtension = ".mp4";

    NativeVideoPlayer();
    // Closes the player.
    ~NativeVideoPlayer();
    NativeVideoPlayer(const NativeVideoPlayer&) = delete;
    NativeVideoPlayer& operator=(const NativeVideoPlayer&) = delete;

    // Loads a video held in memory (null: none). True when a backend is loading it; onLoaded is
    // then called once, when it is ready or closed. Bytes the backend refuses are played from a
    // file in the temporary cache folder named after their digest.
    bool LoadBytes(const std::vector<std::uint8_t>* data, bool loop, Callback onLoaded);
    // Loads an "http://" or "https://" URL or a local file. Same result contract; an empty path
    // or no available backend kind returns false without calling onLoaded.
    bool LoadPath(const std::string& path, bool loop, Callback onLoaded);
    // Both may come before the video is ready.
    void Play();
    void Pause();
    // Ends the current video; a pending onLoaded is called once.
    void Close();

    // The texture taken at readiness; null before and once the backend has destroyed it.
    Host::TexturePtr Texture() const;
    // Its size, 0 while there is none.
    int GetWidth() const;
    int GetHeight() const;

    // The per-frame step, called by the ticker.
    void Tick();

    bool IsPlaying() const { return playing; }
    bool IsReady() const { return ready; }
    float GetVolume() const { return volume; }
    Host::GameObject* GetHost() const { return host.get(); }

    // ---- process-wide ----
    // The master volume (0..1), applied to every loaded player and to later loads.
    static void SetGlobalVolume(float volume);
    static float GetGlobalVolume();
    // Chooses the backend kind on the first call; whether one is available.
    static bool StaticInit();
    // The MD5 digest of the bytes as 32 lowercase hexadecimal digits.
    static std::string HashName(std::span<const std::uint8_t> data);
    // Writes bytes to the cache file for their digest (TemporaryCachePath/<digest>.mp4) unless a
    // file there already holds exactly them. The file's path, or empty on any failure.
    static std::string CacheFile(std::span<const std::uint8_t> data);
    // The players that hold a loaded backend, in load order.
    static const std::vector<NativeVideoPlayer*>& Players();
    // Tests: choose the backend kind directly (a null factory: none available), or forget the
    // choice so the next StaticInit chooses again. Also sets the global volume back to 1.
    static void SetBackendFactory(BackendFactory factory);
    static void ResetBackendChoice();

private:
    void Register(Callback onLoaded);
    void ApplyVolume();
    void CallOnLoaded();

    std::unique_ptr<IVideoBackend> backend;
    std::shared_ptr<Host::GameObject> host;
    Host::TexturePtr texture;
    bool playing = false;
    bool ready = true;
    Callback onLoaded;
    float volume = 1.0f;
};

// Calls its player's per-frame step once a frame.
class PlayerTicker : public Host::Component {
public:
    NativeVideoPlayer* player = nullptr;

protected:
    void Update() override {
        if (player) player->Tick();
    }
};

// Holds a closed player's backend and closes it on the fourth frame after the close, then
// destroys its scene object.
class DelayedCloser : public Host::Component {
public:
    static constexpr int Frames = 3;
    std::unique_ptr<IVideoBackend> backend;
    int counter = Frames;

protected:
    void Update() override;
    void OnDestroy() override;
};

} // namespace Quillora::Player::Tellcore
