/*
 * Decides whether two saves mark the same place by upper-casing both sides one code point at a
 * time and comparing the results. Compare sends its four optional texts through EqualsIgnoreCase,
 * which settles nulls before looking at letters.
 */
#include "app/SaveData.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "host/core/Utf.h"

namespace Quillora::Player::Tellcore {
namespace {

// Upper-cases one code point with the full Unicode tables of the built-in UTF-8 locale; ASCII
// only when that locale is missing.
char32_t Upper(char32_t c) {
    // Created on first use and kept for the life of the process, so later calls pay only for the
    // lookup.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (c < 0x80 || !utf8) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8));
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::u32string left, right;
    Host::Utf::ForEachCodePoint(a, [&](char32_t c) { left.push_back(Upper(c)); });
    Host::Utf::ForEachCodePoint(b, [&](char32_t c) { right.push_back(Upper(c)); });
    return left == right;
}

} // namespace

bool EqualsIgnoreCase(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Two nulls are equal, but null and an empty text are not.
    if (!a || !b) return !a && !b;
    return SameIgnoringCase(*a, *b);
}

bool SaveData::Compare(const SaveData* other) const {
    return other && EqualsIgnoreCase(commandId, other->commandId) && EqualsIgnoreCase(chapterId, other->chapterId) &&
           EqualsIgnoreCase(episodeId, other->episodeId) && EqualsIgnoreCase(nickName, other->nickName);
}

} // namespace Quillora::Player::Tellcore
