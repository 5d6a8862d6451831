#pragma once

#include <optional>
#include <string>

#include "host/render/Image.h"

// Small painter for the sample story's pictures, so that no drawn art has to be shipped.
namespace Quillora::StoryKit {

// A named picture: "sky" (dusk from deep blue to a warm horizon), "sea" (rows of waves), "moon"
// (a soft disc), "lighthouse" (a striped tower with its lamp room, transparent around it) or
// "beam" (a widening ray of light that fades out). Empty for an unknown name.
std::optional<Host::Image> PaintArt(const std::string& name);

} // namespace Quillora::StoryKit
