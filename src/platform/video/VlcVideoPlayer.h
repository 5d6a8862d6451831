#pragma once

#include <vlc/vlc.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/video/IVideoBackend.h"

namespace Quillora::Player::Tellcore {

// The libvlc functions the VLC backend calls, found by name in the library at run time.
struct VlcFunctions {
    decltype(&::libvlc_new) libvlc_new = nullptr;
    decltype(&::libvlc_release) libvlc_release = nullptr;
    decltype(&::libvlc_media_new_path) libvlc_media_new_path = nullptr;
    decltype(&::libvlc_media_release) libvlc_media_release = nullptr;
    decltype(&::libvlc_media_player_new_from_media) libvlc_media_player_new_from_media = nullptr;
    decltype(&::libvlc_media_player_release) libvlc_media_player_release = nullptr;
    decltype(&::libvlc_video_set_callbacks) libvlc_video_set_callbacks = nullptr;
    decltype(&::libvlc_video_set_format_callbacks) libvlc_video_set_format_callbacks = nullptr;
    decltype(&::libvlc_media_player_play) libvlc_media_player_play = nullptr;
    decltype(&::libvlc_media_player_pause) libvlc_media_player_pause = nullptr;
    decltype(&::libvlc_media_player_stop) libvlc_media_player_stop = nullptr;
    decltype(&::libvlc_audio_set_volume) libvlc_audio_set_volume = nullptr;
};

// Plays local files through libvlc, loaded at run time. libvlc decodes on its own threads into a
// frame buffer (RV24, 3 bytes a pixel); Tick copies the newest picture into an RGB texture.
// IsSupported answers false, so the facade never picks this kind; it works when made directly.
class VlcVideoPlayer : public IVideoBackend {
public:
    static constexpr const char* LibraryName = "libvlc.so.5";
    static constexpr const char* LibraryMissingWarning = "NativeVideoPlayer_VLC Library not found: ";
    static constexpr const char* FunctionMissingWarning =
        "NativeVideoPlayer_VLC: required function not found in NativeVideoPlayer library: ";
    static constexpr const char* Options[] = {"--no-xlib", "--no-video-title-show",
                                              "--video-filter=transform{type=vflip}", "--input-repeat=65545"};

    // Loads the library on the first open (functions null) or uses the given table (tests).
    explicit VlcVideoPlayer(const VlcFunctions* functions = nullptr);
    ~VlcVideoPlayer() override;

    static bool IsSupported();
    // Tests: the file the library is loaded from (empty: the default).
    static void SetLibraryFile(std::string file);

    Host::TexturePtr Texture() override { return texture; }
    bool LoadLocal(const std::string& path, bool loop) override;
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const std::uint8_t>, bool) override { return false; }
    bool IsReady() override { return texture != nullptr; }
    void SetVolume(float volume) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Tick() override;
    void Close() override;
    const char* TypeName() const override { return "VlcVideoPlayer"; }

    // ---- libvlc callbacks (libvlc's threads); public for tests that play the decoder ----
    static unsigned Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines);
    static void* Lock(void* opaque, void** planes);
    static void Unlock(void* opaque, void* picture, void* const* planes);
    static void Display(void* opaque, void* picture);
    static void Cleanup(void* opaque);

    int GetFrameWidth() const { return width; }
    int GetFrameHeight() const { return height; }

private:
    const VlcFunctions* api = nullptr;
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* player = nullptr;
    std::unique_ptr<std::mutex> frameLock;
    std::unique_ptr<std::uint8_t[]> frameBuffer;
    int width = 0, height = 0;
    std::atomic<bool> frameReady{false};
    Host::TexturePtr texture;
    float volume = 1.0f;
};

} // namespace Quillora::Player::Tellcore
