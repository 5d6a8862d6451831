#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Quillora::Player {

// The story's variables and constants and the small expression language of story scripts. All
// values are text; numbers are decimal text and truth is a number above 0. Nothing here reports an
// error: unknown names read as empty (0 as integers), invalid arithmetic as 0.
class ScriptVariables {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    // Parentheses (and unary minus chains) nested deeper than this make the expression invalid.
    static constexpr int MaximumNesting = 256;

    Map variables;
    Map constants;

    // "true"/"True"/"TRUE" give "1"; then constants, then variables; else empty.
    std::string Lookup(std::string_view name) const;
    // A string expression: quoted text, ".." concatenation, integer arithmetic, numbers, names.
    std::string Eval(std::string_view expression) const;
    // Names replaced by their integer values, then the arithmetic evaluated.
    std::int32_t EvalInt(std::string_view expression) const;
    // Integer result of an arithmetic expression of numbers, + - * / % ( ) and comparisons.
    static std::int32_t EvalArithmetic(std::string_view expression);
    // Truth of a condition ("a == 1 && b != \"x\"", "(a > 1) && (b == 2)", "flag").
    bool Compare(std::string_view condition) const;
    // Runs an assignment ("a = b + 1"), an increment ("a++") or a decrement ("a--").
    // False, without change, for any other text.
    bool Execute(std::string_view statement);

    // Helpers shared with the tests and the engine.
    static bool IsEscaped(std::string_view text);
    static bool IsEquals(std::string_view a, std::string_view b);
    static std::string SafeSubstring(std::string_view text, std::int64_t start, std::int64_t length);
    static std::string SafeSubstring(std::string_view text, std::int64_t start);
    // A 32-bit integer with optional surrounding whitespace and one sign; empty when it does not parse.
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    // A double made an int32: NaN 0, +infinity INT_MIN, otherwise truncated and saturated.
    static std::int32_t ToInt32(double value);

private:
    bool MathCompare(std::string_view expression) const;
};

} // namespace Quillora::Player
