#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sample story's films, painted frame by frame and encoded at build time (MPEG-4 video in an
// ".mp4" file, no sound). The encoder runs bit-exact on one thread, so the same film gives the
// same bytes on every build.
namespace Quillora::StoryKit {

// A named film: "boat" (three seconds at night: the lighthouse beam sweeps the sea and a small
// boat with a lantern turns toward it). scratchFile is written while encoding and removed after.
// Empty for an unknown name or when encoding fails (with the reason in error).
std::vector<std::uint8_t> MakeVideo(const std::string& name, const std::string& scratchFile, std::string& error);

// Where the story's video command finds a film.
std::string VideoPath(const std::string& name);

} // namespace Quillora::StoryKit
