#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/text/RichText.h"
#include "host/core/Utf.h"

using Quillora::Player::RichText;
using Quillora::Player::RichTextCloseTag;
using Quillora::Player::RichTextOpenTag;
using Quillora::Player::RichTextRun;

namespace {

// The parse as a compact string: run "text"@pos, open <tag>@pos, close </tag>@pos (-1: unmatched).
std::string Describe(const RichText& rich) {
    if (!rich.Nodes()) return "null";
    std::string out;
    for (const auto& node : *rich.Nodes()) {
        if (!out.empty()) out += ' ';
        std::string text = Host::Utf::ToUtf8(node->text);
        if (dynamic_cast<const RichTextRun*>(node.get()))
            out += "\"" + text + "\"";
        else
            out += text;
        out += "@" + std::to_string(node->position);
    }
    return out;
}

} // namespace

TEST(RichText, ParsesRunsAndTags) {
    struct Case {
        const char* text;
        const char* nodes;
        int visible;
    };
    const std::vector<Case> cases = {
        {"", "null", 0},
        {"plain", "\"plain\"@0", 5},
        {"a < b and c > d", "\"a < b and c > d\"@0", 15}, // white space between the brackets
        {"x<y", "\"x<y\"@0", 3},                           // no '>' follows
        {"x<", "\"x<\"@0", 2},                             // unclosed '<' at the very end
        {"<", "\"<\"@0", 1},
        {"Hi<b>", "\"Hi\"@0 <b>@2", 2},
        {"<<b>x", "<<b>@0 <b>@0 \"x\"@0", 1},
        {"<b>Hello</b> world", "<b>@0 \"Hello\"@0 </b>@0 \" world\"@5", 11},
        {"<color=#FF0000>red</color>", "<color=#FF0000>@0 \"red\"@0 </color>@0", 3},
        {"<bold>x</b>", "<bold>@0 \"x\"@0 </b>@-1", 1},    // /b does not close bold
        {"<b>x</bold>", "<b>@0 \"x\"@0 </bold>@-1", 1},
        {"a</i>b", "\"a\"@0 </i>@-1 \"b\"@1", 2},
        {"<>x</>", "<>@0 \"x\"@0 </>@0", 1},                // empty name matches empty name
        {"<i><i>a</i>b</i>", "<i>@0 <i>@0 \"a\"@0 </i>@0 \"b\"@1 </i>@0", 2},
        {"a<b\tc>d", "\"a<b\tc>d\"@0", 7},
        {"é<b>ü</b>", "\"é\"@0 <b>@1 \"ü\"@1 </b>@1", 2},
        {"😀<b>x</b>", "\"😀\"@0 <b>@2 \"x\"@2 </b>@2", 3}, // a surrogate pair counts two
    };
    for (const auto& c : cases) {
        RichText rich(c.text);
        EXPECT_EQ(Describe(rich), c.nodes) << c.text;
        EXPECT_EQ(rich.VisibleLength(), c.visible) << c.text;
    }
}

TEST(RichText, NameLengthCountsLettersAndDigitsAfterTheBracket) {
    struct Case {
        const char* text;
        int nameLength;
    };
    for (const Case& c : std::vector<Case>{{"<b>", 1}, {"<color=#FF0000>", 5}, {"<h1>", 2}, {"<>", 0}, {"<=x>", 0}}) {
        RichText rich(c.text);
        ASSERT_TRUE(rich.Nodes() && !rich.Nodes()->empty()) << c.text;
        auto* open = dynamic_cast<const RichTextOpenTag*>(rich.Nodes()->front().get());
        ASSERT_NE(open, nullptr) << c.text;
        EXPECT_EQ(open->nameLength, c.nameLength) << c.text;
    }
}

TEST(RichText, PlainTextDropsTags) {
    struct Case {
        const char* text;
        const char* plain;
    };
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"<b>Hello</b> world", "Hello world"},
                                           {"<<b>x", "x"},
                                           {"a < b", "a < b"},
                                           {"<b></b>", ""},
                                           {"日本<color=#fff>語</color>", "日本語"}}) {
        RichText rich(c.text);
        EXPECT_EQ(rich.PlainText(), c.plain) << c.text;
    }
}

TEST(RichText, TypewriterShowsBalancedPrefixAndHiddenRest) {
    const std::string hide = "<color=#00000000>";
    const std::string end = "</color>";
    struct Case {
        const char* text;
        int n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"<b>Hello</b> world", 3, "<b>Hel</b>" + hide + "lo world" + end},
        {"<b>Hello</b> world", 0, ""},
        {"<b>Hello</b> world", -5, ""},
        {"<b>Hello</b> world", 11, "<b>Hello</b> world"}, // complete: the source unchanged
        {"<b>Hello</b> world", 99, "<b>Hello</b> world"},
        {"<b>Hello</b> world", 6, "<b>Hello</b> " + hide + "world" + end},
        {"Hi<b>", 1, "H" + hide + "i" + end},   // the tag at position 2 is not written yet
        {"a</i>bc", 1, "a</i>" + hide + "bc" + end}, // an unmatched closing tag is always written
        {"ab</i>c", 1, "a</i>" + hide + "bc" + end},
        {"x😀y", 2, "x😀" + hide + "y" + end},   // the cut never splits a surrogate pair
        {"x😀y", 1, "x" + hide + "😀y" + end},
        {"日本<i>語</i>です", 3, "日本<i>語</i>" + hide + "です" + end},
    };
    for (const auto& c : cases) {
        RichText rich(c.text);
        EXPECT_EQ(rich.TypewriterText(c.n), c.expected) << c.text << " n=" << c.n;
    }
}

TEST(RichText, TypewriterOfEveryCountKeepsTheVisibleTextAndLength) {
    RichText rich("<b>Ann</b>: <color=#ff0000>ha😀</color> <i>ok");
    const std::string plain = rich.PlainText();
    for (int n = 1; n < rich.VisibleLength(); ++n) {
        std::string typed = rich.TypewriterText(n);
        // Strip the tags again: every frame lays out the same characters.
        RichText back(typed);
        EXPECT_EQ(back.PlainText(), plain) << n;
        EXPECT_EQ(typed.find("\xEF\xBF\xBD"), std::string::npos) << n; // no half characters
    }
}
