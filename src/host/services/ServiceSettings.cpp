/*
 * Keeps one process-wide map of settings and fills it from a text file when a value is first asked
 * for. The methods share Values(), whose optional tells "nothing loaded yet" from "loaded but
 * empty". Load reads the file and hands its text to Parse, which replaces the whole map.
 */
#include "host/services/ServiceSettings.h"

#include <cstdlib>

#include "host/storage/Storage.h"

namespace Host {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string DefaultPath() {
    if (const char* file = std::getenv(ServiceSettings::FileVariable); file && *file) return file;
    return Storage::PersistentDataPath() + "/" + ServiceSettings::DefaultFileName;
}

} // namespace

std::optional<std::map<std::string, std::string, std::less<>>>& ServiceSettings::Values() {
    static std::optional<std::map<std::string, std::string, std::less<>>> values;
    return values;
}

std::string ServiceSettings::Get(std::string_view key) {
    // An unreadable file leaves an empty map behind, so later calls do not go back to the disk
    // until Reset.
    if (!Values() && !Load(DefaultPath())) Values().emplace();
    auto it = Values()->find(key);
    return it == Values()->end() ? std::string() : it->second;
}

bool ServiceSettings::Load(const std::string& path) {
    auto bytes = Storage::ReadFile(path);
    if (!bytes) return false;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return true;
}

void ServiceSettings::Parse(std::string_view text) {
    auto& values = Values().emplace();
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // Only the first '=' splits, so "a = b=c" stores "b=c"; a repeated key keeps its last
        // value.
        values[std::string(key)] = std::string(Trim(line.substr(eq + 1)));
    }
}

void ServiceSettings::Set(std::string_view key, std::string value) {
    // Creating the map here means a later Get finds it and never reads the file.
    if (!Values()) Values().emplace();
    (*Values())[std::string(key)] = std::move(value);
}

void ServiceSettings::Reset() { Values().reset(); }

} // namespace Host
