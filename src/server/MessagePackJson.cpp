/*
 * Turns one encoded MessagePack value into JSON text. Render sets up an ApiReader and a length
 * limit, then RenderValue walks the value recursively, consuming the bytes in order and appending
 * to a string. Problems are reported through ApiReader::Fail, and the code after each such call
 * counts on it not returning.
 */
#include "server/MessagePackJson.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "server/ApiReader.h"

namespace Quillora::Server {

namespace {

// Appends the text as a quoted JSON string. Bytes from 0x80 up are copied unchanged, so multi-byte
// UTF-8 characters stay whole.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    // The unsigned type matters: as a negative char, a byte such as 0xc3 would pass the test for c
    // < 0x20 and index Hex out of range.
    for (unsigned char c : text) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\u00";
                out += Hex[c >> 4];
                out += Hex[c & 0xf];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void AppendBase64(std::string& out, std::string_view bytes) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out += '"';
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                          static_cast<std::uint8_t>(bytes[i + 2]);
        // The bytes 4d 61 6e form 0x4d616e, which splits into 19, 22, 5 and 46 and gives "TWFu".
        out += Alphabet[v >> 18];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    // One or two bytes are left over here and are padded to four characters: 4d gives "TQ==" and
    // 4d 61 gives "TWE=".
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += Alphabet[v >> 18];
        out += Alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    out += '"';
}

struct Limits {
    std::size_t maxLength; // of any text being built
};

// The out string may be the final text or the temporary text of a map key, so the length limit
// applies to each separately.
void RenderValue(ApiReader& in, std::string& out, int depth, const Limits& limits) {
    if (depth > MessagePackJson::MaxDepth) in.Fail("nesting deeper than " + std::to_string(MessagePackJson::MaxDepth));
    // Keys that are arrays or maps are escaped once per level, so a text can grow faster than the
    // bytes: past the limit the rendering stops.
    if (out.size() > limits.maxLength) in.Fail("the JSON text would be too long");
    switch (in.PeekKind()) {
    case ApiReader::Kind::Nil:
        // PeekKind doesn't consume anything, so the nil has to be read here or the next value
        // would start at it.
        in.TryReadNil();
        out += "null";
        break;
    case ApiReader::Kind::Bool: out += in.ReadBool() ? "true" : "false"; break;
    case ApiReader::Kind::Int: out += std::to_string(in.ReadInt64()); break;
    case ApiReader::Kind::UInt: out += std::to_string(in.ReadUInt64()); break;
    case ApiReader::Kind::Float: {
        double d = in.ReadFloat();
        // JSON has no notation for NaN or infinity, so these become null.
        if (!std::isfinite(d)) {
            out += "null";
        } else {
            char buffer[32];
            // Seventeen significant digits are enough to read the same double back, so 0.1 appears
            // as 0.10000000000000001. The longest result has 24 characters and fits the buffer.
            std::snprintf(buffer, sizeof buffer, "%.17g", d);
            out += buffer;
        }
        break;
    }
    case ApiReader::Kind::String: AppendEscaped(out, in.ReadStringBytes()); break;
    case ApiReader::Kind::Binary: AppendBase64(out, in.ReadBinaryBytes()); break;
    case ApiReader::Kind::Array: {
        std::uint32_t n = in.ReadArrayHeader();
        out += '[';
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i) out += ',';
            RenderValue(in, out, depth + 1, limits);
        }
        out += ']';
        break;
    }
    case ApiReader::Kind::Map: {
        std::uint32_t n = in.ReadMapHeader();
        out += '{';
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i) out += ',';
            auto keyKind = in.PeekKind();
            // These two kinds already render as quoted strings, which is what JSON demands of a
            // key.
            if (keyKind == ApiReader::Kind::String || keyKind == ApiReader::Kind::Binary) {
                RenderValue(in, out, depth + 1, limits);
            } else {
                // Other keys are rendered apart and then quoted: 5 becomes "5", and the array
                // ["a"] becomes "[\"a\"]".
                std::string key;
                RenderValue(in, key, depth + 1, limits);
                AppendEscaped(out, key);
            }
            out += ':';
            RenderValue(in, out, depth + 1, limits);
        }
        out += '}';
        break;
    }
    case ApiReader::Kind::Extension: in.Fail("extension values are not rendered");
    }
}

} // namespace

std::string MessagePackJson::Render(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    // No input gives an empty string, which is not a JSON value, so callers can tell it from a
    // rendered nil, "null".
    if (!bytes || size == 0) return out;
    ApiReader in(bytes, size);
    // Without repeated escaping every byte renders as at most six characters ("\u0001").
    Limits limits{8 * size + 64};
    RenderValue(in, out, 0, limits);
    // RenderValue tests the length before it appends, so the last piece needs this test. For 10
    // input bytes the limit is 144 characters.
    if (out.size() > limits.maxLength) in.Fail("the JSON text would be too long");
    // Exactly one value is accepted; leftover bytes are a failure instead of being dropped
    // silently.
    if (!in.AtEnd()) in.Fail("bytes after the value");
    return out;
}

} // namespace Quillora::Server
