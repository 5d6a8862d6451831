/*
 * Turns the episode's text into a scrolled list of short lines. A text given to the panel loses
 * its formatting tags, is copied into the list, cut into views of that copy and counted, and the
 * list's items then fetch their line by index. A text that comes before Start waits in pendingText
 * and goes the same way later. After each new text the panel scrolls to the end over two frames
 * and gives the text widgets under the list one common font size.
 */
#include "ui/BacklogUI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/GameObject.h"
#include "host/text/TextLayout.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Scrollbar.h"
#include "host/ui/Text.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
// True for the second and later bytes of a UTF-8 character (10xxxxxx), so that a character counts
// once and is never cut in two.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Names are matched in lower case only. "i" and "b" must match whole, while size and color match
// as prefixes because a value can follow, as in "size=20".
bool IsStrippedTag(std::string_view name) {
    return name == "i" || name == "b" || name.starts_with("size") || name.starts_with("color");
}

// Walks depth first, an object's own texts before its children's. An inactive object ends the walk
// for its whole branch; one about to be destroyed only has its own texts left out.
void CollectTexts(Host::GameObject& object, std::vector<UiText*>& out) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& c : object.GetComponents())
        if (auto* text = dynamic_cast<UiText*>(c.get()); text && !object.IsDestroyPending()) out.push_back(text);
    for (const auto& child : object.GetChildren()) CollectTexts(*child, out);
}

} // namespace

// ---- DynamicVScrollText ----

int DynamicVScrollText::LineLengthFor(float width, float advance) {
    // For width 100 and advance 20: 100 / 1.5 is cut to 66, and 66 / 20 to 3 characters. A width
    // that is not finite or not positive gives 0, which the clamp raises to 1; the upper bound
    // keeps the cast within int.
    const float chars = std::isfinite(width) && width > 0 ? std::floor(width / 1.5f) : 0;
    const float step = std::isfinite(advance) && advance > 0 ? advance : 1;
    const double n = std::floor(static_cast<double>(chars) / step);
    return static_cast<int>(std::clamp(n, 1.0, 1e6));
}

int DynamicVScrollText::LineLength() {
    // Without a template or a text widget in it the advance is stored as 0, which LineLengthFor
    // counts as 1; it is not measured again.
    if (!tAdvance) {
        float advance = 0;
        if (auto* templateRect = GetItemTemplate())
            if (auto* widget = templateRect->GetGameObject()->GetComponentInChildren<Host::UI::Text>())
                advance = Host::TextLayout::CharacterAdvance(U'T', widget->GetSettings().style);
        tAdvance = advance;
    }
    auto* rt = Host::UI::RectTransform::Of(GetGameObject());
    if (!rt) return LineLengthFor(0, *tAdvance);
    // The width as the coming frame lays it out (the panel may have been shown this frame).
    Host::UI::Canvas* root = nullptr;
    // The walk goes on to the top, so root ends as the outermost canvas.
    for (Host::GameObject* o = GetGameObject(); o; o = o->GetParent())
        if (auto* canvas = o->GetComponent<Host::UI::Canvas>()) root = canvas;
    if (root) root->ForceUpdate();
    rt->ForceUpdateRectTransforms();
    return LineLengthFor(rt->Width(), *tAdvance);
}

void DynamicVScrollText::SplitLines(std::string_view text, int n, std::vector<std::string_view>& lines) {
    lines.clear();
    n = std::max(1, n);
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        while (pos < size && (IsBlank(text[pos]) || text[pos] == '\n')) ++pos;
        // Only blanks were left, so no empty line is added for them.
        if (pos >= size) break;
        // Up to n characters of this line, remembering the last blank seen after the first.
        std::size_t end = pos, lastBlank = std::string_view::npos;
        int count = 0;
        while (end < size && text[end] != '\n' && count < n) {
            if (count > 0 && IsBlank(text[end])) lastBlank = end;
            ++end;
            while (end < size && IsContinuation(text[end])) ++end;
            ++count;
        }
        // With n = 9, "hello big world" stops right before a blank, so "hello big" stays whole.
        // With n = 8 it stops inside "big" and goes back to the blank after "hello", giving
        // "hello", "big" and "world".
        const bool fits = end >= size || text[end] == '\n' || IsBlank(text[end]);
        if (!fits && lastBlank != std::string_view::npos) end = lastBlank;
        // else: a run without blanks longer than n, broken after n characters
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        lines.push_back(line);
        pos = end;
    }
}

void DynamicVScrollText::SetText(std::string_view value) {
    // The lines are views into this member, so the copy comes before the split, and a change to it
    // calls for a new split. It also lets the caller pass a temporary.
    text.assign(value.data(), value.size());
    SplitLines(text, LineLength(), lines);
    SetTotalItemCount(static_cast<int>(lines.size()));
    Refresh();
}

std::string_view DynamicVScrollText::Line(int index) const {
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(index)]
                                                                 : std::string_view{};
}

void DynamicVScrollText::Awake() {
    DynamicScrollView::Awake();
    SetDirection(Direction::Vertical);
    // Takes the height of an item from the template, so the template has to be set before Awake.
    if (auto* templateRect = GetItemTemplate()) SetItemSize(templateRect->Height());
}

