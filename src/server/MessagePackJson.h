#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quillora::Server {

// Renders one MessagePack value as compact JSON text (no white space), for error reports. Map
// keys that are strings or binary are rendered as values; other keys as JSON strings holding their
// rendering. Binary is its Base64 text; nil is null. Strings escape \b \t \n \f \r \" \\ and every
// other control character as \u00XX, so the result is always valid JSON. Empty input renders as
// the empty text. Fails with ApiCodecError on malformed bytes, an extension value, bytes left
// over, nesting deeper than MaxDepth, or a text more than eight times as long as the bytes (keys
// that are arrays or maps, nested, would otherwise double it at every level).
class MessagePackJson {
public:
    static constexpr int MaxDepth = 64;
    static std::string Render(const std::uint8_t* bytes, std::size_t size);
    static std::string Render(const std::vector<std::uint8_t>& bytes) { return Render(bytes.data(), bytes.size()); }
};

} // namespace Quillora::Server
