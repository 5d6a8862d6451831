/*
 * Tests the backlog from the inside out. Tables first check the static text helpers for tag
 * stripping, line breaking and line length. The panel's own logic then runs over fake line texts,
 * where the widths are known numbers. Finally the real layer scrolls ten thousand lines, and the
 * tests look up which pooled item covers a given content offset. Start and scrolling take effect
 * during loop steps, so the tests check state on both sides of a Step call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/text/Font.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Scrollbar.h"
#include "host/ui/Text.h"
#include "player/modules/Content.h"
#include "ui/BacklogUI.h"
#include "ui/GameUIBridge.h"
#include "ui/GameUILayer.h"
#include "ui/UiFakes.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// SplitLines fills string views, so the lines are copied into strings here. The result then no
// longer depends on the lifetime of the text and compares directly with the expected lists.
std::vector<std::string> Split(std::string_view text, int n) {
    std::vector<std::string_view> lines;
    DynamicVScrollText::SplitLines(text, n, lines);
    return {lines.begin(), lines.end()};
}

using Lines = std::vector<std::string>;

} // namespace

TEST(BacklogText, StripTagsRemovesOnlyTheFormattingTags) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<b>bold</b> and <size=40>big</size>", "bold and big"},
        {"<color=#ff0000>red</color> <i>it</i>", "red it"},
        {"< b >spaced</ b >", "spaced"},
        {"<sizeable>x", "x"}, // any name beginning with size
        {"<u>under</u>", "<u>under</u>"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"a < b <b>c</b>", "a < b c"},
        {"lone <", "lone <"},
        {"<b>unclosed <i", "unclosed <i"},
        {"<<b>>", "<>"},
        {"<>", "<>"},
        {"</>", "</>"},
        {"Mara: <b><color=#fff>Hi</color></b>", "Mara: Hi"},
    };
    for (const auto& c : cases) EXPECT_EQ(BacklogUI::StripTags(c.in), c.out) << c.in;
}

// Traced with length 9: "one two t" has its last blank after "two", which gives "one two". "three
// fou" then gives "three", and "four five" is exactly 9 long, so it stays whole. The kana row
// shows that the length counts characters and not bytes: four characters of three bytes each break
// after the third.
TEST(BacklogText, LinesBreakAtTheLastBlankAndLongRunsAtTheLength) {
    struct Case {
        const char* text;
        int n;
        Lines lines;
    } cases[] = {
        {"one two three four five", 9, {"one two", "three", "four five"}},
        {"hello", 4, {"hell", "o"}},             // a run longer than N is broken, not cut short
        {"ab hello cd", 4, {"ab", "hell", "o cd"}},
        {"first\n\nsecond", 20, {"first", "second"}}, // no empty line
        {"  \n \n", 5, {}},
        {"ab  cd", 3, {"ab", "cd"}},             // the blank at a break is dropped
        {"one\ntwo", 1, {"o", "n", "e", "t", "w", "o"}},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88", 3, {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", "\xE3\x81\x88"}},
        {"fit", 0, {"f", "i", "t"}},             // a length below 1 counts as 1
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.n), c.lines) << c.text << " / " << c.n;
}

// Both divisions round down. For width 299, 299 / 1.5 is 199.3, taken as 199, and 199 / 10 gives
// 19, while 301 still gives 200 / 10 = 20. For width 10 and advance 20 the quotient is 0, which is
// raised to 1 so that splitting can make progress.
TEST(BacklogText, LineLengthFromWidthAndAdvance) {
    struct Case {
        float width, advance;
        int n;
    } cases[] = {
        {300, 10, 20}, // floor(300 / 1.5) / 10
        {301, 10, 20},
        {299, 10, 19},
        {300, 0, 200}, // a font without "T": the advance counts as 1
        {300, -4, 200},
        {10, 20, 1},   // narrower than one "T": at least 1
        {0, 10, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DynamicVScrollText::LineLengthFor(c.width, c.advance), c.n) << c.width << " / " << c.advance;
}

namespace {

// A panel of fake line texts under a fake list, for the panel's own logic.
struct FakePanel {
    // The loop is declared first, so it exists before the objects and outlives them. The members
    // below are initialised from object, so their order matters too.
    Host::TestLoop loop{0.01f};
    std::shared_ptr<Host::GameObject> object = Host::GameObject::Create("Backlog");
    BacklogUI* panel = object->AddComponent<BacklogUI>();
    std::shared_ptr<Host::GameObject> listObject = Host::GameObject::Create("List", object.get());
    std::vector<FakeText*> texts;
    int closed = 0;
    // The list and its texts are attached before any loop step, so they are in place when the
    // panel starts. The test sets the strings and size limits on the fakes afterwards, also before
    // stepping.
    FakePanel() {
        auto* rt = Host::UI::RectTransform::Create("ListRect", object.get());
        panel->_scrollView = rt->GetGameObject()->AddComponent<DynamicVScrollText>();
        for (int i = 0; i < 3; ++i) texts.push_back(MakeElement<FakeText>(rt->GetGameObject(), "Line"));
        panel->onClosed = [this] { ++closed; };
    }
};

} // namespace

TEST(BacklogPanel, ATextGivenBeforeStartWaitsAndOneFontSizeFitsEveryLine) {
    FakePanel p;
    // Before the panel has started, SetText only stores the string in pendingText. The first Step
    // below starts the panel, which applies the string and empties the field.
    p.panel->SetText("early");
    EXPECT_FALSE(p.panel->Started());
    EXPECT_EQ(p.panel->pendingText, "early");
    // Widths: 300 each; at 0.5 x size per character, the longest line fits at 300 / (0.5 x 30) = 20.
    p.texts[0]->text = "short";
    p.texts[1]->text = "a line of thirty characters ab"; // 30 characters
    p.texts[2]->text = "";
    for (auto* t : p.texts) t->maxSize = 28, t->minSize = 12, t->bestFit = true;
    p.loop.Step();
    EXPECT_TRUE(p.panel->Started());
    EXPECT_FALSE(p.panel->pendingText);
    EXPECT_EQ(p.panel->_scrollView->LineCount(), 1) << "the waiting text was applied";
    for (auto* t : p.texts) EXPECT_EQ(t->fontSize, 19) << "the largest size at which the widest line fits";
    EXPECT_FALSE(p.texts[0]->bestFit) << "best fit is off on every measured line";
    EXPECT_TRUE(p.texts[2]->bestFit) << "an empty line is not measured";
    // A line that does not fit even at the minimum size keeps the minimum for all.
    p.texts[1]->text = std::string(200, 'x');
    // The long line must be in place before this call, because the sizes are fitted during SetText
    // and no Step follows. Even at size 12 the 200 characters need 0.5 x 12 x 200 = 1200 of the
    // 300 available, so every text gets the minimum, including the short and the empty one.
    p.panel->SetText("again");
    for (auto* t : p.texts) EXPECT_EQ(t->fontSize, 12);
}

TEST(BacklogPanel, HidingRunsOnClosedOnceAndTheBarGoesToOneThenZero) {
    FakePanel p;
    auto* barObject = Host::UI::RectTransform::Create("Bar", p.object.get())->GetGameObject();
    auto* handle = Host::UI::RectTransform::Create("Handle", barObject);
    auto* bar = barObject->AddComponent<Host::UI::Scrollbar>();
    bar->SetHandleRect(handle);
    p.panel->_scrollbar = bar;
    // A start value away from both ends makes the jump to 1 and the later move to 0 each visible.
    bar->SetValue(0.5f);
    p.panel->SetVisible(true);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    // The move to 0 is not immediate: the bar reads 1 straight after SetVisible and is checked
    // again only after two steps.
    p.loop.Step();
    p.loop.Step();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0);
    p.panel->OnClose();
    p.panel->OnClose(); // already hidden
    EXPECT_EQ(p.closed, 1);
    EXPECT_FALSE(p.object->ActiveSelf());
}

namespace {

// The backlog panel of the real layer.
struct LayerBacklog {
    Host::TestLoop loop{1.0f / 30};
    GameUILayer layer;
    LayerBacklog() {
        Host::Fonts::EnsureLoaded();
        Host::Screen::SetSize(1280, 720);
        layer = GameUILayer::Create({1280, 720});
    }
    // The destructor body runs before the members are destroyed, so the global content view is
    // cleared while the layer still exists.
    ~LayerBacklog() { Quillora::Player::Content::SetView(nullptr); }
    DynamicVScrollText* List() const { return layer.panels.backlogList; }
    Host::UI::RectTransform* Content() const { return List()->GetContent(); }
    // The line the item at content offset y shows, or null.
    std::optional<std::string> TextAt(float y) const {
        // Content offsets grow downwards while anchored positions are negative, hence the sign
        // change. With an item size of 40, an item at anchored y -80 covers offsets from 80 up to
        // but not including 120, so a shared edge belongs to the lower item alone. Pooled items
        // that are switched off are skipped, since their text may be stale.
        for (std::size_t i = 0; i < List()->ItemCount(); ++i) {
            auto* item = List()->Item(i);
            if (!item->GetGameObject()->ActiveSelf()) continue;
            float top = -item->GetAnchoredPosition().y;
            if (y >= top && y < top + List()->GetItemSize())
                return item->GetGameObject()->GetComponent<Host::UI::Text>()->GetText();
        }
        return std::nullopt;
    }
};

} // namespace

TEST(BacklogPanel, TenThousandLinesScrollWithAFixedPoolOfItems) {
    LayerBacklog b;
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "<b>line</b> " + std::to_string(i) + "\n";
    b.layer.panels.backlog->SetVisible(true);
    b.layer.panels.backlog->SetText(text);
    b.loop.Step(3);
    ASSERT_EQ(b.List()->LineCount(), 10000);
    EXPECT_EQ(b.List()->Line(1234), "line 1234");
    const std::size_t pool = b.List()->ItemCount();
    const float size = b.List()->GetItemSize();
    ASSERT_GT(size, 0);
    // The two extra items allow for rows cut off at the top and bottom edges. With a size of 50,
    // for example, the limit would be 14 + 2 = 16 items, however many lines there are.
    EXPECT_LE(pool, static_cast<std::size_t>(720 / size) + 2);
    EXPECT_FLOAT_EQ(b.layer.panels.backlogScrollbar->GetValue(), 0) << "scrolled to the end";
    EXPECT_EQ(b.TextAt(9999 * size + 1), "line 9999");
    for (int index : {0, 1, 17, 5000, 9998}) {
        // Position 1 is the top and 0 the end, so index 0 asks for 1 and index 5000 for about
        // 0.4995. The divisor only approximates the scroll range, so the expected line is worked
        // out from the offset actually reached, not from index.
        b.layer.panels.backlogScroll->SetVerticalNormalizedPosition(1 - static_cast<float>(index) / 9990.0f);
        b.loop.Step();
        const float offset = b.Content()->GetAnchoredPosition().y;
        const int first = static_cast<int>(offset / size);
        // Probing one unit below the item's top edge keeps float rounding from picking the
        // neighbour above.
        EXPECT_EQ(b.TextAt(static_cast<float>(first) * size + 1), "line " + std::to_string(first)) << index;
        EXPECT_EQ(b.List()->ItemCount(), pool) << "items are recycled";
    }
}
