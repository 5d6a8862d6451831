/*
 * Links a producer thread to the mixer through a ring of stereo frames: Push appends at the tail,
 * and MixInto adds the oldest frames to the output and frees their space. The ring's head, count,
 * closed flag and flush counter are guarded by one mutex, and the condition variable wakes a
 * waiting Push after a read, a Flush or a Close. The constructor registers the voice with its
 * mixer, and the destructor closes it before unregistering.
 */
#include "host/audio/AudioPcmVoice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/audio/AudioMixer.h"

namespace Host {

AudioPcmVoice::AudioPcmVoice(AudioMixer* m, int r, double bufferSeconds)
    : mixer(m ? m : &AudioMixer::Main()),
      rate(r > 0 ? r : 48000),
      capacity(std::max<std::size_t>(64, static_cast<std::size_t>(std::max(0.0, bufferSeconds) * rate))),
      ring(capacity * 2, 0.0f) {
    lastGain = volume.load();
    mixer->RegisterVoice(this);
}

AudioPcmVoice::~AudioPcmVoice() {
    Close();
    if (mixer) mixer->UnregisterVoice(this);
}

std::size_t AudioPcmVoice::Push(const float* frames, std::size_t total, double waitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, waitSeconds));
    std::unique_lock guard(lock);
    // A Flush during the wait changes this counter, which ends the loop so that leftovers of the
    // dropped sound are not queued behind it.
    const std::uint64_t flushAtStart = flushes;
    std::size_t taken = 0;
    while (taken < total && !closed && flushes == flushAtStart) {
        std::size_t space = capacity - count;
        if (space == 0) {
            if (!room.wait_until(guard, deadline, [&] { return closed || flushes != flushAtStart || count < capacity; }))
                break;
            continue;
        }
        std::size_t n = std::min(space, total - taken);
        std::size_t tail = (head + count) % capacity;
        // The copy splits where the ring ends: with capacity 12000, tail 11900 and n 300, 100
        // frames go to the end and 200 to the start.
        std::size_t first = std::min(n, capacity - tail);
        std::copy_n(frames + taken * 2, first * 2, ring.data() + tail * 2);
        std::copy_n(frames + (taken + first) * 2, (n - first) * 2, ring.data());
        count += n;
        taken += n;
    }
    return taken;
}

void AudioPcmVoice::Flush() {
    {
        std::lock_guard guard(lock);
        head = 0;
        count = 0;
        ++flushes;
    }
    room.notify_all();
}

void AudioPcmVoice::Close() {
    {
        std::lock_guard guard(lock);
        closed = true;
        count = 0;
    }
    room.notify_all();
}

std::size_t AudioPcmVoice::QueuedFrames() const {
    std::lock_guard guard(lock);
    return count;
}

void AudioPcmVoice::MixInto(float* out, int frames) {
    if (frames <= 0 || paused.load()) return;
    const float gain = volume.load();
    std::size_t n;
    {
        std::lock_guard guard(lock);
        n = std::min<std::size_t>(count, static_cast<std::size_t>(frames));
        // The ramp covers the frames really mixed, so it lands on the new gain: 1.0 to 0.5 over
        // 500 frames is -0.001 a frame.
        const float step = n ? (gain - lastGain) / static_cast<float>(n) : 0.0f;
        float g = lastGain;
        for (std::size_t i = 0; i < n; ++i) {
            g += step;
            const float* in = ring.data() + ((head + i) % capacity) * 2;
            out[i * 2] += in[0] * g;
            out[i * 2 + 1] += in[1] * g;
        }
        head = (head + n) % capacity;
        count -= n;
    }
    lastGain = gain;
    if (n) room.notify_all();
}

} // namespace Host
