/*
 * Plays a file or URL through libvlc, shows its pictures in a texture and pushes its sound to a
 * PCM voice. libvlc's threads write into Shared: pictures move from decoding to newest to the main
 * thread's frame by buffer swaps, while events and log lines wait there as flags and strings.
 * Update collects them on the main thread, uploads the picture and calls the handlers. Prepare
 * builds a new player and Release takes it down; libvlc holds a raw pointer to Shared, so playback
 * must stop before Shared is freed.
 */
#include "host/video/VideoPlayer.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "host/audio/AudioOutput.h"
#include "host/audio/AudioPcmVoice.h"
#include "host/core/Log.h"

namespace Host {

namespace {

// Must stay four characters long and agree with BytesPerPixel and the texture's RGBA32 format.
constexpr const char* Chroma = "RGBA";
constexpr int BytesPerPixel = 4;
// Decoders hand over pictures padded up to a multiple of this; such a size means the same picture.
constexpr unsigned PaddingAlignment = 16;
// libvlc repeats the input itself, within the one player.
constexpr const char* LoopOption = ":input-repeat=65535";
constexpr const char* NoPictureMessage = "the source holds no picture";

// One instance that lives for the process keeps libvlc's plugin modules loaded, so opening a
// player does not load them again and what they allocate stays attributable to them.
void KeepModulesLoaded() {
    // The static initializer runs once, however many players are prepared, and the instance is
    // deliberately not released.
    static libvlc_instance_t* keeper = [] {
        const char* options[] = {"--no-xlib", "--quiet"};
        return libvlc_new(2, options);
    }();
    (void)keeper;
}

// Only these three lower-case prefixes count as URLs; anything else is opened as a file path.
bool IsUrl(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0 || s.rfind("file://", 0) == 0;
}

template <class List, class H>
VideoPlayer::HandlerId AddTo(List& list, VideoPlayer::HandlerId& next, H handler) {
    // The three handler lists draw from one counter, so an id is unique across all of them.
    list.emplace_back(next, std::move(handler));
    return next++;
}

template <class List>
void RemoveFrom(List& list, VideoPlayer::HandlerId id) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](auto& e) { return e.first == id; }), list.end());
}

// Calls each handler of a copy, so handlers may remove themselves.
template <class List, class... A>
void Raise(const List& list, A&... args) {
    // A handler removed during the round is still called from the copy if its turn has not come
    // yet.
    auto copy = list;
    for (auto& entry : copy)
        if (entry.second) entry.second(args...);
}

} // namespace

// What libvlc's threads share with the main thread.
struct VideoPlayer::Shared {
    // Owned here as plain pointers; Release frees the player before the instance.
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* player = nullptr;
    // Created before playback starts and null when there is no direct audio, which the audio
    // callbacks check.
    std::unique_ptr<AudioPcmVoice> voice;
    std::vector<float> audioScratch; // audio thread only

    std::mutex frameLock; // guards the fields below up to `refused`
    unsigned width = 0, height = 0;
    unsigned visibleWidth = 0, visibleHeight = 0; // first size offered: the picture without padding
    PixelBuffer decoding; // written by libvlc between lock and unlock (decoder thread only)
    PixelBuffer newest;   // the last complete picture
    bool newFrame = false;
    // The main thread compares this with formatSeen to learn that its own buffer needs a new size.
    std::uint64_t generation = 0; // bumped by every accepted format
    bool refused = false;
    std::uint64_t decoded = 0;

    std::mutex eventLock; // guards the fields below
    std::string lastError;
    std::string lastWarning;
    bool errorEvent = false;
    bool endEvent = false;

    std::string Message() {
        // An error takes precedence over a warning; the result is empty when neither was logged.
        std::lock_guard guard(eventLock);
        return !lastError.empty() ? lastError : lastWarning;
    }

    // ---- libvlc callbacks (libvlc's threads) ----

