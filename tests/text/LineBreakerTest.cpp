/*
 * Checks the line breaker's wrapping, its clean-up of the text before wrapping, its rules for line
 * starts and its test for CJK text, and then the UTF conversions. The wrapping tests mostly run
 * tables of cases, comparing either exact strings or the line lengths that the helpers cut out of
 * the result. Lengths are in UTF-16 code units, so a surrogate pair would count as two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Utf.h"
#include "player/text/LineBreaker.h"

using Quillora::Player::LineBreaker;

namespace {

std::u16string Repeat(char16_t c, int n) { return std::u16string(static_cast<std::size_t>(n), c); }

std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = text.find(u'\n', start);
        // Without a further line feed lf is npos, and substr clamps the huge count to the rest of
        // the text. An empty text therefore gives one empty line, and a final line feed gives an
        // empty last line.
        lines.push_back(text.substr(start, lf - start));
        if (lf == std::u16string::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::vector<std::size_t> LineLengths(const std::u16string& text) {
    std::vector<std::size_t> out;
    for (const auto& l : Lines(text)) out.push_back(l.size());
    return out;
}

} // namespace

TEST(LineBreaker, WrapsAtTheWidthAndKeepsProhibitedStartsOnThePreviousLine) {
    const std::u16string ten = Repeat(u'漢', 10);
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::size_t> lengths;
    };
    // Only line lengths are compared, so each row's lengths must add up to its text: 3 + 4 + 3 =
    // 10 in the second row, 18 + 18 + 4 = 40 in the fifth.
    const std::vector<Case> cases = {
        {ten, 4, {4, 4, 2}},
        {u"漢漢漢漢。漢漢漢漢漢", 4, {3, 4, 3}},  // 。 goes to the next line with the character before it
        {u"漢漢、、。漢漢漢漢漢", 4, {4, 4, 2}},  // the only allowed start is below width/2: cut at 4
        {ten, 1, std::vector<std::size_t>(10, 1)},
        {Repeat(u'漢', 40), 18, {18, 18, 4}},
        {u"abc", 3, {3}},
    };
    for (const auto& c : cases) {
        std::u16string out = LineBreaker::Wrap(c.text, c.width);
        EXPECT_EQ(LineLengths(out), c.lengths) << Host::Utf::ToUtf8(c.text) << " width " << c.width;
    }
    // Width below 1 or an empty text come back unchanged, line feeds and all.
    EXPECT_EQ(LineBreaker::Wrap(std::u16string(u"a\nb"), 0), u"a\nb");
    EXPECT_EQ(LineBreaker::Wrap(std::string(""), 4), "");
}

TEST(LineBreaker, NormalisesBeforeWrapping) {
    EXPECT_EQ(LineBreaker::Wrap(std::u16string(u"あ....い"), 10), u"あ….い"); // the fourth dot stays
    // The zero-width space and the CR LF pair both vanish, so line feeds in the input are not kept
    // as breaks.
    EXPECT_EQ(LineBreaker::Wrap(std::u16string(u"あ\u200Bい\r\nう"), 10), u"あいう");
    // The dots become an ellipsis only if the zero-width space between them is dropped first,
    // which fixes the order of the two steps.
    EXPECT_EQ(LineBreaker::Wrap(std::u16string(u"あ.\u200B..い"), 10), u"あ…い");
    // The line feed in the result stands where width 2 would break "abcd" anyway.
    EXPECT_EQ(LineBreaker::Wrap(std::string("ab\ncd"), 2), "ab\ncd");
    // The UTF-8 overload measures characters, not bytes: 日本 takes six bytes but fills a line of
    // width 2.
    EXPECT_EQ(LineBreaker::Wrap(std::string("日本語です"), 2), "日本\n語で\nす");
}

TEST(LineBreaker, NeverSplitsASurrogatePair) {
    // U+20BB7 is one character in two code units.
    const std::u16string pair = u"\U00020BB7";
    struct Case {
        std::u16string text;
        int width;
    };
    const std::vector<Case> cases = {
        {u"漢" + pair + u"漢漢", 2},
        {pair + pair + pair, 1},
        {pair + pair + pair, 3},
        {u"漢漢漢" + pair + u"。", 4},
    };
    for (const auto& c : cases) {
        std::u16string out = LineBreaker::Wrap(c.text, c.width);
        // Writing the bound as i + 1 < size keeps an empty result from wrapping the unsigned
        // subtraction round.
        for (std::size_t i = 0; i + 1 < out.size(); ++i)
            EXPECT_FALSE(Host::Utf::IsHighSurrogate(out[i]) && out[i + 1] == u'\n')
                << "split at " << i << " width " << c.width;
        std::u16string joined;
        for (char16_t ch : out)
            if (ch != u'\n') joined.push_back(ch);
        // With the breaks taken out the input must come back whole. This works because the cases
        // hold no line feeds and nothing that normalising would change.
        EXPECT_EQ(joined, c.text);
    }
}

TEST(LineBreaker, LineStartRules) {
    // Opening brackets are in this list as well as closing ones, so they are refused at a line
    // start too.
    for (char16_t c : std::u16string(u"っ？！。、…：；）°ー〜.,!?「」()-_"))
        EXPECT_FALSE(LineBreaker::CanStartLine(c)) << static_cast<int>(c);
    for (char16_t c : std::u16string(u"あ漢Aa1 ＋"))
        EXPECT_TRUE(LineBreaker::CanStartLine(c)) << static_cast<int>(c);
}

TEST(LineBreaker, IsCjkTextCountsLettersOnly) {
    struct Case {
        const char* text;
        bool cjk;
    };
    // The rows fit a comparison of Latin letters with twice the CJK letters: two CJK letters allow
    // three Latin ones but not four. Digits and punctuation add to neither side, and 0 < 0 is
    // false for "123。" and the empty text.
    for (const Case& c : std::vector<Case>{{"abc漢字", true},      // 3 < 4
                                           {"abcd漢字", false},    // 4 < 4 fails
                                           {"123。", false},       // nothing is counted
                                           {"", false},
                                           {"こんにちは、世界！ Hello", true},
                                           {"Hello, world", false},
                                           {"ｶﾀｶﾅ", true}}) {
        EXPECT_EQ(LineBreaker::IsCjkText(c.text), c.cjk) << c.text;
    }
}

TEST(Unicode, ConversionsNeverReadPastTheText) {
    // Truncated and malformed UTF-8 becomes replacement characters, one per maximal bad sequence.
    EXPECT_EQ(Host::Utf::ToUtf16("a\xE3\x81"), u"a\uFFFD");
    // The cut-off sequence ends before z, which must survive, and the stray 0xFF gets a
    // replacement of its own.
    EXPECT_EQ(Host::Utf::ToUtf16("\xE3\x81z\xFF"), u"\uFFFDz\uFFFD");
    // 0xED may only be followed by 0x80 to 0x9F, so 0xA0 does not continue it and each of the
    // three bytes is replaced separately.
    EXPECT_EQ(Host::Utf::ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // an encoded surrogate
    // One unit for x and two for the emoji, which lies above U+FFFF.
    EXPECT_EQ(Host::Utf::Utf16Length("x😀"), 3);
    EXPECT_EQ(Host::Utf::ToUtf8(u"\xD83D"), "\xEF\xBF\xBD"); // a lone high surrogate
    EXPECT_EQ(Host::Utf::ToUtf8(u"\xDE00x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Host::Utf::ToUtf8(Host::Utf::ToUtf16("日本😀")), "日本😀");
}
