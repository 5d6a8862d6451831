/*
 * Stands in as a backend that accepts no source, so a NativeVideoPlayer using it ends every load
 * as refused.
 */
#pragma once

#include "platform/video/IVideoBackend.h"

namespace Quillora::Player::Tellcore {

// Refuses every load.
class NullVideoBackend : public IVideoBackend {
public:
    Host::TexturePtr Texture() override { return texture; }
    bool LoadLocal(const std::string&, bool) override { return false; }
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const std::uint8_t>, bool) override { return false; }
    // Stays false because the texture is never set, and Close finds nothing to destroy for the
    // same reason; the two would matter only if a load assigned one.
    bool IsReady() override { return texture != nullptr; }
    void SetVolume(float) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Tick() override {}
    void Close() override {
        if (texture) Host::Texture::Destroy(texture);
        texture = nullptr;
    }
    const char* TypeName() const override { return "NullVideoBackend"; }

private:
    Host::TexturePtr texture; // never set
};

} // namespace Quillora::Player::Tellcore
