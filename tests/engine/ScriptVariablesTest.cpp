/*
 * Pins down the results of script expressions, from plain arithmetic through named values and
 * string joins to conditions and statements. Several tests run a table through one entry point and
 * stream the input into the assertion, so a failure names its row. Arithmetic and the small
 * helpers are static and see no names, while the other calls read the maps of a local
 * ScriptVariables. Execute also writes to those maps, so later checks in a test can depend on
 * earlier statements. Malformed input is expected to yield a neutral result (0, empty or false).
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "host/core/Utf.h"
#include "player/text/RichTextUnicode.h"
#include "player/engine/ScriptVariables.h"

using Quillora::Player::ScriptVariables;

namespace {

// Fractions survive until the final conversion, which truncates toward zero: 7/2*2 goes through
// 3.5 and gives 7, while 7/2 alone gives 3. Out-of-range finite results clamp, but division of a
// nonzero number by zero gives INT_MIN for either sign. A comparison result compared with a number
// treats that number as a truth value, so (1 < 2) = 5 holds.
TEST(ScriptVariables, ArithmeticTable) {
    struct Case {
        const char* expression;
        int expected;
    } cases[] = {
        {"1+2*3", 7},     {"(1+2)*3", 9},   {"7/2", 3},       {"-7/2", -3},     {"7%3", 1},
        {"-7%3", -1},     {"7/2*2", 7},     {"1/0", INT_MIN}, {"0/0", 0},       {"-1/0", INT_MIN},
        {"2 - -3", 5},    {"--3", 3},       {"3 > 2", 1},     {"3 < 2", 0},     {"2 >= 2", 1},
        {"1 = 1", 1},     {"1 != 1", 0},    {"(1 < 2) = (3 < 4)", 1}, {"(1 < 2) = 5", 1},
        {"--(1 = 1) = 5", 0}, // a negated comparison is a number, even negated twice
        {"1.5*2", 3},     {".5*4", 2},      {"5.", 5},        {"", 0},          {"!", 0},
        {"1 & 2", 0},     {"+1", 0},        {"1 +", 0},       {"(1", 0},        {"1)", 0},
        {"7 div 2", 3},   {"7 mod 2", 1},   {"x + 1", 0},     {"1 2", 0},       {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN}, {"2147483647 + 1", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptVariables::EvalArithmetic(c.expression), c.expected) << c.expression;
}

TEST(ScriptVariables, DeepNestingFailsInsteadOfOverflowing) {
    EXPECT_EQ(ScriptVariables::EvalArithmetic(std::string(100000, '(') + "1" + std::string(100000, ')')), 0);
    EXPECT_EQ(ScriptVariables::EvalArithmetic(std::string(100000, '(')), 0);
    // Together with the 100000-level case above, this brackets the nesting limit: 200 balanced
    // levels must still evaluate.
    std::string ok = std::string(200, '(') + "4" + std::string(200, ')');
    EXPECT_EQ(ScriptVariables::EvalArithmetic(ok), 4);
    // Long runs of signs are counted, not recursed.
    EXPECT_EQ(ScriptVariables::EvalArithmetic(std::string(100001, '-') + "2"), -2);
    ScriptVariables s;
    EXPECT_FALSE(s.Compare(std::string(100000, '(') + "1"));
    EXPECT_EQ(s.Eval(std::string(50000, '.') ), "");
}

// Named values are read as whole integers before the arithmetic. "1.5" and "99999999999" do not
// parse and count as 0, so half+1 is 1 and not 2, whereas " +7 " is accepted with its space and
// sign.
TEST(ScriptVariables, IntegerEvaluationWithNames) {
    ScriptVariables s;
    s.variables = {{"x", "3"}, {"half", "1.5"}, {"word", "abc"}, {"big", "99999999999"}, {"spaced", " +7 "}};
    struct Case {
        const char* expression;
        int expected;
    } cases[] = {
        {"10/4", 2}, {"10%4", 2}, {"2*(3+4)", 14}, {"-x", -3}, {"x*x", 9}, {"half+1", 1},
        {"word", 0}, {"missing+1", 1}, {"true+1", 2}, {"big", 0}, {"spaced", 7}, {"5-x", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(s.EvalInt(c.expression), c.expected) << c.expression;
}

TEST(ScriptVariables, LookupPrefersConstantsAndKnowsOnlyTrue) {
    ScriptVariables s;
    s.constants["x"] = "10";
    s.variables["x"] = "1";
    EXPECT_EQ(s.Lookup("x"), "10");
    // The increment reads through the constant but stores into variables: 10 + 1 puts 11 there,
    // replacing the 1. The constant still hides it from the next Lookup.
    EXPECT_TRUE(s.Execute("x++"));
    EXPECT_EQ(s.variables["x"], "11");
    EXPECT_EQ(s.Lookup("x"), "10");
    EXPECT_EQ(s.Lookup("true"), "1");
    EXPECT_EQ(s.Lookup("True"), "1");
    EXPECT_EQ(s.Lookup("TRUE"), "1");
    EXPECT_EQ(s.Lookup("tRue"), "");
    EXPECT_EQ(s.Lookup("false"), "");
}

// Two dots join strings only outside quotes, so "x..y" in quotes stays whole. Anything unquoted is
// evaluated as an integer expression or a name, and a lone fraction such as 1.5 gives an empty
// string.
TEST(ScriptVariables, EvalStringExpressions) {
    ScriptVariables s;
    s.variables = {{"name", "Ann"}, {"score", "5"}};
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"\"Hello\"..name", "HelloAnn"},
        {"  \"a\" .. \"b\" .. name  ", "abAnn"},
        {"\"x..y\"", "x..y"},
        {"\"say \\\"hi\\\"\"", "say \"hi\""},
        {"\"\"", ""},
        {"\"", ""},
        {"score+2", "7"},
        {"1.5", ""},
        {"42", "42"},
        {"\xD9\xA3", "\xD9\xA3"}, // an Arabic-Indic digit is a number character
        {"missing", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(s.Eval(c.expression), c.expected) << c.expression;
}

TEST(ScriptVariables, EveryNumberCharacterOfTheClassTableReadsAsItself) {
    // A name that happens to be a number character (a fraction, a numeral letter) would read as an
    // unset variable: empty. Fractions of Oriya, Telugu and Malayalam, Khmer numeric signs, Bamum
    // numerals and North Indic fractions included.
    ScriptVariables s;
    // Both names are themselves number characters, so Eval must return the character and not the
    // stored "name".
    s.variables = {{"\u0B72", "name"}, {"\uA6E6", "name"}};
    int numbers = 0;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        // Surrogates are half of a pair and have no UTF-8 form of their own.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (!Quillora::Player::Unicode::IsNumber(static_cast<char16_t>(cp))) continue;
        ++numbers;
        std::string text = Host::Utf::ToUtf8(std::u16string(1, static_cast<char16_t>(cp)));
        // A fatal assertion stops at the first bad code point, so a broken table does not print
        // hundreds of failures.
        ASSERT_EQ(s.Eval(text), text) << std::hex << static_cast<unsigned>(cp);
    }
    // Without this count, a table that recognised nothing would let the loop pass without checking
    // anything.
    EXPECT_GT(numbers, 700);
    EXPECT_EQ(s.Eval("\U0001D7CE"), "\U0001D7CE"); // a mathematical digit beyond the plane
}

// An unset name evaluates to empty, and empty equals "0", which is why undefined matches both 0
// and "". A bare name is true when its value is nonzero: a (5) holds, zero does not.
TEST(ScriptVariables, ConditionTable) {
    ScriptVariables s;
    s.variables = {{"a", "5"}, {"b", "2"}, {"name", "Ann"}, {"zero", "0"}};
    struct Case {
        const char* condition;
        bool expected;
    } cases[] = {
        {"", false},
        {"true", true},
        {"undefined == 0", true},
        {"undefined == \"\"", true},
        {"undefined != 0", false},
        {"(a > 1) && (b == 2)", true},
        {"(a > 1) && (b == 3)", false},
        {"(a > 9) || (b == 2)", true},
        {"a > 3", true},
        {"a >= b", true},
        {"a < b", false},
        {"a", true},
        {"zero", false},
        {"name == \"Ann\"", true},
        {"name != \"Ann\"", false},
        {"a == 1 || b == 2", true},
        {"a == 5 && b == 3", false},
        {"a == 1 || a == 2 || a == 5", true},
        {"a == 5 && b == 2 || a == 1", true},
        {"!=a==b", false}, // the leading != decides: "" vs Eval("a==b")
    };
    for (const auto& c : cases) EXPECT_EQ(s.Compare(c.condition), c.expected) << c.condition;
}

TEST(ScriptVariables, StatementTable) {
    ScriptVariables s;
    s.variables["b"] = "4";
    EXPECT_TRUE(s.Execute("count++"));
    EXPECT_EQ(s.variables["count"], "1");
    EXPECT_TRUE(s.Execute("down--"));
    EXPECT_EQ(s.variables["down"], "-1");
    EXPECT_TRUE(s.Execute(" a = b "));
    EXPECT_EQ(s.variables["a"], "4");
    EXPECT_TRUE(s.Execute("c = undefinedName"));
    EXPECT_EQ(s.variables["c"], "");
    EXPECT_TRUE(s.Execute("d = 2*3"));
    EXPECT_EQ(s.variables["d"], "6");
    EXPECT_TRUE(s.Execute("e = \"x\"..\"y\""));
    EXPECT_EQ(s.variables["e"], "xy");
    EXPECT_TRUE(s.Execute("  f ++ "));
    EXPECT_EQ(s.variables["f"], "1");
    s.variables["max"] = "2147483647";
    EXPECT_TRUE(s.Execute("max++"));
    // Increment wraps at the 32-bit limit, unlike EvalArithmetic, which clamps 2147483647 + 1 to
    // INT_MAX.
    EXPECT_EQ(s.variables["max"], "-2147483648");

    // The copy shows that a rejected statement leaves no trace, not even an empty entry for the
    // name it mentions.
    auto before = s.variables;
    for (const char* bad : {"", "=5", "   = 5", "++", "hello", "x+"}) EXPECT_FALSE(s.Execute(bad)) << bad;
    EXPECT_EQ(s.variables, before);
}

TEST(ScriptVariables, HelperEdges) {
    // True here means the quote has no backslash before it; the next line, with the backslash,
    // gives false.
    EXPECT_TRUE(ScriptVariables::IsEscaped("say \"hi"));
    EXPECT_FALSE(ScriptVariables::IsEscaped("say \\\"hi"));
    EXPECT_TRUE(ScriptVariables::IsEquals("", "0"));
    EXPECT_TRUE(ScriptVariables::IsEquals("0", ""));
    // Only empty and "0" are interchangeable; otherwise text is not compared by numeric value.
    EXPECT_FALSE(ScriptVariables::IsEquals("0", "00"));
    EXPECT_EQ(ScriptVariables::ToInt32(NAN), 0);
    // Infinity of either sign maps to INT_MIN, while a large finite value such as 3e10 clamps to
    // INT_MAX. The division by zero rows in the arithmetic table match this.
    EXPECT_EQ(ScriptVariables::ToInt32(INFINITY), INT_MIN);
    EXPECT_EQ(ScriptVariables::ToInt32(-INFINITY), INT_MIN);
    EXPECT_EQ(ScriptVariables::ToInt32(3e10), INT_MAX);
    EXPECT_EQ(ScriptVariables::ToInt32(-2.9), -2);
    EXPECT_EQ(ScriptVariables::SafeSubstring("hello", 1, 3), "ell");
    EXPECT_EQ(ScriptVariables::SafeSubstring("hello", 1, 0), "");
    // Without a third argument, a start of 0 yields an empty string, while a start of 2 yields the
    // rest of the text.
    EXPECT_EQ(ScriptVariables::SafeSubstring("hello", 0), "");
    EXPECT_EQ(ScriptVariables::SafeSubstring("hello", 2), "llo");
}

} // namespace
