#pragma once

#include <string>
#include <string_view>

// Text as an XML attribute value between double quotes (the content manifest's paths).
namespace Quillora::StoryKit {

inline std::string XmlAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace Quillora::StoryKit
