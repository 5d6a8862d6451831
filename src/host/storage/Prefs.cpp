/*
 * Keeps one process-wide table of typed values, filled from a JSON document on first access and
 * changed only in memory until Save writes it out whole. Lookups and changes by key go through
 * Values, which does the lazy load. Reload empties the slot behind it, while LoadFromText fills
 * that slot from a given text, so the file is not read at all. The table has no lock, so callers
 * on several threads must take turns.
 */
#include "host/storage/Prefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/core/Log.h"
#include "host/storage/Storage.h"

namespace Host {
namespace {

using Value = std::variant<int, float, std::string>;
using Table = std::map<std::string, Value, std::less<>>;

// An empty optional means "not loaded yet", unlike a loaded table without entries; only the former
// makes Values read the file.
std::optional<Table>& Loaded() {
    static std::optional<Table> table;
    return table;
}

std::optional<Table> Parse(std::string_view text) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    Table table;
    for (auto& [key, value] : doc.items()) {
        // Numbers that do not fit their kind are skipped, like values of unknown kinds.
        if (value.is_number_unsigned()) {
            // The unsigned test comes first because is_number_integer holds for unsigned numbers
            // too. 3000000000 lands here, exceeds 2147483647 and is skipped instead of wrapping to
            // a negative int.
            auto v = value.get<std::uint64_t>();
            if (v <= INT32_MAX) table[key] = static_cast<int>(v);
        } else if (value.is_number_integer()) {
            auto v = value.get<std::int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) table[key] = static_cast<int>(v);
        } else if (value.is_number_float()) {
            double v = value.get<double>();
            if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) table[key] = static_cast<float>(v);
        } else if (value.is_string()) {
            table[key] = value.get<std::string>();
        }
    }
    return table;
}

Table& Values() {
    auto& table = Loaded();
    if (table) return *table;
    // Filled before the read, so a missing or unreadable file counts as loaded and is not tried
    // again on each access.
    table.emplace();
    auto bytes = Storage::ReadFile(Prefs::FilePath());
    if (!bytes) return *table;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto parsed = Parse(text)) *table = std::move(*parsed);
    else Log::Warning("The preference file is unreadable; starting with no preferences");
    return *table;
}

// Null both for a missing key and for a value of another kind. The pointer aims into the table, so
// use it before the entry changes.
template <class T>
const T* Find(std::string_view key) {
    auto& table = Values();
    auto it = table.find(key);
    return it == table.end() ? nullptr : std::get_if<T>(&it->second);
}

// The new value may change the kind: after SetInt("a", 1) and SetString("a", "x"), GetInt("a", 7)
// gives 7.
void Put(std::string_view key, Value value) {
    auto& table = Values();
    auto it = table.find(key);
    if (it == table.end()) table.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
}

} // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }
// JSON cannot express NaN or infinity, so they are stored as 0.
void Prefs::SetFloat(std::string_view key, float value) { Put(key, std::isfinite(value) ? value : 0.0f); }
void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    auto& table = Values();
    return table.find(key) != table.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto& table = Values();
    if (auto it = table.find(key); it != table.end()) table.erase(it);
}

void Prefs::DeleteAll() { Values().clear(); }

bool Prefs::Save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& entry : Values()) {
        const std::string& key = entry.first;
        // A whole float such as 2.0f is written as 2.0, not 2, so Parse reads it back as a float
        // and GetFloat still finds it.
        std::visit([&](const auto& v) { doc[key] = v; }, entry.second);
    }
    // Invalid UTF-8 in a stored string is replaced rather than failing the whole save.
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    // The store holds the device identifiers: owner-only, like the folder it lives in.
    return Storage::ReplaceFile(FilePath(), text, Storage::Private);
}

// Changes not yet saved are lost.
void Prefs::Reload() { Loaded().reset(); }

std::string Prefs::FilePath() { return Storage::PersistentDataPath() + "/" + FileName; }

bool Prefs::LoadFromText(std::string_view text) {
    auto parsed = Parse(text);
    // Parsed into a local first, so a bad text leaves the current values as they were.
    if (!parsed) return false;
    Loaded() = std::move(*parsed);
    return true;
}

} // namespace Host
