#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Quillora::DevServer {

// One text of the devserver's built-in tables: the key the player shows and its English and
// German texts. A text that takes a value holds "{0}" where the value goes.
struct DevText {
    const char* key;
    const char* english;
    const char* german;
};

// Every key the player's menus, prompts, loading screen and in-game panels show.
const std::vector<DevText>& PlayerTexts();

// The "<KEY> <text>" lines of a story's "texts.txt" (blank lines and lines without a text are
// skipped; a later line of a key wins).
std::vector<std::pair<std::string, std::string>> ReadStoryTexts(const std::string& content);

// The "price <key> <rubies>" lines of a story's "prices.txt"; a line with a bad or negative
// price is skipped.
std::vector<std::pair<std::string, int>> ReadStoryPrices(const std::string& content);

} // namespace Quillora::DevServer
