/*
 * Drives playback from the frame loop through one installed output. Install hooks the output into
 * the render phase, where Pump asks how many frames are wanted, has the main mixer fill a buffer
 * and passes it to Deliver. The silent output works out its demand from elapsed time and records
 * what it is given, so mixing goes on without a device.
 */
#include "host/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/audio/AudioMixer.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/Time.h"

namespace Host {

namespace {
std::unique_ptr<AudioOutput>& Installed() {
    static std::unique_ptr<AudioOutput> output;
    return output;
}
} // namespace

AudioOutput::~AudioOutput() {
    // Zero means the output was never hooked up.
    if (hook) Loop::RemoveHook(hook);
}

void AudioOutput::Install(std::unique_ptr<AudioOutput> output) {
    // Destroys the previous output, whose destructor removes its hook, before the new hook is
    // added. Passing null just uninstalls.
    Installed() = std::move(output);
    // The hook holds a plain pointer, which stays valid because the destructor removes the hook.
    if (AudioOutput* o = Installed().get()) {
        // Mixing runs after every update of the frame, so what the story changed this frame is heard.
        o->hook = Loop::AddHook(Loop::Phase::Render, [o] { o->Pump(Time::DeltaTime()); });
    }
}

AudioOutput* AudioOutput::Current() { return Installed().get(); }

namespace {

// Probing the sound libraries on a machine without any sound device or sound server fills stderr
// with their messages; there is nothing to find then, so the probe is skipped.
bool SoundOutputMayExist() {
    namespace fs = std::filesystem;
    // Selects the overloads that report errors instead of throwing; a missing /dev/snd just ends
    // the search.
    std::error_code ec;
    // A driver or server named in the environment is taken at its word, without looking for
    // sockets or devices.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    }
    // Only "pcm" entries count, because /dev/snd can hold others, such as a sequencer or timer,
    // without any sound card.
    for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::OpenDefault() {
    if (!SoundOutputMayExist()) {
        Log::Info("audio: no sound device or sound server; playing silently");
    } else if (auto sdl = SdlAudioOutput::Create()) {
        return sdl;
    }
    // Also reached when SDL gives no output, so the result is never null.
    return std::make_unique<NullAudioOutput>();
}

void AudioOutput::Pump(float deltaTime) {
    int frames = FramesWanted(deltaTime);
    if (frames <= 0) return;
    std::size_t need = static_cast<std::size_t>(frames) * Channels;
    // The buffer only grows; after a long frame it may exceed need, and just the first need floats
    // are used.
    if (buffer.size() < need) buffer.resize(need);
    AudioMixer::Main().Mix(buffer.data(), frames, SampleRate);
    Deliver(buffer.data(), frames);
}

int NullAudioOutput::FramesWanted(float deltaTime) {
    if (!(deltaTime > 0)) return 0;
    owed += static_cast<double>(deltaTime) * SampleRate;
    // The fraction is carried over: at 800.4 frames per call the results run 800, 800, 801. The
    // small addend lets 799.9999999 count as 800 despite rounding.
    int frames = static_cast<int>(std::floor(owed + 1e-6));
    owed -= frames;
    return frames;
}

void NullAudioOutput::Deliver(const float* frames, int count) {
    samples.insert(samples.end(), frames, frames + static_cast<std::size_t>(count) * Channels);
    // Drops the oldest frames beyond keepFrames; with keepFrames at 0 everything is kept.
    if (keepFrames > 0 && samples.size() > keepFrames * Channels)
        samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(keepFrames * Channels));
}

float NullAudioOutput::Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace Host
