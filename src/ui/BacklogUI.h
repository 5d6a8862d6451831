#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/ui/DynamicScrollView.h"

namespace Host::UI {
class Scrollbar;
} // namespace Host::UI

namespace Quillora::Player::UI {

class UiText;

// The backlog's list: the text wrapped into lines of a fixed number of characters, one list item
// a line, only the items in view kept. The line length comes from the list's width and the
// advance of "T" in the item template's font.
class DynamicVScrollText : public Host::UI::DynamicScrollView {
public:
    // Wraps the text into lines, sets the item count to their number and refreshes the list.
    void SetText(std::string_view text);
    // The line of an index (empty past the end).
    std::string_view Line(int index) const;
    int LineCount() const { return static_cast<int>(lines.size()); }
    // The line length in characters: (width / 1.5) truncated, divided by the advance of "T"
    // (measured once), at least 1.
    int LineLength();
    // The characters per line for a width and a "T" advance: an advance of 0 or less counts as 1,
    // and the result is at least 1.
    static int LineLengthFor(float width, float advance);

    // Splits a text into lines of at most n characters (code points): a line ends at the last
    // blank within n characters (the blank dropped) or at a line feed; a run without blanks
    // longer than n is broken every n characters; blank lines are dropped. Each line is a span of
    // the text; `lines` is cleared first and keeps its capacity.
    static void SplitLines(std::string_view text, int n, std::vector<std::string_view>& lines);

    // The advance of "T", once measured (tests may set it).
    std::optional<float> tAdvance;

protected:
    void Awake() override;
    float GetContentPosition() const override;
    void SetContentPosition(float position) override;
    float GetContentSize() const override;
    float GetViewportSize() const override;

private:
    std::string text; // the text the lines point into
    std::vector<std::string_view> lines;
};

// A list item of the backlog: shows the line of its index.
class DynamicScrollTextItem : public Host::Component, public Host::UI::IDynamicScrollItem {
public:
    UiText* _text = nullptr;
    // The line of the index of the list; set only when it differs from what is shown.
    void UpdateItem(int index, Host::UI::DynamicScrollView& list) override;
};

// The backlog panel: the text of the episode so far without its formatting tags, wrapped and
// scrolled to its end, every line at one common font size.
class BacklogUI : public Host::Component {
public:
    DynamicVScrollText* _scrollView = nullptr;
    Host::UI::Scrollbar* _scrollbar = nullptr;
    // Run when the panel is hidden.
    std::function<void()> onClosed;
    // A text given before the panel started.
    std::optional<std::string> pendingText;

    void SetText(const std::string& text);
    // Shows the panel and scrolls it to the end; hiding a shown panel runs onClosed.
    void SetVisible(bool visible);
    // The close button.
    void OnClose() { SetVisible(false); }
    bool Started() const { return started; }

    // The text without <i>, <b>, <size...> and <color...> tags (opening and closing); every
    // other tag and a lone "<" stay.
    static std::string StripTags(std::string_view text);
    static void StripTags(std::string_view text, std::string& out);

protected:
    void Start() override;

private:
    Host::Routine ScrollNextFrame();
    void FitFontSize();

    bool started = false;
    std::vector<UiText*> widgets; // scratch for the common size
};

} // namespace Quillora::Player::UI
