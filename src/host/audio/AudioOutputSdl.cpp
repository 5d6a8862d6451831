// SDL2 audio, through the same linked SDL as the window and input. Only the audio subsystem is
// started, so sound needs no window; without a device the player runs silent (null output).
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "host/audio/AudioOutput.h"
#include "host/core/Log.h"

namespace Host {

namespace {

// Frames kept queued on the device: enough to ride over a slow frame at 30 fps.
constexpr int QueuedFrames = AudioOutput::SampleRate / 10;

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no audio driver: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Channels;
    want.samples = 1024;
    want.callback = nullptr; // frames are queued from the main thread
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Info(std::string("audio: no output device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device));
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int SdlAudioOutput::FramesWanted(float) {
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(device) / (sizeof(float) * Channels));
    return std::max(0, QueuedFrames - queued);
}

void SdlAudioOutput::Deliver(const float* frames, int count) {
    SDL_QueueAudio(device, frames, static_cast<Uint32>(count) * sizeof(float) * Channels);
}

} // namespace Host