    static unsigned Format(void** opaque, char* chroma, unsigned* w, unsigned* h, unsigned* pitches, unsigned* lines) {
        // Runs on a libvlc thread, possibly again during playback. Returning 0 rejects the format,
        // 1 accepts one set of buffers.
        auto* s = static_cast<Shared*>(*opaque);
        std::lock_guard guard(s->frameLock);
        unsigned width = *w, height = *h;
        // The first size offered is taken as the visible one. After 1920x1080, an offer of
        // 1920x1088 is below 1080 + 16 and so stays 1080, while a height of 1096 counts as a new
        // size.
        if (s->visibleWidth == 0) {
            s->visibleWidth = width;
            s->visibleHeight = height;
        } else if (width >= s->visibleWidth && width < s->visibleWidth + PaddingAlignment &&
                   height >= s->visibleHeight && height < s->visibleHeight + PaddingAlignment) {
            width = s->visibleWidth;
            height = s->visibleHeight;
        }
        // Widened to 64 bits before multiplying, so large sizes do not wrap around.
        const std::uint64_t bytes = std::uint64_t{width} * height * BytesPerPixel;
        const auto max = static_cast<unsigned>(Texture::MaxSize());
        if (width == 0 || height == 0 || width > max || height > max) {
            // Update turns this flag into an error on the main thread.
            s->refused = true;
            return 0;
        }
        std::memcpy(chroma, Chroma, 4);
        *w = width;
        *h = height;
        // Rows are tightly packed, 1920 pixels taking 7680 bytes, so the buffer can be loaded into
        // the texture as it is.
        pitches[0] = width * BytesPerPixel;
        lines[0] = height;
        // Both buffers get the same size because Display swaps them, and either may be the next
        // one decoded into.
        s->decoding.resize(bytes);
        s->newest.resize(bytes);
        s->width = width;
        s->height = height;
        // A waiting picture of the old size is dropped; its buffer has just been resized.
        s->newFrame = false;
        ++s->generation;
        return 1;
    }

    static void* Lock(void* opaque, void** planes) {
        // Takes no lock because only the decoder side uses this buffer. The null returned is the
        // picture id, which Display ignores.
        planes[0] = static_cast<Shared*>(opaque)->decoding.data();
        return nullptr;
    }

    static void Display(void* opaque, void*) {
        auto* s = static_cast<Shared*>(opaque);
        std::lock_guard guard(s->frameLock);
        // Swapping avoids a copy under the lock. If the main thread has not taken the previous
        // picture, it is overwritten, so a slow frame sees just the latest one.
        std::swap(s->decoding, s->newest);
        s->newFrame = true;
        ++s->decoded;
    }

    // libvlc's memory audio output delivers native 16-bit samples; the voice takes floats.
    static void AudioPlay(void* opaque, const void* samples, unsigned count, std::int64_t) {
        auto* s = static_cast<Shared*>(opaque);
        if (!s->voice) return;
        const auto* in = static_cast<const std::int16_t*>(samples);
        // The count is per channel, so the number of samples is count times the channel count.
        s->audioScratch.resize(std::size_t{count} * AudioOutput::Channels); // grows once (audio thread)
        // Maps 16-bit samples to -1..1: -32768 becomes -1 and 16384 becomes 0.5.
        for (std::size_t i = 0; i < s->audioScratch.size(); ++i) s->audioScratch[i] = in[i] / 32768.0f;
        s->voice->Push(s->audioScratch.data(), count);
    }
    static void AudioPause(void* opaque, std::int64_t) {
        if (auto* s = static_cast<Shared*>(opaque); s->voice) s->voice->SetPaused(true);
    }
    static void AudioResume(void* opaque, std::int64_t) {
        if (auto* s = static_cast<Shared*>(opaque); s->voice) s->voice->SetPaused(false);
    }
    static void AudioFlush(void* opaque, std::int64_t) {
        if (auto* s = static_cast<Shared*>(opaque); s->voice) s->voice->Flush();
    }

    static void OnEvent(const libvlc_event_t* event, void* opaque) {
        auto* s = static_cast<Shared*>(opaque);
        // Only flags are set here, since libvlc must not be called back from its own event
        // callback and handlers belong on the main thread.
        std::lock_guard guard(s->eventLock);
        if (event->type == libvlc_MediaPlayerEncounteredError) s->errorEvent = true;
        if (event->type == libvlc_MediaPlayerEndReached) s->endEvent = true;
    }

