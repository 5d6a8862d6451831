/*
 * Escapes text for URLs and form bodies, with one routine behind both variants, and joins form
 * fields into a request body.
 */
#include "host/net/WebForm.h"

namespace Host {

namespace {

// Form encoding keeps "*-._" as they are (and writes a space as "+"); URL escaping keeps "-._~".
std::string Escape(std::string_view text, bool form) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Works on bytes with fixed ranges, so the locale has no say and a multi-byte character is
        // escaped byte by byte: C3 A9 becomes "%C3%A9".
        bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || (form ? c == '*' : c == '~');
        if (kept) {
            out += static_cast<char>(c);
        } else if (c == ' ' && form) {
            out += '+';
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xf];
        }
    }
    return out;
}

} // namespace

std::string UrlEscape(std::string_view text) { return Escape(text, false); }

std::string FormEscape(std::string_view text) { return Escape(text, true); }

std::vector<std::uint8_t> WebForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even a field with empty name and value writes "=", so empty output means this is the
        // first field.
        if (!out.empty()) out += '&';
        out += FormEscape(name);
        out += '=';
        out += FormEscape(value);
    }
    return {out.begin(), out.end()};
}

} // namespace Host
