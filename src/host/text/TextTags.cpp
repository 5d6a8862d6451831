/*
 * Reads UTF-8 text with formatting tags into a list of code points, each with the style in force
 * at its place. ReadTaggedText walks the bytes once, trying ParseTag at each '<' and decoding one
 * code point wherever no tag applies. Unknown, malformed or unmatched closing tags therefore show
 * up as ordinary text.
 */
#include "TextTags.h"

#include <algorithm>
#include <charconv>

#include "host/core/Utf.h"

namespace Host {

namespace {

// Counts the characters between the angle brackets, including a leading slash.
constexpr std::size_t MaxTagLength = 24;

enum class Kind { Bold, Italic, Size, Color };

struct Tag {
    Kind kind;
    bool closing = false;
    int size = 0;
    Color color{};
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes '#' with six or eight hex digits; with six, alpha stays 1. "#FF8000" gives 1, 128/255, 0
// and 1. On failure out is left as it was.
bool ParseColor(std::string_view hex, Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        const int hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The tag spelled by the text between '<' and '>', if it is one we know.
bool ParseTag(std::string_view body, Tag& tag) {
    tag.closing = !body.empty() && body[0] == '/';
    if (tag.closing) body.remove_prefix(1);
    const auto eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const bool hasValue = eq != std::string_view::npos;
    // A closing tag takes no value, so "</size=3>" is text.
    if (tag.closing && hasValue) return false;
    if (name == "b" && !hasValue) {
        tag.kind = Kind::Bold;
    } else if (name == "i" && !hasValue) {
        tag.kind = Kind::Italic;
    } else if (name == "size") {
        tag.kind = Kind::Size;
        if (tag.closing) return true;
        if (!hasValue) return false;
        const std::string_view value = body.substr(eq + 1);
        int size = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
        // A number too large for int counts as the largest size, while 0 or -5 is raised to 1
        // below. An empty value or one like "12x" makes the whole tag text.
        if (error == std::errc::result_out_of_range && !value.empty() && value[0] != '-') size = MaxTagSize;
        else if (error != std::errc() || end != value.data() + value.size()) return false;
        tag.size = std::clamp(size, 1, MaxTagSize);
    } else if (name == "color") {
        tag.kind = Kind::Color;
        if (tag.closing) return true;
        if (!hasValue) return false;
        return ParseColor(body.substr(eq + 1), tag.color);
    } else {
        return false;
    }
    return true;
}

} // namespace

void ReadTaggedText(std::string_view utf8, const TextStyle& base, bool richText, std::vector<StyledChar>& out) {
    out.clear();
    // Each open tag remembers the style before it, so closing restores exactly that property.
    struct Open {
        Kind kind;
        TextStyle before;
    };
    // Kept between calls (layout runs on the main thread only), so a text read every frame (a
    // typewriter) allocates nothing.
    static std::vector<Open> open;
    open.clear();
    TextStyle style = base;
    style.size = std::clamp(style.size, 1, MaxTagSize);
    // The first '>' after the current position, found once for a run of '<' so hostile text
    // costs linear time; a tag is short, so a longer body is text.
    std::size_t nextClose = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (richText && utf8[i] == '<') {
            // Searches again only once the known '>' lies behind, and npos stays, since no later
            // search could find one. In "<<<b>" the '>' at 4 is found once and serves all three
            // '<'; only the third forms a tag.
            if (nextClose != std::string_view::npos && nextClose <= i) nextClose = utf8.find('>', i + 1);
            const auto close = nextClose;
            Tag tag{};
            if (close != std::string_view::npos && close - i - 1 <= MaxTagLength && ParseTag(utf8.substr(i + 1, close - i - 1), tag)) {
                if (!tag.closing) {
                    open.push_back({tag.kind, style});
                    switch (tag.kind) {
                    case Kind::Bold: style.bold = true; break;
                    case Kind::Italic: style.italic = true; break;
                    case Kind::Size: style.size = tag.size; break;
                    case Kind::Color: style.color = tag.color; break;
                    }
                    i = close + 1;
                    continue;
                }
                // Searches from the newest tag back, so with nested sizes the inner one closes
                // first.
                auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.kind == tag.kind; });
                if (match != open.rend()) {
                    // Restore only the closed property, so overlapping tags of other kinds stay.
                    const TextStyle& before = match->before;
                    // In "<b><i>x</b>y</i>" x is bold and italic; closing bold leaves italic on,
                    // so y is italic only.
                    switch (tag.kind) {
                    case Kind::Bold: style.bold = before.bold; break;
                    case Kind::Italic: style.italic = before.italic; break;
                    case Kind::Size: style.size = before.size; break;
                    case Kind::Color: style.color = before.color; break;
                    }
                    // Turns the reverse iterator into a forward one to the same element. It comes
                    // after the switch because before refers into that element.
                    open.erase(std::next(match).base());
                    i = close + 1;
                    continue;
                }
            }
        }
        // One code point of text.
        const auto* data = reinterpret_cast<const std::uint8_t*>(utf8.data());
        std::size_t consumed = 1;
        const std::size_t length = Utf::SequenceLength(data, utf8.size(), i, consumed);
        char32_t c = Utf::Replacement;
        if (length == 1) {
            c = data[i];
        } else if (length > 1) {
            // The shift leaves just the lead byte's data bits: 0x1F for two bytes, 0x0F for three.
            // For C3 A9 that gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
            c = data[i] & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (data[i + k] & 0x3F);
        }
        out.push_back({c, style});
        // A length of 0 marks bytes that do not decode: one replacement character stands for them
        // and consumed says how many to skip.
        i += length == 0 ? consumed : length;
    }
}

} // namespace Host