    static void OnLog(void* opaque, int level, const libvlc_log_t*, const char* format, va_list args) {
        if (level < LIBVLC_WARNING) return;
        char text[512];
        // Messages longer than 511 characters are cut, and only the latest of each level is kept.
        std::vsnprintf(text, sizeof text, format, args);
        auto* s = static_cast<Shared*>(opaque);
        std::lock_guard guard(s->eventLock);
        (level >= LIBVLC_ERROR ? s->lastError : s->lastWarning) = text;
    }
};

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { Release(); }

void VideoPlayer::Prepare() {
    // Any earlier player goes first, so preparing again starts from nothing. The playRequested
    // flag survives and decides in Update whether playback continues after the first picture.
    Release();
    prepared = false;
    holdPicture = false;
    ended = false;
    failed = false;
    frameCount = 0;
    // A new Shared starts at generation 0 and its first accepted format makes it 1, so the first
    // picture always sizes the frame buffer.
    formatSeen = 0;
    shared = std::make_shared<Shared>();
    Shared* s = shared.get();
    KeepModulesLoaded();

    // The transform filter flips each picture vertically, so the buffers hold the bottom row
    // first.
    std::vector<const char*> options = {"--no-xlib", "--no-video-title-show", "--video-filter=transform{type=vflip}",
                                        "--no-osd", "--no-stats", "--no-sub-autodetect-file", "--no-snapshot-preview"};
    if (audioOutputMode == AudioOutputMode::None) options.push_back("--no-audio");
    s->instance = libvlc_new(static_cast<int>(options.size()), options.data());
    // After a failure here shared exists without a player; the other methods check for that.
    if (!s->instance) return RaiseError("libvlc could not start");
    libvlc_log_set(s->instance, &Shared::OnLog, s);

    libvlc_media_t* media = IsUrl(url) ? libvlc_media_new_location(s->instance, url.c_str())
                                       : libvlc_media_new_path(s->instance, url.c_str());
    if (!media) return RaiseError("libvlc could not open " + url);
    if (looping) libvlc_media_add_option(media, LoopOption);
    s->player = libvlc_media_player_new_from_media(media);
    // The player holds its own reference to the media. Releasing ours before the check also covers
    // the case where no player was made.
    libvlc_media_release(media);
    if (!s->player) return RaiseError("libvlc could not make a player");

    // Callbacks, formats and events all have to be in place before playback starts.
    libvlc_video_set_callbacks(s->player, &Shared::Lock, nullptr, &Shared::Display, s);
    libvlc_video_set_format_callbacks(s->player, &Shared::Format, nullptr);
    if (audioOutputMode == AudioOutputMode::Direct) {
        s->voice = std::make_unique<AudioPcmVoice>(audioMixer, AudioOutput::SampleRate);
        s->voice->SetVolume(trackVolume);
        libvlc_audio_set_callbacks(s->player, &Shared::AudioPlay, &Shared::AudioPause, &Shared::AudioResume,
                                   &Shared::AudioFlush, nullptr, s);
        // Native-endian 16-bit samples, as the cast in AudioPlay expects.
        libvlc_audio_set_format(s->player, "S16N", AudioOutput::SampleRate, AudioOutput::Channels);
    }
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(s->player);
    libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, &Shared::OnEvent, s);
    libvlc_event_attach(events, libvlc_MediaPlayerEndReached, &Shared::OnEvent, s);
    // Playback starts even when only preparing, because the first picture has to be decoded;
    // Update then pauses if Play was not requested.
    if (libvlc_media_player_play(s->player) != 0) RaiseError("libvlc could not start playback: " + s->Message());
}

