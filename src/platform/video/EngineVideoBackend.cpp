/*
 * Plays a video by handing a path or URL to an engine video player component and taking that
 * player's texture once it has prepared. A load first settles on a source ending in ".mp4"; Load
 * then builds a scene object holding the player and a WaitForPrepare beside it. That component
 * polls the player in its Update and calls back into the backend, which stores the texture and
 * sets ready. Close takes the scene object down.
 */
#include "platform/video/EngineVideoBackend.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "host/video/VideoPlayer.h"
#include "platform/video/NativeVideoPlayer.h"

namespace Quillora::Player::Tellcore {

EngineVideoBackend::~EngineVideoBackend() { Close(); }

// In "/v/clip.mp4" the last slash is at 2 and the last dot at 7, so ".mp4" is compared and
// matches. In "a.mp4/clip" the dot at 1 lies before the slash at 5, so the answer is false.
bool EngineVideoBackend::HasMp4Extension(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return path.compare(dot, std::string::npos, Extension) == 0;
}

bool EngineVideoBackend::LoadLocal(const std::string& path, bool loop) {
    if (HasMp4Extension(path)) {
        Load(path, loop);
        return true;
    }
    if (!Host::Storage::IsFile(path)) return false;
    auto bytes = Host::Storage::ReadFile(path);
    if (!bytes) return false;
    std::string copy = NativeVideoPlayer::CacheFile(*bytes);
    if (copy.empty()) {
        Host::Log::Error(std::string(LogTag) + " unable to copy video" + "could not write the cache file");
        return false;
    }
    Load(copy, loop);
    return true;
}

bool EngineVideoBackend::LoadUrl(const std::string& url, bool loop) {
    if (!HasMp4Extension(url)) return false;
    Load(url, loop);
    return true;
}

void EngineVideoBackend::Load(const std::string& source, bool loop) {
    ready = false;
    host = Host::GameObject::Create(PlayerName);
    player = host->AddComponent<Host::VideoPlayer>();
    auto* wait = host->AddComponent<WaitForPrepare>();
    std::weak_ptr<bool> token = alive;
    // The component owns this callback and may outlive the backend; the expired token then keeps
    // "this" from being touched. A player error arrives here as well, so ready does not prove that
    // the video can play.
    wait->onPrepared = [this, token] {
        if (token.expired()) return;
        texture = player ? player->GetTexture() : nullptr;
        ready = true;
    };
    player->SetPlayOnAwake(false);
    player->SetRenderMode(Host::VideoPlayer::RenderMode::APIOnly);
    player->SetAudioOutputMode(Host::VideoPlayer::AudioOutputMode::Direct);
    player->SetUrl(source);
    player->SetLooping(loop);
    player->Prepare();
}

void EngineVideoBackend::SetVolume(float volume) {
    if (player) player->SetDirectAudioVolume(0, volume);
}

void EngineVideoBackend::Play() {
    if (player) player->Play();
}

void EngineVideoBackend::Pause() {
    if (player) player->Pause();
}

void EngineVideoBackend::Stop() {
    if (!player) return;
    player->Pause();
    player->SetTime(0);
}

void EngineVideoBackend::Close() {
    if (player) {
        player->Stop();
        player = nullptr;
    }
    if (host) {
        host->SetActive(false);
        host->Destroy();
        host.reset();
    }
    texture = nullptr;
}

// ---- WaitForPrepare ----

void WaitForPrepare::Update() {
    if (!player) {
        player = GetGameObject()->GetComponent<Host::VideoPlayer>();
        if (!player) return;
        errorHandler = player->AddErrorHandler([this](Host::VideoPlayer& source, const std::string& message) {
            Host::Log::Error(std::string(LogPrefix) + message);
            source.RemoveErrorHandler(errorHandler);
            if (onPrepared) onPrepared();
        });
    }
    if (player->IsPrepared()) {
        // Emptied before the call, so an error reported later is logged but finds no callback to
        // run a second time.
        auto callback = std::move(onPrepared);
        onPrepared = nullptr;
        if (callback) callback();
        SetEnabled(false);
    }
}

} // namespace Quillora::Player::Tellcore
