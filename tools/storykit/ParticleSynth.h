#pragma once

#include <optional>
#include <string>

#include "host/render/Image.h"

// The sample story's particle effects, made at build time: a bundle file with its emitters, the
// atlas file naming the frames, and the atlas picture the frames are painted into.
namespace Quillora::StoryKit {

struct ParticleFiles {
    std::string bundle; // the bundle file (JSON)
    std::string atlas;  // the atlas file (JSON), naming imageName as its picture
    Host::Image picture;
};

// A named bundle: "harbour" holds "fog" (slow grey puffs drifting along the emitter's direction
// over a wide strip, without end) and "sparks" (a two-second shower of hot sparks from a point,
// falling as they cool). Empty for an unknown name.
std::optional<ParticleFiles> MakeParticles(const std::string& name, const std::string& imageName);

// Where the story's particle command finds a bundle and its atlas; the atlas picture's name (as
// the atlas file gives it) and its path beside the atlas.
std::string ParticleBundlePath(const std::string& name);
std::string ParticleAtlasPath(const std::string& name);
std::string ParticleImageName(const std::string& name);
std::string ParticleImagePath(const std::string& name);

} // namespace Quillora::StoryKit
