// storykit: builds a story's data files from its readable sources.
//   storykit <source folder> <output folder>

#include <cstdio>

#include "tools/storykit/StoryBuild.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: storykit <source folder> <output folder>\n");
        return 2;
    }
    return Quillora::StoryKit::BuildStory(argv[1], argv[2]) ? 0 : 1;
}
