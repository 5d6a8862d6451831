#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

// Small text helpers shared by the story and scene source parsers.
namespace Quillora::StoryKit {

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A whole text as a float (not NaN).
inline bool Number(std::string_view text, float& out) {
    std::string copy(text);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return !copy.empty() && end && *end == 0 && out == out;
}

} // namespace Quillora::StoryKit
