// SDL2 audio, through the same SDL library as the window and input, opened when a device is first
// asked for. Only the audio subsystem is started, so sound needs no window; without SDL2 or a
// device the player runs silent (null output).
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "host/audio/AudioOutput.h"
#include "host/core/Log.h"
#include "host/core/SharedLibrary.h"

namespace Host {

namespace {

// Frames kept queued on the device: enough to ride over a slow frame at 30 fps.
constexpr int QueuedFrames = AudioOutput::SampleRate / 10;

// The SDL2 entry points the output calls, resolved once; null when SDL2 cannot be loaded.
struct SdlAudioApi {
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_GetQueuedAudioSize) GetQueuedAudioSize = nullptr;
    decltype(&::SDL_QueueAudio) QueueAudio = nullptr;
};

const SdlAudioApi* Sdl() {
    return OpenLibraryApi<SdlAudioApi>("libSDL2-2.0.so.0", [](const SharedLibrary& library, SdlAudioApi& api) {
        return library.Bind(api.InitSubSystem, "SDL_InitSubSystem") &&
               library.Bind(api.QuitSubSystem, "SDL_QuitSubSystem") &&
               library.Bind(api.GetError, "SDL_GetError") &&
               library.Bind(api.OpenAudioDevice, "SDL_OpenAudioDevice") &&
               library.Bind(api.PauseAudioDevice, "SDL_PauseAudioDevice") &&
               library.Bind(api.CloseAudioDevice, "SDL_CloseAudioDevice") &&
               library.Bind(api.GetQueuedAudioSize, "SDL_GetQueuedAudioSize") &&
               library.Bind(api.QueueAudio, "SDL_QueueAudio");
    });
}

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Create() {
    if (!Sdl()) {
        Log::Info("audio: no audio driver: libSDL2-2.0.so.0 cannot be loaded");
        return nullptr;
    }
    if (Sdl()->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no audio driver: ") + Sdl()->GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Channels;
    want.samples = 1024;
    want.callback = nullptr; // frames are queued from the main thread
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = Sdl()->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Info(std::string("audio: no output device: ") + Sdl()->GetError());
        Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Sdl()->PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device));
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device) {
        Sdl()->CloseAudioDevice(device);
        Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int SdlAudioOutput::FramesWanted(float) {
    int queued = static_cast<int>(Sdl()->GetQueuedAudioSize(device) / (sizeof(float) * Channels));
    return std::max(0, QueuedFrames - queued);
}

void SdlAudioOutput::Deliver(const float* frames, int count) {
    Sdl()->QueueAudio(device, frames, static_cast<Uint32>(count) * sizeof(float) * Channels);
}

} // namespace Host
