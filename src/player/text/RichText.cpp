#include "player/text/RichText.h"
#include "host/core/Utf.h"

#include <algorithm>
#include <unordered_map>

#include "player/text/RichTextUnicode.h"

namespace Quillora::Player {

namespace {

bool IsTagBreaker(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Length of the first `count` units of a run, moved one unit further when the cut would fall
// between the two halves of a surrogate pair, so a typewriter frame never shows half a character.
std::size_t CutPoint(std::u16string_view text, int count) {
    if (count <= 0) return 0;
    std::size_t cut = static_cast<std::size_t>(count);
    if (cut >= text.size()) return text.size();
    if (Host::Utf::IsHighSurrogate(text[cut - 1]) && Host::Utf::IsLowSurrogate(text[cut])) ++cut;
    return cut;
}

// An opening tag is closed by a closing tag that repeats its name: the opening tag from index 1
// and the closing tag from index 2 agree over the longer of the opening tag's name and the closing
// tag's inner text, a side that runs out before that length comparing as shorter. The inner text
// never holds a '>' and a name never ends in one, so this holds exactly when the opening tag's text
// after its '<' starts with the inner text and the inner text is at least as long as the name;
// every opening tag a closing tag can close then has, as its name, the letters and digits the
// inner text starts with.
std::u16string_view Inner(const RichTextCloseTag& close) { return close.text.substr(2, close.text.size() - 3); }

std::u16string_view LeadingName(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && Unicode::IsLetterOrDigit(text[i])) ++i;
    return text.substr(0, i);
}

bool Closes(const RichTextOpenTag& open, std::u16string_view inner) {
    return open.text.size() - 1 >= inner.size() && open.text.substr(1, inner.size()) == inner;
}

} // namespace

void RichTextNode::AppendHidden(std::string&, int) const {}

void RichTextNode::AppendVisible(std::string& builder, int visibleChars) const {
    if (position < visibleChars) Host::Utf::AppendUtf8(builder, text);
}

RichTextRun::RichTextRun(Buffer source, std::u16string_view t, int pos)
    : RichTextNode(std::move(source), t, pos), end(pos + static_cast<int>(text.size())) {}

void RichTextRun::AppendVisible(std::string& builder, int visibleChars) const {
    long long count = static_cast<long long>(visibleChars) - position;
    if (count <= 0) return;
    std::size_t cut = CutPoint(text, static_cast<int>(std::min<long long>(count, static_cast<long long>(text.size()))));
    Host::Utf::AppendUtf8(builder, text.substr(0, cut));
}

void RichTextRun::AppendHidden(std::string& builder, int visibleChars) const {
    if (visibleChars >= end) return;
    // The hidden part starts where the visible part ended (same surrogate-safe cut).
    std::size_t cut = CutPoint(text, visibleChars - position);
    Host::Utf::AppendUtf8(builder, text.substr(cut));
}

RichTextOpenTag::RichTextOpenTag(Buffer source, std::u16string_view t, int pos) : RichTextNode(std::move(source), t, pos) {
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
    const auto buffer = std::make_shared<const std::u16string>(Host::Utf::ToUtf16(source));
    const std::u16string_view s(*buffer);
    const std::size_t length = s.size();
    std::vector<std::shared_ptr<RichTextNode>> list;
    std::size_t pos = 0;
    std::size_t from = 0;        // where the next search for '<' starts (lt + 1)
    std::size_t gt = 0;          // the first '>' after the current '<'
    std::size_t breaker = 0;     // the first white space after the current '<'

    auto addRun = [&](std::size_t begin, std::size_t end) {
        list.push_back(std::make_shared<RichTextRun>(buffer, s.substr(begin, end - begin), visibleLength));
        visibleLength += static_cast<int>(end - begin);
    };

    // Each search goes on from where the last one stopped: every '<' is looked at once and the
    // '>' and white-space scans only move forward, so the parse is linear in the text.
    while (pos < length) {
        std::size_t lt = from < length ? s.find(u'<', from) : std::u16string_view::npos;
        if (lt == std::u16string_view::npos) {
            addRun(pos, length);
            break;
        }
        if (gt <= lt) gt = lt + 1;
        while (gt < length && s[gt] != u'>') ++gt;
        if (gt >= length) {
            addRun(pos, length);
            break;
        }
        from = lt + 1;
        if (breaker <= lt) breaker = lt + 1;
        while (breaker < gt && !IsTagBreaker(s[breaker])) ++breaker;
        if (breaker < gt) continue; // white space inside: this '<' is text
        if (pos < lt) addRun(pos, lt);
        std::u16string_view tag = s.substr(lt, gt - lt + 1);
        pos = gt + 1;
        if (tag.size() > 1 && tag[1] == u'/')
            list.push_back(std::make_shared<RichTextCloseTag>(buffer, tag));
        else
            list.push_back(std::make_shared<RichTextOpenTag>(buffer, tag, visibleLength));
    }

    // Every opening tag, from the last to the first, takes the first free closing tag after it that
    // closes it. Walking the closing tags from the first instead, each taking the nearest free
    // opening tag before it that it closes, pairs them the same way; the open tags still unpaired
    // wait on one stack per name, nearest on top.
    std::unordered_map<std::u16string_view, std::vector<RichTextOpenTag*>> waiting;
    for (const auto& node : list) {
        if (auto* open = dynamic_cast<RichTextOpenTag*>(node.get())) {
            waiting[open->text.substr(1, static_cast<std::size_t>(open->nameLength))].push_back(open);
            continue;
        }
        auto* close = dynamic_cast<RichTextCloseTag*>(node.get());
        if (!close) continue;
        const std::u16string_view inner = Inner(*close);
        auto it = waiting.find(LeadingName(inner));
        if (it == waiting.end()) continue;
        auto& stack = it->second;
        // Inner text that is only the name closes any of them; a longer one, those that go on alike.
        for (std::size_t k = stack.size(); k-- > 0;) {
            if (!Closes(*stack[k], inner)) continue;
            close->position = stack[k]->position;
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(k));
            break;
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