void VideoPlayer::Play() {
    playRequested = true;
    holdPicture = false;
    // Prepare starts playback itself, so nothing more is needed here.
    if (!shared) return Prepare();
    if (!shared->player) return;
    if (ended) {
        // A finished player starts again from the beginning.
        ended = false;
        if (shared->voice) shared->voice->Flush();
        // libvlc does not resume a player that has reached its end; it has to be stopped before it
        // can play again.
        libvlc_media_player_stop(shared->player);
        libvlc_media_player_play(shared->player);
        return;
    }
    // Before the first picture the player is already running, and playRequested keeps Update from
    // pausing it.
    if (prepared) libvlc_media_player_set_pause(shared->player, 0);
}

void VideoPlayer::Pause() {
    playRequested = false;
    // Before the first picture only the request is cleared, and Update pauses once that picture
    // has arrived.
    if (shared && shared->player && prepared && !ended) libvlc_media_player_set_pause(shared->player, 1);
}

void VideoPlayer::Stop() {
    playRequested = false;
    // The texture is kept, so the last picture stays available. The next Play prepares a new
    // player.
    Release();
    prepared = false;
    ended = false;
}

bool VideoPlayer::IsPlaying() const {
    return shared && shared->player && libvlc_media_player_is_playing(shared->player) && !ended;
}

