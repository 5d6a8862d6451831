// SDL2 audio is opened at run time: the player plays sound when the library and a device are
// there, and runs silent (null output) otherwise, so nothing links against SDL2 for audio.
#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "host/audio/AudioOutput.h"
#include "host/core/Log.h"

namespace Host {

namespace {

constexpr const char* kLibraryNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};
// Frames kept queued on the device: enough to ride over a slow frame at 30 fps.
constexpr int kQueuedFrames = AudioOutput::kSampleRate / 10;

struct SdlAudioApi {
    int (*InitSubSystem)(Uint32) = nullptr;
    void (*QuitSubSystem)(Uint32) = nullptr;
    SDL_AudioDeviceID (*OpenAudioDevice)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int) = nullptr;
    void (*CloseAudioDevice)(SDL_AudioDeviceID) = nullptr;
    void (*PauseAudioDevice)(SDL_AudioDeviceID, int) = nullptr;
    Uint32 (*GetQueuedAudioSize)(SDL_AudioDeviceID) = nullptr;
    int (*QueueAudio)(SDL_AudioDeviceID, const void*, Uint32) = nullptr;
    const char* (*GetError)() = nullptr;

    bool Complete() const {
        return InitSubSystem && QuitSubSystem && OpenAudioDevice && CloseAudioDevice && PauseAudioDevice &&
               GetQueuedAudioSize && QueueAudio && GetError;
    }
};

template <class F>
void Bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
}

// Loaded once; null when SDL2 is not on the machine.
const SdlAudioApi* Api() {
    static const SdlAudioApi* api = [] () -> const SdlAudioApi* {
        void* library = nullptr;
        for (const char* name : kLibraryNames)
            if ((library = dlopen(name, RTLD_NOW | RTLD_GLOBAL))) break;
        if (!library) return nullptr;
        static SdlAudioApi loaded;
        Bind(library, "SDL_InitSubSystem", loaded.InitSubSystem);
        Bind(library, "SDL_QuitSubSystem", loaded.QuitSubSystem);
        Bind(library, "SDL_OpenAudioDevice", loaded.OpenAudioDevice);
        Bind(library, "SDL_CloseAudioDevice", loaded.CloseAudioDevice);
        Bind(library, "SDL_PauseAudioDevice", loaded.PauseAudioDevice);
        Bind(library, "SDL_GetQueuedAudioSize", loaded.GetQueuedAudioSize);
        Bind(library, "SDL_QueueAudio", loaded.QueueAudio);
        Bind(library, "SDL_GetError", loaded.GetError);
        return loaded.Complete() ? &loaded : nullptr;
    }();
    return api;
}

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Create() {
    const SdlAudioApi* sdl = Api();
    if (!sdl) {
        Log::Info("audio: SDL2 is not available; sound is off");
        return nullptr;
    }
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no audio driver: ") + sdl->GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = nullptr; // frames are queued from the main thread
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Info(std::string("audio: no output device: ") + sdl->GetError());
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    sdl->PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device));
}

SdlAudioOutput::~SdlAudioOutput() {
    if (const SdlAudioApi* sdl = Api(); sdl && device) {
        sdl->CloseAudioDevice(device);
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int SdlAudioOutput::FramesWanted(float) {
    int queued = static_cast<int>(Api()->GetQueuedAudioSize(device) / (sizeof(float) * kChannels));
    return std::max(0, kQueuedFrames - queued);
}

void SdlAudioOutput::Deliver(const float* frames, int count) {
    Api()->QueueAudio(device, frames, static_cast<Uint32>(count) * sizeof(float) * kChannels);
}

} // namespace Host
