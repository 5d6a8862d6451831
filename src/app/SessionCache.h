#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "player/story/DramaData.h"
#include "resources/Record.h"

namespace Data {

// The story data cache "drama.dat": the story's drama record as built from one content manifest.
struct DramaData {
    static constexpr const char* TypeName = "Data.DramaData";
    using Metrics = std::map<std::string, std::string>;

    std::optional<std::string> hash; // the content manifest's hash
    std::shared_ptr<Quillora::Player::Drama::DramaData> drama;
    std::optional<std::map<std::string, std::string>> assets; // asset path to content hash
    std::optional<std::map<std::string, Metrics>> choiceMetrics; // chapter id to metric pairs
};
QUILLORA_RECORD(DramaData, DramaData::TypeName, hash, drama, assets, choiceMetrics)

// The text cache "lang.dat": one language's text table.
struct I18NData {
    static constexpr const char* TypeName = "Data.I18NData";
    std::int32_t languageId = 0;
    std::optional<std::string> version;
    std::map<std::string, std::string> data;
};
QUILLORA_RECORD(I18NData, I18NData::TypeName, languageId, version, data)

} // namespace Data