// The position is the content's y with the sign turned, here and in SetContentPosition: y = -120
// reads as 120. Both must keep the same sign.
float DynamicVScrollText::GetContentPosition() const {
    auto* content = GetContent();
    return content ? -content->GetAnchoredPosition().y : 0;
}

void DynamicVScrollText::SetContentPosition(float position) {
    if (auto* content = GetContent()) content->SetAnchoredPosition({content->GetAnchoredPosition().x, -position});
}

float DynamicVScrollText::GetContentSize() const {
    auto* content = GetContent();
    return content ? content->Height() : 0;
}

float DynamicVScrollText::GetViewportSize() const {
    auto* viewport = GetViewport();
    return viewport ? viewport->Height() : 0;
}

// ---- DynamicScrollTextItem ----

void DynamicScrollTextItem::UpdateItem(int index, Host::UI::DynamicScrollView& list) {
    auto* scrollText = dynamic_cast<DynamicVScrollText*>(&list);
    if (!_text || !scrollText) return;
    std::string_view line = scrollText->Line(index);
    if (_text->GetText() != line) _text->SetText(line);
}

// ---- BacklogUI ----

void BacklogUI::StripTags(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t pos = 0;
    // Keeping it saves a new search for each "<". In "x < y <i>z" the first "<" finds the ">" at
    // 8; the name "y <i" is not a stripped one, so the "<" stays and the scan goes on right after
    // it. The second "<" reuses 8, and "<i>" goes, leaving "x < y z".
    std::size_t close = 0; // the next '>' after the scan position, once searched
    while (pos < size) {
        const void* found = std::memchr(text.data() + pos, '<', size - pos);
        if (!found) break;
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (close <= start) {
            const void* gt = start + 1 < size ? std::memchr(text.data() + start + 1, '>', size - start - 1) : nullptr;
            // With no ">" ahead nothing more can be a tag, so the rest is copied as it stands.
            if (!gt) break;
            close = static_cast<std::size_t>(static_cast<const char*>(gt) - text.data());
        }
        const std::size_t nameStart = start + 1 < close && text[start + 1] == '/' ? start + 2 : start + 1;
        out.append(text.data() + pos, start - pos);
        if (IsStrippedTag(Trim(text.substr(nameStart, close - nameStart)))) {
            pos = close + 1;
        } else {
            out += '<';
            pos = start + 1;
        }
    }
    out.append(text.data() + pos, size - pos);
}

std::string BacklogUI::StripTags(std::string_view text) {
    std::string out;
    StripTags(text, out);
    return out;
}

void BacklogUI::Start() {
    // Set before the waiting text is passed on, or SetText would only store it again.
    started = true;
    if (pendingText) {
        std::string text = std::move(*pendingText);
        pendingText.reset();
        SetText(text);
    }
}

void BacklogUI::SetText(const std::string& text) {
    if (!started) {
        // A later text replaces the waiting one, so Start shows the last one given.
        pendingText = text;
        return;
    }
    if (_scrollView) _scrollView->SetText(StripTags(text));
    if (GetGameObject() && GetGameObject()->ActiveInHierarchy()) StartRoutine(ScrollNextFrame());
    FitFontSize();
}

// Showing a panel that is already shown scrolls it to the end again; hiding one that is already
// hidden does not run onClosed.
void BacklogUI::SetVisible(bool visible) {
    Host::GameObject* object = GetGameObject();
    const bool wasActive = object && object->ActiveSelf();
    if (object && wasActive != visible) object->SetActive(visible);
    if (visible) {
        if (object && object->ActiveInHierarchy()) StartRoutine(ScrollNextFrame());
    } else if (wasActive && onClosed) {
        auto closed = onClosed; // may replace itself
        closed();
    }
}

Host::Routine BacklogUI::ScrollNextFrame() {
    if (_scrollbar) _scrollbar->SetValue(1);
    // The end position is set a frame later, when the list has had a frame with its new content or
    // visibility.
    co_await Host::NextFrame();
    if (_scrollbar) _scrollbar->SetValue(0);
}

// Finds the largest size at which the lines fit and gives it to all widgets. It runs after the
// list has its text, since it measures what the widgets hold.
void BacklogUI::FitFontSize() {
    widgets.clear();
    if (!_scrollView || !_scrollView->GetGameObject()) return;
    CollectTexts(*_scrollView->GetGameObject(), widgets);
    if (widgets.empty()) return;
    int size = widgets.front()->BestFitMaxSize();
    for (UiText* widget : widgets) {
        if (widget->GetText().empty()) continue;
        const float width = widget->GetRect().width;
        // Starts from the smallest size found so far: if one line needed 32, the next is tried
        // from 32 down. A line that fits at no size tried is left at its minimum, and a width
        // equal to the text's counts as too narrow.
        for (int s = size; s >= widget->BestFitMinSize(); --s) {
            widget->SetBestFit(false);
            widget->SetFontSize(s);
            if (width > widget->PreferredWidth()) break;
        }
        size = std::min(size, widget->GetFontSize());
    }
    for (UiText* widget : widgets) widget->SetFontSize(size);
}

} // namespace Quillora::Player::UI
