#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/SaveData.h"

namespace Quillora::Player::Tellcore {

// The save as the server keeps it: a JSON object with the members "nickName", "episodeId",
// "chapterId", "commandId" (texts or null), "variables" and "variablesInit" (objects of name to
// text, or null), in this order.
class SaveDataJson {
public:
    // Nested objects deeper than this make the text no save (a save is two levels deep).
    static constexpr int MaxDepth = 8;

    // Every text escaped; bytes that are not UTF-8 become U+FFFD.
    static std::string Write(const SaveData& save);
    // Null when the text is no JSON object. Missing members and values of another type read as null;
    // variables whose value is not a text are left out.
    static std::shared_ptr<SaveData> Read(std::string_view text);
};

// A number as its shortest round-trip decimal text without a locale: 1 gives "1", 0.1 gives "0.1".
std::string FormatNumber(double value);

} // namespace Quillora::Player::Tellcore

namespace Data {

// The older form of the save text: {"fvar": {name: number}, "svar": {name: text}}, without a place.
struct LegacyVarsData {
    std::map<std::string, double> fvar;
    std::map<std::string, std::string> svar;

    // None when the text is no JSON object; pairs of another type are left out.
    static std::optional<LegacyVarsData> Read(std::string_view text);
    // The variables of both tables; a number as its shortest decimal text (1.0 gives "1", 2.5 gives
    // "2.5"), a number replacing a text of the same name.
    Quillora::Player::Tellcore::SaveData::Variables Merged() const;
};

} // namespace Data
