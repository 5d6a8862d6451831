#pragma once

#include <string>
#include <vector>

#include "player/story/DramaData.h"

// What a content server hands out for a built story: the content manifest ("manifest.xml") and
// every listed file under "files/<MD5 of its bytes>", the manifest among them. A server serves
// "files/" as it stands; the player's download cache stores each file under the same name.
namespace Quillora::StoryKit {

// One chapter as the manifest lists it, in story order.
struct ManifestChapter {
    std::string source;      // the chapter's story source, as "source/<file>"
    std::string sceneSource; // its scene source the same way, or empty
    // Files of the output folder the chapter needs (its data, scene data, remap and media).
    std::vector<std::string> files;
};

struct ContentTree {
    std::string manifestHash; // MD5 of the manifest, the name the server lists it by
    std::size_t files = 0;    // files under "files/", the manifest among them
};

// Writes the manifest and the hash-named files for the story built into outputFolder: each chapter
// lists its own files; the first episode lists the drama data file and every other file of the
// folder (not the local play's "prices.txt" and "texts.txt"); later episodes list their chapters'
// files. The same folder gives the same bytes. "files/" is emptied first. False (with a message
// on standard error) when a file cannot be read or written.
bool WriteContentTree(const std::string& outputFolder, const Player::Drama::DramaData& drama,
                      const std::vector<ManifestChapter>& chapters, ContentTree* written = nullptr);

// The file name of a chapter's remap next to its data file: old command positions to command ids.
std::string RemapFileName(const std::string& chapterPath);

} // namespace Quillora::StoryKit
