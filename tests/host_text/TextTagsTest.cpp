#include <gtest/gtest.h>

#include "host/core/Utf.h"
#include "host/text/TextTags.h"

namespace Quillora::Testing {
namespace {

// Each character as "c" followed by its style marks: b bold, i italic, size, colour alpha.
std::string Describe(std::string_view text) {
    std::vector<Host::StyledChar> chars;
    Host::TextStyle base;
    base.size = 10;
    Host::ReadTaggedText(text, base, true, chars);
    std::string out;
    for (const auto& c : chars) {
        Host::Utf::AppendUtf8(out, c.codePoint);
        if (c.style.bold) out += 'b';
        if (c.style.italic) out += 'i';
        if (c.style.size != 10) out += std::to_string(c.style.size);
        if (!(c.style.color == Host::Color{1, 1, 1, 1})) out += "#" + std::to_string(static_cast<int>(c.style.color.r * 255)) + "," + std::to_string(static_cast<int>(c.style.color.a * 255));
        out += ' ';
    }
    return out;
}

TEST(TextTagsTest, ReadsTheFormattingTags) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a<b>b</b>c", "a bb c "},
        {"<i><b>x</i>y</b>", "xbi yb "},
        {"<size=24>a<size=8>b</size>c</size>d", "a24 b8 c24 d "},
        {"<color=#FF0000>r</color><color=#00000000>t</color>", "r#255,255 t#0,0 "},
        {"<b><size=5>a</b>b</size>", "ab5 b5 "},
        // Not tags: unknown names, bad values, spaces, a closing tag with nothing open, no '>'.
        {"<color=red>x", "< c o l o r = r e d > x "},
        {"<size=x>", "< s i z e = x > "},
        {"<b >", "< b   > "},
        {"</b>a", "< / b > a "},
        {"<b", "< b "},
        {"<>", "< > "},
        // Sizes are clamped; characters survive invalid UTF-8.
        {"<size=99999999999999>a</size><size=-4>b", "a4096 b1 "},
        {"\xff" "a", "\xEF\xBF\xBD a "},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(c.text), c.expected) << c.text;
}

TEST(TextTagsTest, PlainModeKeepsTagsAsText) {
    std::vector<Host::StyledChar> chars;
    Host::ReadTaggedText("<b>x", {}, false, chars);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_FALSE(chars[3].style.bold);
}

} // namespace
} // namespace Quillora::Testing
