#pragma once

// The pixel comparison behind the golden images, without a test framework: used by the GoogleTest
// helper (Golden.h) and by the end-to-end image compare tool.

#include <algorithm>
#include <cstdlib>

#include "host/render/Image.h"

namespace Quillora::Testing {

struct ImageDifference {
    int differing = 0; // pixels whose worst channel differs by more than the tolerance
    int worst = 0;     // the largest channel difference over the whole image
    Host::Image diff;  // changed pixels red on a darkened grey copy of the actual image
};

// Both images must have the same size (the caller checks).
inline ImageDifference CompareImages(const Host::Image& actual, const Host::Image& expected, int tolerance) {
    ImageDifference out;
    out.diff = actual;
    for (std::size_t i = 0; i + 3 < actual.rgba.size() && i + 3 < expected.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(actual.rgba[i + c] - expected.rgba[i + c]));
        out.worst = std::max(out.worst, worst);
        bool bad = worst > tolerance;
        out.differing += bad;
        auto grey = static_cast<std::uint8_t>(actual.rgba[i] / 4 + 64);
        out.diff.rgba[i] = bad ? 255 : grey;
        out.diff.rgba[i + 1] = bad ? 0 : grey;
        out.diff.rgba[i + 2] = bad ? 0 : grey;
        out.diff.rgba[i + 3] = 255;
    }
    return out;
}

} // namespace Quillora::Testing
