/*
 * Plays local files through libvlc, whose functions are looked up at run time, and copies the
 * decoded pictures into an engine texture. LoadLocal starts playback at once; Format then sizes a
 * shared buffer, and Lock and Unlock bracket each picture written into it. Tick, on the main
 * thread, moves the newest picture into the texture and pauses at the first one. The buffer, its
 * size and frameReady are shared between the threads under frameLock, which therefore has to exist
 * before playback starts and outlast the player.
 */
#include "platform/video/VlcVideoPlayer.h"

#include <dlfcn.h>

#include <cstring>

#include "host/core/Log.h"

namespace Quillora::Player::Tellcore {

namespace {

constexpr int BytesPerPixel = 3;
constexpr const char* Chroma = "RV24";

// -1: not tested yet; the test sets 0, so the kind is never chosen.
int availability = -1;
std::string libraryFile;

struct Library {
    bool loaded = false;
    VlcFunctions functions;
};

Library library;

// Loads the library once; nullptr (with the warning logged) when it or a function is missing.
const VlcFunctions* LoadLibrary() {
    if (library.loaded) return &library.functions;
    const std::string file = libraryFile.empty() ? VlcVideoPlayer::LibraryName : libraryFile;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        Host::Log::Warning(std::string(VlcVideoPlayer::LibraryMissingWarning) + (error ? error : file));
        return nullptr;
    }
    // Filled locally and copied to the shared table only when complete, so a failed lookup never
    // leaves a half-filled table for players to call through.
    VlcFunctions f;
    bool complete = true;
    auto find = [&](auto& slot, const char* name) {
        // After the first missing function the remaining lookups are skipped, so a single warning
        // names the one that failed.
        if (!complete) return;
        void* symbol = dlsym(handle, name);
        if (!symbol) {
            const char* error = dlerror();
            Host::Log::Warning(std::string(VlcVideoPlayer::FunctionMissingWarning) + (error ? error : name));
            complete = false;
            return;
        }
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
    };
    find(f.libvlc_new, "libvlc_new");
    find(f.libvlc_release, "libvlc_release");
    find(f.libvlc_media_new_path, "libvlc_media_new_path");
    find(f.libvlc_media_release, "libvlc_media_release");
    find(f.libvlc_media_player_new_from_media, "libvlc_media_player_new_from_media");
    find(f.libvlc_media_player_release, "libvlc_media_player_release");
    find(f.libvlc_video_set_callbacks, "libvlc_video_set_callbacks");
    find(f.libvlc_video_set_format_callbacks, "libvlc_video_set_format_callbacks");
    find(f.libvlc_media_player_play, "libvlc_media_player_play");
    find(f.libvlc_media_player_pause, "libvlc_media_player_pause");
    find(f.libvlc_media_player_stop, "libvlc_media_player_stop");
    find(f.libvlc_audio_set_volume, "libvlc_audio_set_volume");
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    // The library stays loaded for the process: its threads may outlive a player. One instance
    // kept for the process keeps its plugin modules loaded too, so a player's open does not load
    // them again.
    static const char* const keeperOptions[] = {"--quiet"};
    static libvlc_instance_t* keeper = f.libvlc_new(1, keeperOptions);
    (void)keeper;
    library.functions = f;
    library.loaded = true;
    return &library.functions;
}

} // namespace

VlcVideoPlayer::VlcVideoPlayer(const VlcFunctions* functions) : api(functions) {}

VlcVideoPlayer::~VlcVideoPlayer() { Close(); }

bool VlcVideoPlayer::IsSupported() {
    availability = 0;
    return availability > 0;
}

void VlcVideoPlayer::SetLibraryFile(std::string file) {
    libraryFile = std::move(file);
    library.loaded = false; // the next open loads from the new file (a loaded one stays mapped)
}

bool VlcVideoPlayer::LoadLocal(const std::string& path, bool loop) {
    if (!api) api = LoadLibrary();
    if (!api) return false;
    // The fourth option is passed only for a looping video; the first three always apply.
    instance = api->libvlc_new(loop ? 4 : 3, Options);
    if (!instance) return false;
    libvlc_media_t* media = api->libvlc_media_new_path(instance, path.c_str());
    if (!media) return false;
    player = api->libvlc_media_player_new_from_media(media);
    // The media player keeps its own reference to the media, so this one can be given up whether
    // or not the player was made.
    api->libvlc_media_release(media);
    if (!player) {
        api->libvlc_release(instance);
        instance = nullptr;
        return false;
    }
    // Format and Lock use the mutex as soon as playback runs, so it is made before the callbacks
    // are set and play is called.
    frameLock = std::make_unique<std::mutex>();
    api->libvlc_video_set_callbacks(player, &Lock, &Unlock, &Display, this);
    api->libvlc_video_set_format_callbacks(player, &Format, &Cleanup);
    // Passes on a volume that was set while there was no player to take it.
    SetVolume(volume);
    api->libvlc_media_player_play(player);
    return true;
}

void VlcVideoPlayer::SetVolume(float v) {
    volume = v;
    // libvlc takes whole percents, and the cast cuts off the fraction: 0.5 becomes 50 and 0.755
    // becomes 75.
    if (player) api->libvlc_audio_set_volume(player, static_cast<int>(v * 100));
}

