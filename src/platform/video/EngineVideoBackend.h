#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/core/Component.h"
#include "platform/video/IVideoBackend.h"

namespace Host {
class GameObject;
class VideoPlayer;
} // namespace Host

namespace Quillora::Player::Tellcore {

// Plays through the engine's own video player (Host::VideoPlayer). Local ".mp4" files and ".mp4"
// URLs play as they are; another local file is first copied to a digest-named ".mp4" file in
// the temporary cache folder; bytes in memory are refused (the facade writes them to such a file).
class EngineVideoBackend : public IVideoBackend {
public:
    static constexpr const char* PlayerName = "VideoPlayer";
    static constexpr const char* LogTag = "NativeVideoPlayer_VideoPlayer";
    static constexpr const char* Extension = ".mp4";

    ~EngineVideoBackend() override;

    Host::TexturePtr Texture() override { return texture; }
    bool LoadLocal(const std::string& path, bool loop) override;
    bool LoadUrl(const std::string& url, bool loop) override;
    bool LoadData(std::span<const std::uint8_t>, bool) override { return false; }
    bool IsReady() override { return ready; }
    void SetVolume(float volume) override;
    void Play() override;
    void Pause() override;
    // Pauses and goes back to the start.
    void Stop() override;
    void Tick() override {}
    void Close() override;
    const char* TypeName() const override { return "EngineVideoBackend"; }

    Host::VideoPlayer* GetPlayer() const { return player; }
    Host::GameObject* GetHost() const { return host.get(); }

    // Sets up the player on a new hidden "VideoPlayer" object and asks it to prepare.
    void Load(const std::string& source, bool loop);

    // The extension test of the loads: the text after the last '.' of the last path segment,
    // compared case-sensitively (a URL's query string is part of it).
    static bool HasMp4Extension(const std::string& path);

private:
    bool ready = true;
    std::shared_ptr<Host::GameObject> host;
    Host::VideoPlayer* player = nullptr;
    Host::TexturePtr texture;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Waits on the player of its own object until it is prepared, then calls onPrepared once and
// disables itself. A player error is logged and ends the wait as well.
class WaitForPrepare : public Host::Component {
public:
    static constexpr const char* LogPrefix = "WaitForPrepare ";
    std::function<void()> onPrepared;
    Host::VideoPlayer* player = nullptr;

protected:
    void Update() override;

private:
    std::uint64_t errorHandler = 0;
};

} // namespace Quillora::Player::Tellcore
