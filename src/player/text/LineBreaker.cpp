#include "player/text/LineBreaker.h"
#include "host/core/Utf.h"

#include <exception>

#include "host/core/Log.h"
#include "player/text/RichTextUnicode.h"

namespace Quillora::Player {

namespace {

constexpr char16_t Ellipsis = 0x2026;

// The text with zero-width spaces, carriage returns and line feeds removed and "..." as "…".
std::u16string Normalise(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    // Zero-width spaces go first, so the dots they separated may join into an ellipsis, as they do
    // when each replacement runs over the whole text in turn.
    std::u16string noZw;
    noZw.reserve(text.size());
    for (char16_t c : text)
        if (c != LineBreaker::ZeroWidthSpace) noZw.push_back(c);
    for (std::size_t i = 0; i < noZw.size(); ++i) {
        if (noZw[i] == u'.' && i + 2 < noZw.size() && noZw[i + 1] == u'.' && noZw[i + 2] == u'.') {
            out.push_back(Ellipsis);
            i += 2;
            continue;
        }
        out.push_back(noZw[i]);
    }
    std::u16string result;
    result.reserve(out.size());
    for (char16_t c : out)
        if (c != u'\r' && c != u'\n') result.push_back(c);
    return result;
}

// A code unit may begin a line: allowed by CanStartLine, and not the second half of a pair.
bool MayBreakBefore(const std::u16string& s, std::size_t at) {
    if (at > 0 && Host::Utf::IsLowSurrogate(s[at]) && Host::Utf::IsHighSurrogate(s[at - 1])) return false;
    return LineBreaker::CanStartLine(s[at]);
}

bool SplitsPair(const std::u16string& s, std::size_t at) {
    return at > 0 && at < s.size() && Host::Utf::IsLowSurrogate(s[at]) && Host::Utf::IsHighSurrogate(s[at - 1]);
}

} // namespace

bool LineBreaker::CanStartLine(char16_t c) {
    if (Unicode::IsPunctuation(c)) return false;
    return NoLineStart.find(c) == std::u16string_view::npos;
}

std::u16string LineBreaker::Wrap(std::u16string text, int width) {
    if (width < 1 || text.empty()) return text;
    std::u16string out;
    std::u16string s;
    std::size_t start = 0;
    try {
        s = Normalise(text);
        out.reserve(s.size() + s.size() / static_cast<std::size_t>(width) + 1);
        const std::size_t w = static_cast<std::size_t>(width);
        // Lines are copied to `out` as they are cut; the rest of `s` is untouched, so this is the
        // insert-a-line-feed loop done in one pass.
        while (start + w < s.size()) {
            std::size_t i = 0;
            for (std::size_t k = w; k >= 1; --k)
                if (MayBreakBefore(s, start + k)) {
                    i = k;
                    break;
                }
            if (i == 0 || i < w / 2) i = w;
            if (SplitsPair(s, start + i)) i = i > 1 ? i - 1 : i + 1;
            out.append(s, start, i);
            out.push_back(u'\n');
            start += i;
        }
        out.append(s, start, std::u16string::npos);
        return out;
    } catch (const std::exception& e) {
        Host::Log::Warning(e.what());
        if (start < s.size()) out.append(s, start, std::u16string::npos);
        return out;
    }
}

std::string LineBreaker::Wrap(std::string_view text, int width) {
    if (width < 1 || text.empty()) return std::string(text);
    return Host::Utf::ToUtf8(Wrap(Host::Utf::ToUtf16(text), width));
}

bool LineBreaker::IsCjkText(std::u16string_view text) {
    if (text.empty()) return false;
    long long cjk = 0;
    long long other = 0;
    for (char16_t c : text) {
        if (c <= 0x20 || c == ZeroWidthSpace) continue;
        Unicode::CharClass k = Unicode::ClassOf(c);
        if (k == Unicode::CharClass::Separator || k == Unicode::CharClass::Digit ||
            k == Unicode::CharClass::Number || k == Unicode::CharClass::Punctuation)
            continue;
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FBF) || (c >= 0xFF00 && c <= 0xFFEF))
            ++cjk;
        else
            ++other;
    }
    return other < 2 * cjk;
}

bool LineBreaker::IsCjkText(std::string_view text) {
    if (text.empty()) return false;
    return IsCjkText(Host::Utf::ToUtf16(text));
}

} // namespace Quillora::Player
