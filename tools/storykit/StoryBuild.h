#pragma once

#include <string>

namespace Quillora::StoryKit {

// Reads "drama.story" of the source folder and the chapter sources it lists, and writes into the
// output folder the drama manifest, one data file per chapter and the synthesized sounds the
// chapters play ("audio/<name>.wav"). Problems go to standard error; false when any occurred.
bool BuildStory(const std::string& sourceFolder, const std::string& outputFolder);

} // namespace Quillora::StoryKit
