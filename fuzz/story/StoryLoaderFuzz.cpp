// Feeds arbitrary bytes to the story data loader as a chapter and as scene data, and prepares
// every block of a chapter that reads, so damaged images and odd command lists are both covered.
#include <cstddef>
#include <cstdint>
#include <span>

#include "player/engine/CommandPreprocessor.h"
#include "player/story/StoryDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    if (auto chapter = Quillora::Player::StoryDataLoader::LoadChapter(bytes)) {
        for (const auto& block : chapter->states)
            if (block) (void)Quillora::Player::CommandPreprocessor::Preprocess(block->commands, "next");
    }
    (void)Quillora::Player::StoryDataLoader::LoadScene2DData(bytes);
    return 0;
}
