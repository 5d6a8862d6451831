#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/render/Image.h"

// Small painter for the sample story's pictures, so that no drawn art has to be shipped.
namespace Quillora::StoryKit {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba p, Rgba q, float t); // t clamped to 0..1

// A w x h picture of a colour function of the pixel centre in 0..1 (y up); rows bottom to top,
// as images are kept.
Host::Image Paint(int w, int h, const std::function<Rgba(float, float)>& colour);

// Copies picture into atlas with its top-left corner at (x, y), y counted from the atlas's top row
// (as atlas files give regions). Pixels outside the atlas are dropped.
void Place(Host::Image& atlas, const Host::Image& picture, int x, int y);

// A named picture: "sky" (dusk from deep blue to a warm horizon), "sea" (rows of waves), "moon"
// (a soft disc), "lighthouse" (a striped tower with its lamp room, transparent around it) or
// "beam" (a widening ray of light that fades out). Empty for an unknown name.
std::optional<Host::Image> PaintArt(const std::string& name);

} // namespace Quillora::StoryKit
