#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/story/Command.h"
#include "resources/Record.h"

namespace Quillora::Player::Drama {

// The drama manifest: episodes and their chapters with the files each chapter needs.
struct DramaData {
    static constexpr const char* TypeName = "Quillora.Player.Drama.DramaData";
    // The manifest's file name in a story folder.
    static constexpr const char* FileName = "drama.bin";

    // Stored numbers: never renumber.
    enum class Orientation : std::int32_t { Portrait = 0, Landscape = 1 };
    static constexpr const char* OrientationTypeName = "Quillora.Player.Drama.DramaData+Orientation";

    struct Chapter {
        static constexpr const char* TypeName = "Quillora.Player.Drama.DramaData+Chapter";
        std::string id = Command::NewId();
        std::string path; // name of the chapter data file
        // Module class name to that module's data file; the stage's entry is keyed "Scene2D".
        std::map<std::string, std::string> modules;
        std::vector<std::string> assets; // data and media files the chapter needs
    };

    struct Episode {
        static constexpr const char* TypeName = "Quillora.Player.Drama.DramaData+Episode";
        std::string id = Command::NewId();
        std::string name;
        std::string thumbnail;
        std::vector<std::shared_ptr<Chapter>> chapters;
    };

    // The key of the stage's scene data file in Chapter::modules.
    static constexpr const char* Scene2DModuleKey = "Scene2D";

    std::string id = Command::NewId();
    std::string package;
    std::string lang;
    std::string defaultPlayerName; // the player's name when none is saved
    Orientation orientation = Orientation::Portrait;
    std::vector<std::shared_ptr<Episode>> episodes;
};
QUILLORA_ENUM(DramaData::Orientation, Portrait, Landscape)
QUILLORA_RECORD(DramaData::Chapter, DramaData::Chapter::TypeName, id, path, modules, assets)
QUILLORA_RECORD(DramaData::Episode, DramaData::Episode::TypeName, id, name, thumbnail, chapters)
QUILLORA_RECORD(DramaData, DramaData::TypeName, id, package, lang, defaultPlayerName, orientation, episodes)

} // namespace Quillora::Player::Drama
