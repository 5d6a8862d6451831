// A program made of the player's story library alone: reads one chapter data file through the
// story data loader and prints, one line a command, the record type it was read as. It first says
// whether the stage's records were known before the read, which nothing may make true but the
// loader's own registration.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "player/story/StageCommands.h"
#include "player/story/StoryDataLoader.h"

using namespace Quillora::Player;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool knownBefore = RecordRegistry::Find(std::string_view(Commands::Scene2D::AddObject::TypeName)) != nullptr;
    std::printf("known before reading: %s\n", knownBefore ? "yes" : "no");
    auto chapter = StoryDataLoader::LoadChapter(bytes);
    if (!chapter) return 1;
    for (const auto& state : chapter->states)
        for (const auto& command : state->commands) {
            if (!command) {
                std::printf("null\n");
                continue;
            }
            const Command& c = *command;
            const RecordType* type = RecordRegistry::Find(typeid(c));
            std::printf("%s\n", type ? type->fullName.c_str() : "unregistered");
        }
    return 0;
}