void VlcVideoPlayer::Play() {
    // Until the first picture has become a texture, playback has to keep running to deliver it, so
    // Play, Pause and Stop do nothing before then.
    if (player && texture) api->libvlc_media_player_play(player);
}

void VlcVideoPlayer::Pause() {
    if (player && texture) api->libvlc_media_player_pause(player);
}

void VlcVideoPlayer::Stop() {
    if (player && texture) api->libvlc_media_player_stop(player);
}

// ---- callbacks ----

unsigned VlcVideoPlayer::Format(void** opaque, char* chroma, unsigned* w, unsigned* h, unsigned* pitches,
                                unsigned* lines) {
    // This callback receives the address of the opaque pointer, while Lock and Unlock receive the
    // pointer itself.
    auto* self = static_cast<VlcVideoPlayer*>(*opaque);
    std::lock_guard guard(*self->frameLock);
    // Sizes are compared as 64-bit values before they are multiplied or narrowed to int, so an
    // oversized picture is turned away before it can affect the allocation.
    const std::uint64_t max = static_cast<std::uint64_t>(Host::Texture::MaxSize());
    const std::uint64_t width = *w, height = *h;
    // A picture without pixels or larger than a texture gets no buffer: no picture is accepted.
    if (width == 0 || height == 0 || width > max || height > max) {
        self->frameBuffer.reset();
        self->width = self->height = 0;
        self->frameReady = false;
        return 0;
    }
    // The buffer is kept when the size is unchanged. A 1920 by 1080 picture takes 6,220,800 bytes:
    // 1080 lines with a pitch of 5760 bytes each, without padding, which is the layout Tick loads.
    if (!self->frameBuffer || static_cast<std::uint64_t>(self->width) != width ||
        static_cast<std::uint64_t>(self->height) != height)
        self->frameBuffer = std::make_unique<std::uint8_t[]>(width * height * BytesPerPixel);
    self->width = static_cast<int>(width);
    self->height = static_cast<int>(height);
    std::memcpy(chroma, Chroma, 4);
    pitches[0] = static_cast<unsigned>(width * BytesPerPixel);
    lines[0] = static_cast<unsigned>(height);
    return 1;
}

void* VlcVideoPlayer::Lock(void* opaque, void** planes) {
    auto* self = static_cast<VlcVideoPlayer*>(opaque);
    self->frameLock->lock(); // held until Unlock, on this same thread
    planes[0] = self->frameBuffer.get();
    return nullptr;
}

void VlcVideoPlayer::Unlock(void* opaque, void*, void* const*) {
    auto* self = static_cast<VlcVideoPlayer*>(opaque);
    // Set while the lock is still held, so Tick sees the flag only together with a finished
    // picture. A picture not yet taken is simply overwritten by the next one.
    self->frameReady = true;
    self->frameLock->unlock();
}

void VlcVideoPlayer::Display(void*, void*) {}
void VlcVideoPlayer::Cleanup(void*) {}

// ---- main thread ----

void VlcVideoPlayer::Tick() {
    // Frames without a new picture return here and never wait for the decoder's lock.
    if (!frameReady || !frameLock) return;
    std::unique_lock guard(*frameLock);
    frameReady = false;
    if (width <= 0 || height <= 0 || !frameBuffer) return;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * BytesPerPixel;
    // Noted before a size change can clear the texture, so a replacement texture does not pause a
    // video that is already playing.
    const bool first = !texture;
    if (texture && (texture->Width() != width || texture->Height() != height)) {
        // The picture size changed: a texture of the new size takes its place.
        Host::Texture::Destroy(texture);
        texture = nullptr;
    }
    if (!texture) texture = Host::Texture::Create(width, height, Host::TextureFormat::RGB24, false);
    if (!texture) return;
    texture->LoadRawTextureData(std::span<const std::uint8_t>(frameBuffer.get(), bytes));
    // The buffer is no longer needed, so the decoder can write the next picture while the texture
    // is applied.
    guard.unlock();
    texture->Apply(false, false);
    // Playback stops at the first picture; the facade resumes it when play was asked for.
    if (first) api->libvlc_media_player_pause(player);
}

void VlcVideoPlayer::Close() {
    // The player goes first: its callbacks use this object, the mutex and the buffer, all of which
    // are torn down below. The instance it was made from follows.
    if (player) {
        api->libvlc_media_player_release(player);
        player = nullptr;
    }
    if (instance) {
        api->libvlc_release(instance);
        instance = nullptr;
    }
    if (frameLock) {
        {
            // The inner block ends the guard before the mutex is destroyed, since a mutex must not
            // be destroyed while locked.
            std::lock_guard guard(*frameLock);
            width = height = 0;
            frameReady = false;
            frameBuffer.reset();
        }
        frameLock.reset();
    } else {
        width = height = 0;
        frameReady = false;
    }
    if (texture) {
        Host::Texture::Destroy(texture);
        texture = nullptr;
    }
}

} // namespace Quillora::Player::Tellcore
