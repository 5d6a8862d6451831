#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/render/Texture.h"
#include "videogen/VideoGen.h"

namespace Quillora::Testing {

// The generated test videos (tests/videogen).
inline std::string VideoFile(const char* name) { return std::string(QUILLORA_TEST_VIDEOS) + "/" + name; }

// The frame number drawn into a decoded picture of a generated clip (rows bottom to top, so the
// number bars are the upper rows); -1 for a missing texture.
inline int FrameNumberOf(const Host::Texture* texture) {
    if (!texture || texture->IsDestroyed() || texture->Width() < 8) return -1;
    const int w = texture->Width(), h = texture->Height();
    int n = 0;
    for (int bit = 0; bit < VideoGen::NumberBits; ++bit) {
        Host::Color32 c = texture->GetPixel((2 * bit + 1) * w / (2 * VideoGen::NumberBits), h * 3 / 4);
        n = n * 2 + ((c.r + c.g + c.b) > 3 * 128 ? 1 : 0);
    }
    return n;
}

// Steps the loop (real time passes in libvlc meanwhile) until done() or the timeout.
inline bool StepUntil(Host::TestLoop& loop, const std::function<bool()>& done, double seconds = 5.0) {
    const int frames = static_cast<int>(seconds / loop.StepSize());
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        loop.Step();
        struct timespec t{0, static_cast<long>(loop.StepSize() * 1e9)};
        nanosleep(&t, nullptr);
    }
    return done();
}

} // namespace Quillora::Testing
