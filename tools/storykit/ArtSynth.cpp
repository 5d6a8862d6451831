/*
 * Paints small pictures from formulas, with no image file read. Each picture is a colour function
 * over the unit square, which Paint samples once a pixel and turns into bytes; PaintArt picks the
 * picture by name. Place works apart from this, copying a finished picture into a larger one.
 * Images keep their bottom row first, so y grows upward in the formulas, while Place takes y from
 * the top.
 */
#include "tools/storykit/ArtSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Quillora::StoryKit {

Rgba Mix(Rgba p, Rgba q, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Values outside 0..1 are clamped before they become bytes, so a colour function may overshoot.
Host::Image Paint(int w, int h, const std::function<Rgba(float, float)>& colour) {
    Host::Image image;
    image.width = w;
    image.height = h;
    image.rgba.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half moves the sample to the pixel's centre: with w = 4, x takes 0.125, 0.375,
            // 0.625 and 0.875, and never 0 or 1.
            Rgba c = colour((x + 0.5f) / w, (y + 0.5f) / h);
            for (float v : {c.r, c.g, c.b, c.a})
                image.rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
        }
    return image;
}

// Overwrites all four channels, alpha too; nothing is blended.
void Place(Host::Image& atlas, const Host::Image& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row) {
        // With an atlas 64 high, a picture 16 high and y = 0, row 0 goes to 63 - 15 = 48 and row
        // 15 to 63, the atlas's top row.
        int target = atlas.height - 1 - (y + picture.height - 1 - row); // rows bottom to top in both
        if (target < 0 || target >= atlas.height) continue;
        for (int column = 0; column < picture.width; ++column) {
            if (x + column < 0 || x + column >= atlas.width) continue;
            const std::uint8_t* from = picture.rgba.data() + (static_cast<std::size_t>(row) * picture.width + column) * 4;
            std::uint8_t* to = atlas.rgba.data() + (static_cast<std::size_t>(target) * atlas.width + x + column) * 4;
            std::copy(from, from + 4, to);
        }
    }
}

namespace {

Host::Image Sky() {
    return Paint(4, 64, [](float, float y) {
        Rgba horizon{0.98f, 0.62f, 0.38f, 1}, middle{0.52f, 0.36f, 0.58f, 1}, top{0.10f, 0.14f, 0.34f, 1};
        // The two halves meet at y = 0.4, where both give the middle colour, so no edge shows.
        return y < 0.4f ? Mix(horizon, middle, y / 0.4f) : Mix(middle, top, (y - 0.4f) / 0.6f);
    });
}

Host::Image Sea() {
    return Paint(64, 32, [](float x, float y) {
        // Three waves fit across the width; the y term shifts them from row to row, which slants
        // the crests.
        float wave = 0.5f + 0.5f * std::sin(x * 6.2831853f * 3 + y * 40);
        Rgba deep{0.05f, 0.12f, 0.25f, 1}, light{0.18f, 0.35f, 0.52f, 1};
        Rgba c = Mix(deep, light, y * 0.7f + wave * 0.2f);
        if (wave > 0.93f) c = Mix(c, {0.8f, 0.85f, 0.9f, 1}, 0.5f); // crests
        return c;
    });
}

Host::Image Moon() {
    return Paint(32, 32, [](float x, float y) {
        float d = std::hypot(x - 0.5f, y - 0.5f) * 2;
        // d is 0 at the centre and 1 at the picture's edge. Alpha stays 1 up to d = 0.875 and
        // falls to 0 at d = 1, a soft rim about two pixels wide.
        float a = std::clamp((1 - d) * 8, 0.0f, 1.0f);
        return Rgba{0.96f, 0.94f, 0.82f - 0.1f * d, a};
    });
}

Host::Image Lighthouse() {
    return Paint(16, 64, [](float x, float y) {
        float half = 0.30f - 0.12f * y; // the tower narrows upward
        if (y < 0.82f) {
            if (std::fabs(x - 0.5f) > half) return Rgba{0, 0, 0, 0};
            // Bands are an eighth of the height, odd ones red; the seventh, from 0.75, is cut
            // short at 0.82.
            bool red = static_cast<int>(y * 8) % 2 == 1;
            return red ? Rgba{0.72f, 0.16f, 0.14f, 1} : Rgba{0.93f, 0.92f, 0.88f, 1};
        }
        if (y < 0.92f) {
            if (std::fabs(x - 0.5f) > 0.22f) return Rgba{0, 0, 0, 0};
            return Rgba{1.0f, 0.86f, 0.45f, 1}; // the lamp room
        }
        // The half width shrinks from 0.3 at y = 0.92 to 0 at the top, which makes a triangle.
        if (std::fabs(x - 0.5f) > 0.3f * (1 - (y - 0.92f) / 0.08f)) return Rgba{0, 0, 0, 0};
        return Rgba{0.15f, 0.15f, 0.18f, 1}; // the roof
    });
}

Host::Image Beam() {
    return Paint(64, 16, [](float x, float y) {
        float spread = 0.1f + 0.9f * (1 - x); // widest far from the lamp, at the left
        float across = std::fabs(y - 0.5f) * 2 / spread;
        float a = std::clamp(1 - across, 0.0f, 1.0f) * (0.3f + 0.7f * x);
        return Rgba{1.0f, 0.93f, 0.7f, a};
    });
}

} // namespace

std::optional<Host::Image> PaintArt(const std::string& name) {
    if (name == "sky") return Sky();
    if (name == "sea") return Sea();
    if (name == "moon") return Moon();
    if (name == "lighthouse") return Lighthouse();
    if (name == "beam") return Beam();
    return std::nullopt;
}

} // namespace Quillora::StoryKit
