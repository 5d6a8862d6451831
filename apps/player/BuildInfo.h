#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quillora::PlayerApp {

// The build's identity from the "build-info" text resource that the build writes (a JSON object
// with "buildID", "date" and "gitCommit"), published to the crash reporter before anything else.
struct BuildInfo {
    static constexpr const char* ResourceName = "build-info";
    static constexpr const char* BuildIdKey = "buildID";
    static constexpr const char* CommitKey = "gitCommit";
    static constexpr const char* Unknown = "unknown";

    std::optional<std::string> buildID;
    std::optional<std::string> date;
    std::optional<std::string> gitCommit;

    // The resource's text as the build wrote it; none when the build wrote none.
    static std::optional<std::string> Resource();
    // Reads the text and sets the crash reporter's "buildID" and "gitCommit". No text, or JSON that
    // is no object, sets nothing and logs nothing; text that is not JSON sets "buildID" "unknown".
    static void Initialize(const std::optional<std::string>& text = Resource());
    // The record of a JSON object (other keys ignored, missing ones none); none for anything else.
    // Throws on text that is not JSON.
    static std::optional<BuildInfo> Parse(std::string_view text);
};

} // namespace Quillora::PlayerApp
