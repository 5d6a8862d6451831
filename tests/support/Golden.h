#pragma once

// Comparing rendered pixels with small golden images in tests/fixtures/goldens. A mismatch writes
// the actual image and a difference image (changed pixels red on grey) to the folder named by
// QUILLORA_GOLDEN_OUT (default: <temp>/quillora-goldens) and says where. QUILLORA_UPDATE_GOLDENS=1
// writes the actual image as the new golden instead of comparing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/core/Math.h"
#include "host/render/Image.h"
#include "support/ImageDiff.h"
#include "support/TempDir.h"

namespace Quillora::Testing {

// Channels may differ by `tolerance`; at most `allowedPixels` pixels may differ by more.
inline ::testing::AssertionResult MatchesGolden(const Host::Image& actual, const std::string& name, int tolerance = 3,
                                                int allowedPixels = 0) {
    namespace fs = std::filesystem;
    fs::path golden = FixturesDir() / "goldens" / (name + ".png");
    if (const char* update = std::getenv("QUILLORA_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        if (!actual.WritePng(golden.string())) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    const char* outEnv = std::getenv("QUILLORA_GOLDEN_OUT");
    fs::path out = outEnv && *outEnv ? fs::path(outEnv) : fs::temp_directory_path() / "quillora-goldens";
    auto expected = Host::Image::ReadFile(golden.string());
    auto fail = [&](const std::string& why, const Host::Image* diff) {
        std::error_code ec;
        fs::create_directories(out, ec);
        actual.WritePng((out / (name + ".actual.png")).string());
        if (diff) diff->WritePng((out / (name + ".diff.png")).string());
        return ::testing::AssertionFailure() << name << ": " << why << " (actual and diff images in " << out << ")";
    };
    if (!expected) return fail("no golden at " + golden.string(), nullptr);
    if (expected->width != actual.width || expected->height != actual.height)
        return fail("size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + " instead of " +
                        std::to_string(expected->width) + "x" + std::to_string(expected->height),
                    nullptr);
    auto compared = CompareImages(actual, *expected, tolerance);
    if (compared.differing > allowedPixels)
        return fail(std::to_string(compared.differing) + " pixels differ", &compared.diff);
    return ::testing::AssertionSuccess();
}

// The pixels of a screen rectangle of a frame (both with the origin at the bottom left).
inline Host::Image Crop(const Host::Image& frame, const Host::Rect& r) {
    Host::Image out;
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(frame.width, static_cast<int>(r.XMax()));
    const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(frame.height, static_cast<int>(r.YMax()));
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = frame.At(x, y);
            out.rgba.insert(out.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return out;
}


} // namespace Quillora::Testing
