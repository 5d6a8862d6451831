#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/text/RichText.h"
#include "host/core/Utf.h"
#include "player/text/RichTextUnicode.h"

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

// ---- The parse against a plain reference ----

namespace {

// The straightforward form of the parse: every '<' scans up to its '>' for white space, and every
// opening tag scans all later nodes for its closing tag. Quadratic, but obviously what the rules
// say; the parser must give exactly its result.
std::string ReferenceParse(const std::string& source, int& visible) {
    visible = 0;
    if (source.empty()) return "null";
    struct Node {
        int kind; // 0 run, 1 open, 2 close
        std::u16string text;
        int position;
        int nameLength = 0;
    };
    const std::u16string s = Host::Utf::ToUtf16(source);
    std::vector<Node> list;
    std::size_t pos = 0, from = 0;
    auto addRun = [&](std::size_t b, std::size_t e) {
        list.push_back({0, s.substr(b, e - b), visible});
        visible += static_cast<int>(e - b);
    };
    while (pos < s.size()) {
        std::size_t lt = from < s.size() ? s.find(u'<', from) : std::u16string::npos;
        std::size_t gt = lt == std::u16string::npos ? std::u16string::npos : s.find(u'>', lt + 1);
        if (gt == std::u16string::npos) {
            addRun(pos, s.size());
            break;
        }
        from = lt + 1;
        bool breaker = false;
        for (std::size_t i = lt + 1; i < gt; ++i) breaker = breaker || s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r';
        if (breaker) continue;
        if (pos < lt) addRun(pos, lt);
        std::u16string tag = s.substr(lt, gt - lt + 1);
        pos = gt + 1;
        if (tag.size() > 1 && tag[1] == u'/') {
            list.push_back({2, tag, -1});
        } else {
            std::size_t i = 1;
            while (i + 1 < tag.size() && Quillora::Player::Unicode::IsLetterOrDigit(tag[i])) ++i;
            list.push_back({1, tag, visible, static_cast<int>(i - 1)});
        }
    }
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i].kind != 1) continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            Node& close = list[j];
            if (close.kind != 2 || close.position >= 0) continue;
            std::size_t length = std::max<std::size_t>(list[i].nameLength, close.text.size() - 3);
            if (std::u16string_view(list[i].text).substr(1, length) == std::u16string_view(close.text).substr(2, length)) {
                close.position = list[i].position;
                break;
            }
        }
    }
    std::string out;
    for (const auto& n : list) {
        if (!out.empty()) out += ' ';
        out += n.kind == 0 ? "\"" + Host::Utf::ToUtf8(n.text) + "\"" : Host::Utf::ToUtf8(n.text);
        out += "@" + std::to_string(n.position);
    }
    return out;
}

} // namespace

TEST(RichText, ParseEqualsTheReferenceOnRandomLines) {
    // Few letters, so names repeat and closing tags meet many candidates; the pieces cover nested
    // brackets, closing tags that go on after the name, white space and a surrogate pair.
    const std::vector<std::string> pieces = {"<", ">", "</", "a", "b", "ab", "=", "#1", " ", "\t", "é", "😀", "<a>", "</a>", "<a=1>", "</a=>", "</a=1>", "<b>", "</b>", "<>", "</>"};
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int count = static_cast<int>(next() >> 8) % (round < 1500 ? 12 : 40);
        for (int k = 0; k < count; ++k) line += pieces[(next() >> 8) % pieces.size()];
        int visible = 0;
        const std::string expected = ReferenceParse(line, visible);
        RichText rich(line);
        ASSERT_EQ(Describe(rich), expected) << line;
        ASSERT_EQ(rich.VisibleLength(), visible) << line;
    }
}

TEST(RichText, NestedTagsShareTheLinesCharacters) {
    // Every '<' of a run of them starts a tag that ends at the same '>': 20 000 tags whose texts
    // add up to 200 million characters, held as views of the one line.
    const std::string line = std::string(20000, '<') + ">x";
    RichText rich(line);
    ASSERT_TRUE(rich.Nodes());
    EXPECT_EQ(rich.Nodes()->size(), 20001u);
    EXPECT_EQ(rich.Nodes()->front()->text.size(), 20001u);
    EXPECT_EQ(rich.Nodes()->at(1)->text.data(), rich.Nodes()->front()->text.data() + 1);
    EXPECT_EQ(rich.Nodes()->back()->text, u"x");
}

TEST(RichText, ALongLineOfUnclosedTagsParsesInOnePass) {
    // 30 000 opening tags none of which is closed, then one closing tag of another name: each tag
    // used to scan every later node.
    std::string line;
    for (int i = 0; i < 30000; ++i) line += "<b>x";
    line += "</i>";
    RichText rich(line);
    ASSERT_TRUE(rich.Nodes());
    EXPECT_EQ(rich.Nodes()->size(), 60001u);
    EXPECT_EQ(rich.VisibleLength(), 30000);
    EXPECT_EQ(rich.Nodes()->back()->position, -1);
}
