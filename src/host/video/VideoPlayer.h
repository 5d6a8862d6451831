#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Texture.h"

namespace Host {

class AudioMixer;

// The engine's video player: plays a local file or an http(s) URL through libvlc into its own
// RGBA texture, with its audio pushed into a voice of the mixer. Headless-safe (no window, no
// sound device needed).
//
// Threads: every method runs on the main thread. libvlc decodes on its own threads into two frame
// buffers; the newest picture is swapped out under a short lock, and Update copies it into the
// texture, so the main thread never waits for a decode and no lock is held across callbacks.
// Events (prepared, errors, end reached) are raised from Update on the main thread.
class VideoPlayer : public Component {
public:
    // Where the pictures go: only into the player's own texture, which a caller reads.
    enum class RenderMode { APIOnly };
    // Where the sound goes: nowhere, or straight into the mixer (outside its volume groups).
    enum class AudioOutputMode { None, Direct };
    using HandlerId = std::uint64_t;
    using ErrorHandler = std::function<void(VideoPlayer&, const std::string&)>;
    using EventHandler = std::function<void(VideoPlayer&)>;

    VideoPlayer();
    ~VideoPlayer() override;

    // A local path, or an "http://", "https://" or "file://" URL. Takes effect at the next Prepare.
    void SetUrl(std::string value) { url = std::move(value); }
    const std::string& GetUrl() const { return url; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }
    bool GetPlayOnAwake() const { return playOnAwake; }
    void SetRenderMode(RenderMode value) { renderMode = value; }
    RenderMode GetRenderMode() const { return renderMode; }
    void SetAudioOutputMode(AudioOutputMode value) { audioOutputMode = value; }
    AudioOutputMode GetAudioOutputMode() const { return audioOutputMode; }
    void SetLooping(bool value) { looping = value; }
    bool IsLooping() const { return looping; }
    // The mixer the sound goes to (the main one when null); set before Prepare.
    void SetAudioMixer(AudioMixer* value) { audioMixer = value; }

    // Opens the source and decodes up to its first picture; prepared once that picture is in the
    // texture. A source that cannot be opened or holds no picture raises the error event instead.
    void Prepare();
    bool IsPrepared() const { return prepared; }
    // Starts (preparing first when needed) or resumes playback; after the end, plays from the start.
    void Play();
    void Pause();
    // Stops playback and closes the source; the texture keeps the last picture.
    void Stop();
    bool IsPlaying() const;

    // Playback time in seconds; SetTime seeks (to the start again after the end when 0).
    double GetTime() const;
    void SetTime(double seconds);
    // Length of the source in seconds, 0 while unknown.
    double GetLength() const;

    // The texture the pictures go to (RGBA32, rows bottom to top, no mipmaps); null until the first
    // picture. Remade when the picture size changes.
    const TexturePtr& GetTexture() const { return texture; }
    // Pictures copied into the texture so far, and pictures libvlc finished since Prepare (a
    // picture replaced before the main thread took it counts only here).
    std::uint64_t GetFrameCount() const { return frameCount; }
    std::uint64_t GetDecodedFrameCount() const;

    // Volume 0..1 of one audio track in direct output mode (only track 0 is played).
    void SetDirectAudioVolume(int track, float volume);
    float GetDirectAudioVolume(int track) const;

    HandlerId AddErrorHandler(ErrorHandler handler);
    void RemoveErrorHandler(HandlerId id);
    HandlerId AddLoopPointReachedHandler(EventHandler handler);
    void RemoveLoopPointReachedHandler(HandlerId id);
    HandlerId AddPreparedHandler(EventHandler handler);
    void RemovePreparedHandler(HandlerId id);

    struct Shared;

protected:
    // With play-on-awake, starts playing the source set before the component started.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Release();
    void TakeFrame();
    void RaiseError(const std::string& message);
    void RaisePendingError();
    template <class H>
    struct Handlers {
        std::vector<std::pair<HandlerId, H>> list;
    };

    std::string url;
    bool playOnAwake = true;
    RenderMode renderMode = RenderMode::APIOnly;
    AudioOutputMode audioOutputMode = AudioOutputMode::Direct;
    bool looping = false;
    AudioMixer* audioMixer = nullptr;
    float trackVolume = 1.0f;

    std::shared_ptr<Shared> shared; // what the libvlc threads touch
    TexturePtr texture;
    PixelBuffer frame; // the main thread's picture, swapped with the newest decoded one
    std::uint64_t frameCount = 0;
    std::uint64_t formatSeen = 0;
    bool prepared = false;
    bool playRequested = false;
    bool holdPicture = false;
    bool ended = false;
    bool failed = false;
    std::optional<std::string> pendingError;
    HandlerId nextHandler = 1;
    Handlers<ErrorHandler> errorHandlers;
    Handlers<EventHandler> loopHandlers;
    Handlers<EventHandler> preparedHandlers;
};

} // namespace Host
