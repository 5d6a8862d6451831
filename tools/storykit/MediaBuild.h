#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "player/story/Chapter.h"
#include "tools/storykit/SceneScript.h"

// The particle bundles, films and skeletal characters a story uses, made at build time next to
// its pictures and sounds.
namespace Quillora::StoryKit {

struct MediaNames {
    std::vector<std::string> particles;  // bundle names of the particle commands
    std::vector<std::string> videos;     // film names of the video commands
    std::vector<std::string> characters; // character names of the scenes
};

void CollectMedia(const Player::Chapter& chapter, MediaNames& names);
void CollectMedia(const SceneSource& scene, MediaNames& names);

// Makes and writes every named bundle (with its atlas file and picture), film and character (with
// its atlas file and picture) into output. Problems go to standard error; false when any occurred.
bool WriteMedia(const MediaNames& names, const std::filesystem::path& output);

// The files WriteMedia writes for these names, relative to the output folder ("/" separated).
std::vector<std::string> MediaFiles(const MediaNames& names);

} // namespace Quillora::StoryKit
