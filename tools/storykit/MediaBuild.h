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
// Adds the names of from that into does not hold yet.
void AddMedia(MediaNames& into, const MediaNames& from);

// The files WriteMedia writes for the names, relative to the output folder: what a chapter using
// them downloads.
std::vector<std::string> MediaFiles(const MediaNames& names);

// Makes and writes every named bundle (with its atlas file and picture), film and character (with
// its atlas file and picture) into output. Problems go to standard error; false when any occurred.
bool WriteMedia(const MediaNames& names, const std::filesystem::path& output);

} // namespace Quillora::StoryKit
