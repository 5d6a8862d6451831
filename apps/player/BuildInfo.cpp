/*
 * Turns the build's JSON text into a record and passes its build id and commit to the crash
 * reporter and the log. Initialize drives it: the text comes from Resource by default, Parse picks
 * out the fields, and an exception from malformed JSON ends in Initialize instead of reaching its
 * caller.
 */
#include "BuildInfo.h"

#include <nlohmann/json.hpp>

#include "host/core/Log.h"
#include "host/services/CrashReporter.h"

namespace Quillora::PlayerApp {

// Defined in the file the build writes (build-info.cpp in the build folder).
extern const char* const BuildInfoText;

std::optional<std::string> BuildInfo::Resource() {
    if (!BuildInfoText || !*BuildInfoText) return std::nullopt;
    return std::string(BuildInfoText);
}

std::optional<BuildInfo> BuildInfo::Parse(std::string_view text) {
    nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) return std::nullopt;
    BuildInfo info;
    auto take = [&](const char* key, std::optional<std::string>& field) {
        // A key that holds something other than a string, such as a number, counts as missing: the
        // field stays empty and the other fields are still read.
        if (auto it = json.find(key); it != json.end() && it->is_string()) field = it->get<std::string>();
    };
    take(BuildIdKey, info.buildID);
    take("date", info.date);
    take(CommitKey, info.gitCommit);
    return info;
}

void BuildInfo::Initialize(const std::optional<std::string>& text) {
    auto reporter = Host::CrashReporter::Platform();
    try {
        if (!text) return;
        auto info = Parse(*text);
        if (!info) return;
        // The reporter pointer can be null; the log line below is written either way.
        if (reporter) {
            reporter->SetUserMetadata(BuildIdKey, info->buildID.value_or(""));
            reporter->SetUserMetadata(CommitKey, info->gitCommit.value_or(""));
        }
        Host::Log::Info("BuildInfo: " + info->buildID.value_or("") + " commit " + info->gitCommit.value_or("") +
                        " date " + info->date.value_or(""));
    } catch (const std::exception&) {
        if (reporter) reporter->SetUserMetadata(BuildIdKey, Unknown);
        Host::Log::Info("BuildInfo: unknown");
    }
}

} // namespace Quillora::PlayerApp
