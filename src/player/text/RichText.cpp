#include "player/text/RichText.h"
#include "host/core/Utf.h"

#include <algorithm>

#include "player/text/RichTextUnicode.h"

namespace Quillora::Player {

namespace {

bool IsTagBreaker(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Length of the first `count` units of a run, moved one unit further when the cut would fall
// between the two halves of a surrogate pair, so a typewriter frame never shows half a character.
std::size_t CutPoint(const std::u16string& text, int count) {
    if (count <= 0) return 0;
    std::size_t cut = static_cast<std::size_t>(count);
    if (cut >= text.size()) return text.size();
    if (Host::Utf::IsHighSurrogate(text[cut - 1]) && Host::Utf::IsLowSurrogate(text[cut])) ++cut;
    return cut;
}

// An opening tag is closed by a closing tag that repeats its name: the opening tag from index 1
// and the closing tag from index 2 agree over the longer of the two names. A side that runs out
// before that length compares as shorter, so unequal.
bool Matches(const RichTextOpenTag& open, const RichTextCloseTag& close) {
    std::size_t closeNameLength = close.text.size() >= 3 ? close.text.size() - 3 : 0;
    std::size_t length = std::max(static_cast<std::size_t>(open.nameLength), closeNameLength);
    std::u16string_view a(open.text);
    std::u16string_view b(close.text);
    a = a.size() > 1 ? a.substr(1, length) : std::u16string_view();
    b = b.size() > 2 ? b.substr(2, length) : std::u16string_view();
    return a == b;
}

} // namespace

void RichTextNode::AppendHidden(std::string&, int) const {}

void RichTextNode::AppendVisible(std::string& builder, int visibleChars) const {
    if (position < visibleChars) Host::Utf::AppendUtf8(builder, text);
}

RichTextRun::RichTextRun(std::u16string t, int pos)
    : RichTextNode(std::move(t), pos), end(pos + static_cast<int>(text.size())) {}

void RichTextRun::AppendVisible(std::string& builder, int visibleChars) const {
    long long count = static_cast<long long>(visibleChars) - position;
    if (count <= 0) return;
    std::size_t cut = CutPoint(text, static_cast<int>(std::min<long long>(count, static_cast<long long>(text.size()))));
    Host::Utf::AppendUtf8(builder, std::u16string_view(text).substr(0, cut));
}

void RichTextRun::AppendHidden(std::string& builder, int visibleChars) const {
    if (visibleChars >= end) return;
    // The hidden part starts where the visible part ended (same surrogate-safe cut).
    std::size_t cut = CutPoint(text, visibleChars - position);
    Host::Utf::AppendUtf8(builder, std::u16string_view(text).substr(cut));
}

RichTextOpenTag::RichTextOpenTag(std::u16string t, int pos) : RichTextNode(std::move(t), pos) {
    // Counting starts after the '<' and never reaches the closing '>'.
    std::size_t last = text.empty() ? 0 : text.size() - 1;
    std::size_t i = 1;
    while (i < last && Unicode::IsLetterOrDigit(text[i])) ++i;
    nameLength = i > 1 ? static_cast<int>(i - 1) : 0;
}

RichText::RichText(std::string_view text) : source(text) {
    if (source.empty()) return;
    try {
        Parse();
    } catch (...) {
        nodes.reset();
    }
}

void RichText::Parse() {
    const std::u16string s = Host::Utf::ToUtf16(source);
    const std::size_t length = s.size();
    std::vector<std::shared_ptr<RichTextNode>> list;
    std::size_t pos = 0;
    std::size_t from = 0; // where the next search for '<' starts (lt + 1)

    auto addRun = [&](std::size_t begin, std::size_t end) {
        list.push_back(std::make_shared<RichTextRun>(s.substr(begin, end - begin), visibleLength));
        visibleLength += static_cast<int>(end - begin);
    };

    while (pos < length) {
        std::size_t lt = from < length ? s.find(u'<', from) : std::u16string::npos;
        std::size_t gt = lt == std::u16string::npos ? std::u16string::npos : s.find(u'>', lt + 1);
        if (gt == std::u16string::npos) {
            addRun(pos, length);
            break;
        }
        from = lt + 1;
        bool breaker = false;
        for (std::size_t i = lt + 1; i < gt; ++i)
            if (IsTagBreaker(s[i])) {
                breaker = true;
                break;
            }
        if (breaker) continue;
        if (pos < lt) addRun(pos, lt);
        std::u16string tag = s.substr(lt, gt - lt + 1);
        pos = gt + 1;
        if (tag.size() > 1 && tag[1] == u'/')
            list.push_back(std::make_shared<RichTextCloseTag>(std::move(tag)));
        else
            list.push_back(std::make_shared<RichTextOpenTag>(std::move(tag), visibleLength));
    }

    // Match every opening tag, from the last to the first, with the first free closing tag after it.
    for (std::size_t i = list.size(); i-- > 0;) {
        auto* open = dynamic_cast<RichTextOpenTag*>(list[i].get());
        if (!open) continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            auto* close = dynamic_cast<RichTextCloseTag*>(list[j].get());
            if (close && !close->IsMatched() && Matches(*open, *close)) {
                close->position = open->position;
                break;
            }
        }
    }

    nodes = std::move(list);
    builder.reserve(source.size() + HiddenOpen.size() + HiddenClose.size() + 16);
}

std::string RichText::PlainText() {
    if (visibleLength <= 0 || !nodes) return {};
    try {
        builder.clear();
        for (const auto& node : *nodes)
            if (dynamic_cast<const RichTextRun*>(node.get())) node->AppendVisible(builder, visibleLength);
        return builder;
    } catch (...) {
        return {};
    }
}

const std::string& RichText::TypewriterText(int visibleChars) {
    if (visibleChars < 1) return empty;
    if (visibleChars >= visibleLength || !nodes) return source;
    try {
        builder.clear();
        for (const auto& node : *nodes) node->AppendVisible(builder, visibleChars);
        builder.append(HiddenOpen);
        for (const auto& node : *nodes) node->AppendHidden(builder, visibleChars);
        builder.append(HiddenClose);
        return builder;
    } catch (...) {
        return source;
    }
}

} // namespace Quillora::Player
