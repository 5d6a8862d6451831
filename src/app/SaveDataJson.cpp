/*
 * Turns a save into JSON text and back, and reads the older two-table form of the variables. Both
 * readers go through Parse, which yields a discarded value for malformed or too deeply nested
 * text, so a single is_object test covers those failures. After that, members of an unexpected
 * type are passed over instead of failing the whole read.
 */
#include "app/SaveDataJson.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Quillora::Player::Tellcore {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* NickName = "nickName";
constexpr const char* EpisodeId = "episodeId";
constexpr const char* ChapterId = "chapterId";
constexpr const char* CommandId = "commandId";
constexpr const char* VariablesKey = "variables";
constexpr const char* VariablesInitKey = "variablesInit";
constexpr const char* FloatVars = "fvar";
constexpr const char* TextVars = "svar";

Json TextOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Built from the whole map at once: the names are unique, so nothing is looked up per member.
Json MapOrNull(const std::optional<SaveData::Variables>& vars) {
    // An empty map is written as {} and a missing one as null, so MapMember can tell them apart
    // again.
    if (!vars) return nullptr;
    return Json(*vars);
}

// Parses with nested values beyond MaxDepth discarded, so a hostile text cannot build a deep tree.
nlohmann::json Parse(std::string_view text) {
    bool tooDeep = false;
    // The root starts at depth 0 and a variables object at depth 1, so containers are refused from
    // depth 9 on. Refusing one only drops that branch and parsing goes on; the flag is what makes
    // the whole text fail.
    nlohmann::json::parser_callback_t limit = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                         nlohmann::json&) {
        if (depth > SaveDataJson::MaxDepth &&
            (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start)) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    // The last argument turns parse exceptions off; malformed text gives a discarded value
    // instead.
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), limit, false);
    if (tooDeep) return nlohmann::json::value_t::discarded;
    return root;
}

std::optional<std::string> TextMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<SaveData::Variables> MapMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_object()) return std::nullopt;
    // An object without any text values gives an empty map, not null.
    SaveData::Variables vars;
    for (auto entry = it->begin(); entry != it->end(); ++entry)
        if (entry->is_string()) vars[entry.key()] = entry->get<std::string>();
    return vars;
}

} // namespace

std::string FormatNumber(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    // The longest shortest-form double takes 24 characters, so the buffer suffices. This overload
    // picks the shorter of fixed and scientific notation: 2.5 gives "2.5", but 100000 gives
    // "1e+05".
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string SaveDataJson::Write(const SaveData& save) {
    // The ordered JSON type keeps insertion order, so the order of these assignments is the order
    // in the text.
    Json object = Json::object();
    object[NickName] = TextOrNull(save.nickName);
    object[EpisodeId] = TextOrNull(save.episodeId);
    object[ChapterId] = TextOrNull(save.chapterId);
    object[CommandId] = TextOrNull(save.commandId);
    object[VariablesKey] = MapOrNull(save.variables);
    object[VariablesInitKey] = MapOrNull(save.variablesInit);
    // The default error handler would throw on a name with broken UTF-8.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::shared_ptr<SaveData> SaveDataJson::Read(std::string_view text) {
    nlohmann::json root = Parse(text);
    if (!root.is_object()) return nullptr;
    auto save = std::make_shared<SaveData>();
    save->nickName = TextMember(root, NickName);
    save->episodeId = TextMember(root, EpisodeId);
    save->chapterId = TextMember(root, ChapterId);
    save->commandId = TextMember(root, CommandId);
    save->variables = MapMember(root, VariablesKey);
    save->variablesInit = MapMember(root, VariablesInitKey);
    return save;
}

} // namespace Quillora::Player::Tellcore

namespace Data {

using namespace Quillora::Player::Tellcore;

std::optional<LegacyVarsData> LegacyVarsData::Read(std::string_view text) {
    nlohmann::json root = Parse(text);
    if (!root.is_object()) return std::nullopt;
    // An object with neither table gives two empty maps, not none, so success alone does not prove
    // the text was in the older form.
    LegacyVarsData vars;
    if (auto f = root.find(FloatVars); f != root.end() && f->is_object())
        for (auto it = f->begin(); it != f->end(); ++it)
            if (it->is_number()) vars.fvar[it.key()] = it->get<double>();
    if (auto s = root.find(TextVars); s != root.end() && s->is_object())
        for (auto it = s->begin(); it != s->end(); ++it)
            if (it->is_string()) vars.svar[it.key()] = it->get<std::string>();
    return vars;
}

SaveData::Variables LegacyVarsData::Merged() const {
    SaveData::Variables out(svar.begin(), svar.end());
    // Numbers go in second so that they win: svar {"a": "x"} with fvar {"a": 2} gives "2" for a.
    for (const auto& [name, value] : fvar) out[name] = FormatNumber(value);
    return out;
}

} // namespace Data