double VideoPlayer::GetTime() const {
    if (!shared || !shared->player) return 0;
    libvlc_time_t ms = libvlc_media_player_get_time(shared->player);
    // libvlc reports -1 when it has no time, which becomes 0 here; 1500 ms becomes 1.5 seconds.
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

void VideoPlayer::SetTime(double seconds) {
    if (!shared || !shared->player) return;
    if (ended) return; // Play starts a finished player from the beginning
    if (shared->voice) shared->voice->Flush();
    // Seconds become milliseconds, 2.5 giving 2500, and negative times go to the start.
    libvlc_media_player_set_time(shared->player, static_cast<libvlc_time_t>(std::max(0.0, seconds) * 1000.0));
}

double VideoPlayer::GetLength() const {
    if (!shared || !shared->player) return 0;
    libvlc_time_t ms = libvlc_media_player_get_length(shared->player);
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

std::uint64_t VideoPlayer::GetDecodedFrameCount() const {
    if (!shared) return 0;
    std::lock_guard guard(shared->frameLock);
    return shared->decoded;
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
    if (track != 0) return;
    // Stored even without a voice, so that Prepare can apply it to the next one.
    trackVolume = std::clamp(volume, 0.0f, 1.0f);
    if (shared && shared->voice) shared->voice->SetVolume(trackVolume);
}

float VideoPlayer::GetDirectAudioVolume(int track) const { return track == 0 ? trackVolume : 0.0f; }

VideoPlayer::HandlerId VideoPlayer::AddErrorHandler(ErrorHandler h) { return AddTo(errorHandlers.list, nextHandler, std::move(h)); }
void VideoPlayer::RemoveErrorHandler(HandlerId id) { RemoveFrom(errorHandlers.list, id); }
VideoPlayer::HandlerId VideoPlayer::AddLoopPointReachedHandler(EventHandler h) { return AddTo(loopHandlers.list, nextHandler, std::move(h)); }
void VideoPlayer::RemoveLoopPointReachedHandler(HandlerId id) { RemoveFrom(loopHandlers.list, id); }
VideoPlayer::HandlerId VideoPlayer::AddPreparedHandler(EventHandler h) { return AddTo(preparedHandlers.list, nextHandler, std::move(h)); }
void VideoPlayer::RemovePreparedHandler(HandlerId id) { RemoveFrom(preparedHandlers.list, id); }

void VideoPlayer::TakeFrame() {
    Shared& s = *shared;
    int width = 0, height = 0;
    bool fresh = false;
    {
        std::lock_guard guard(s.frameLock);
        if (s.newFrame) {
            if (s.generation != formatSeen) {
                formatSeen = s.generation;
                // The swap below hands this buffer back to the decoder's side, so it must already
                // have the new size, or libvlc would write past its end.
                frame.resize(s.newest.size()); // only when the size changed
            }
            std::swap(s.newest, frame);
            s.newFrame = false;
            fresh = true;
            width = static_cast<int>(s.width);
            height = static_cast<int>(s.height);
        }
    }
    // A held picture has still been taken from Shared; it is discarded rather than shown. The
    // upload happens outside the lock so that the decoder is not kept waiting.
    if (!fresh || holdPicture) return;
    if (!texture || texture->IsDestroyed() || texture->Width() != width || texture->Height() != height) {
        // A change of size replaces the texture, so a reference to the old one is no longer
        // usable.
        if (texture) Texture::Destroy(texture);
        texture = Texture::Create(width, height, TextureFormat::RGBA32, false);
        if (!texture) return;
        texture->SetName("VideoPlayer");
    }
    if (texture->LoadRawTextureData(std::span<const std::uint8_t>(frame.data(), frame.size()))) {
        texture->Apply(false, false);
        // Counts uploaded pictures, not decoded ones; Update takes the first as the sign that the
        // player is prepared.
        ++frameCount;
    }
}

void VideoPlayer::RaiseError(const std::string& message) {
    // Only the first error after each Prepare is reported.
    if (failed) return;
    failed = true;
    pendingError = message; // raised from Update, so handlers added after Prepare hear it
}

void VideoPlayer::RaisePendingError() {
    // An error nobody listens to yet waits for the first handler.
    if (!pendingError || errorHandlers.list.empty()) return;
    std::string message = std::move(*pendingError);
    // Cleared before the handlers run, so one that calls Prepare can leave a new error without
    // losing it.
    pendingError.reset();
    Raise(errorHandlers.list, *this, message);
}

void VideoPlayer::Start() {
    // A player that code has already prepared or started is left alone.
    if (playOnAwake && !url.empty() && !shared) Play();
}

void VideoPlayer::Update() {
    // Comes before the player check, because a failed Prepare may leave no player but still has an
    // error to report.
    RaisePendingError();
    if (!shared || !shared->player) return;
    TakeFrame();
    bool error = false, end = false, refused = false;
    {
        std::lock_guard guard(shared->eventLock);
        // Reads and clears the flags in one step under the lock, so each event is handled once.
        std::swap(error, shared->errorEvent);
        std::swap(end, shared->endEvent);
    }
    {
        std::lock_guard guard(shared->frameLock);
        refused = std::exchange(shared->refused, false);
    }
    // Prepared means that a picture is in the texture, so handlers can use it at once.
    if (!prepared && frameCount > 0 && texture) {
        prepared = true;
        if (!playRequested) {
            libvlc_media_player_set_pause(shared->player, 1);
            holdPicture = true; // pictures decoded before the pause took hold are not shown
        }
        Raise(preparedHandlers.list, *this);
    }
    if (refused && !prepared) RaiseError("the picture size is not supported");
    if (error) RaiseError(shared->Message());
    // The source ended without showing a picture, as one with sound alone does. The logged message
    // is used if there is one.
    if (end && !prepared) {
        std::string message = shared->Message();
        RaiseError(message.empty() ? std::string(NoPictureMessage) : message);
    }
    RaisePendingError();
    if (end) {
        // A picture may have arrived between the first TakeFrame and the reading of the end flag.
        TakeFrame(); // the last picture
        // Set before the handlers run, so that a handler calling Play restarts from the beginning.
        ended = true;
        if (prepared) Raise(loopHandlers.list, *this);
    }
}

void VideoPlayer::Release() {
    if (!shared) return;
    if (shared->voice) shared->voice->Close(); // wakes a pushing audio thread before the stop joins it
    if (shared->player) {
        // Stopping ends the decoder and audio threads, so the video and audio callbacks no longer
        // use the Shared pointer.
        libvlc_media_player_stop(shared->player);
        libvlc_media_player_release(shared->player);
    }
    if (shared->instance) {
        // Waits for log callbacks still running, which also write into Shared.
        libvlc_log_unset(shared->instance);
        libvlc_release(shared->instance);
    }
    // Last, once libvlc can no longer reach the buffers, the voice or the locks.
    shared.reset();
}

void VideoPlayer::OnDestroy() {
    // The player goes before the texture, and Release does nothing if Stop has already run.
    Release();
    if (texture) Texture::Destroy(texture);
}

} // namespace Host
