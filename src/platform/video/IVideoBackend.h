#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/render/Texture.h"

namespace Quillora::Player::Tellcore {

// One way of playing one video into a texture. A backend object serves one load; after Close it
// is not used again. Main thread only (a backend may decode on threads of its own).
class IVideoBackend {
public:
    virtual ~IVideoBackend() = default;

    // The texture the video plays into; null while there is none.
    virtual Host::TexturePtr Texture() = 0;
    // Opens a local file, an http(s) URL or bytes held in memory; false = refused.
    virtual bool LoadLocal(const std::string& path, bool loop) = 0;
    virtual bool LoadUrl(const std::string& url, bool loop) = 0;
    virtual bool LoadData(std::span<const std::uint8_t> data, bool loop) = 0;
    // Preparing has finished (the texture can be taken).
    virtual bool IsReady() = 0;
    // Playback volume 0..1.
    virtual void SetVolume(float volume) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Per-frame work, once a frame while the facade holds the backend loaded.
    virtual void Tick() = 0;
    // Releases everything.
    virtual void Close() = 0;

    // The backend's type name, for log lines.
    virtual const char* TypeName() const = 0;
};

} // namespace Quillora::Player::Tellcore
