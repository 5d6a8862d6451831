/*
 * Evaluates the expressions, conditions and statements of story scripts against two maps of text
 * values, constants and variables. Every value is stored as text and becomes a number only while
 * arithmetic runs. Execute stores what Eval returns; Eval joins its parts with ".." and takes each
 * one as quoted text, arithmetic, a plain number or a name. Compare splits a condition at its
 * logical operators, then either compares two Eval results as text or hands the piece to
 * MathCompare. Arithmetic goes through EvalInt, which replaces names with integers, to
 * EvalArithmetic, whose parser works in doubles and whose result is cut to 32 bits. Malformed
 * arithmetic yields 0 instead of an error.
 */
#include "player/engine/ScriptVariables.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "player/text/RichTextUnicode.h"

namespace Quillora::Player {

namespace {

// Tests ASCII blanks directly, so the answer does not depend on the locale and the bytes of a
// multi-byte UTF-8 character, negative where char is signed, never match.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the argument's own storage, so the result must not outlive that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Scans left to right and resumes after each hit, so inserted text is never searched again. The
// pattern must not be empty: an empty one matches at pos without advancing it, and the loop would
// not end.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

// True when every code point of the UTF-8 text is a number character (the empty text qualifies).
bool AllNumberCharacters(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t len;
        // The lead byte gives the sequence length and its payload bits; each following byte adds
        // six more. For the bytes C2 BD, C2 leaves 2 and BD leaves 3D, so (2 << 6) | 3D is U+00BD,
        // the one-half sign, which counts as a number.
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
        else return false;
        // A sequence cut off by the end of the text is rejected before its missing bytes could be
        // read.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!Unicode::IsNumberCodePoint(cp)) return false;
        i += len;
    }
    return true;
}

// ---- Arithmetic ----
// Numbers, + - * div mod, comparisons, parentheses, unary minus.

struct Value {
    double number = 0;
    bool isBool = false;
    bool truth = false;

    static Value Number(double n) { return {n, false, false}; }
    static Value Bool(bool b) { return {b ? 1.0 : 0.0, true, b}; }
    double AsNumber() const { return isBool ? (truth ? 1.0 : 0.0) : number; }
    // Zero and NaN are false and any other number is true, negative ones included.
    bool AsBool() const { return isBool ? truth : !(number == 0 || std::isnan(number)); }
};

enum class Tok { End, Number, LParen, RParen, Plus, Minus, Star, Div, Mod, Eq, Ne, Lt, Le, Gt, Ge, Invalid };

// Recursive descent with one token of lookahead: each level parses the tighter-binding level below
// it, then folds its own operators from left to right. On entry tok is already the first unread
// token, and on success it is the first token the level did not use. An empty optional passes
// straight up and ends the whole parse.
class ArithmeticParser {
public:
    explicit ArithmeticParser(std::string_view s) : text(s) { Next(); }

    // Empty on any syntax error or nesting beyond the limit.
    std::optional<Value> Parse() {
        if (tok == Tok::End) return Value::Number(NAN); // number() of the empty document
        auto v = Equality();
        // Leftover tokens are an error, so "1 2" is rejected instead of giving 1.
        if (!v || tok != Tok::End) return std::nullopt;
        return v;
    }

private:
    std::string_view text;
    std::size_t pos = 0;
    Tok tok = Tok::End;
    double number = 0;
    int depth = 0;

    void Next() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        if (pos >= text.size()) { tok = Tok::End; return; }
        char c = text[pos];
        auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
        if (isDigit(pos) || (c == '.' && isDigit(pos + 1))) {
            std::size_t start = pos;
            while (isDigit(pos)) ++pos;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                while (isDigit(pos)) ++pos;
            }
            // The copy supplies the terminating zero that strtod needs and a view lacks. Because
            // only digits and one point were collected, strtod cannot read an exponent: "1e5"
            // becomes the number 1 followed by an invalid token.
            std::string digits(text.substr(start, pos - start));
            if (digits.front() == '.') digits.insert(digits.begin(), '0');
            number = std::strtod(digits.c_str(), nullptr);
            tok = Tok::Number;
            return;
        }
        ++pos;
        switch (c) {
        case '(': tok = Tok::LParen; return;
        case ')': tok = Tok::RParen; return;
        case '+': tok = Tok::Plus; return;
        case '-': tok = Tok::Minus; return;
        case '*': tok = Tok::Star; return;
        case '/': tok = Tok::Div; return;
        case '%': tok = Tok::Mod; return;
        case '=': tok = Tok::Eq; return;
        case '!':
            if (pos < text.size() && text[pos] == '=') { ++pos; tok = Tok::Ne; return; }
            tok = Tok::Invalid; return;
        case '<':
            if (pos < text.size() && text[pos] == '=') { ++pos; tok = Tok::Le; return; }
            tok = Tok::Lt; return;
        case '>':
            if (pos < text.size() && text[pos] == '=') { ++pos; tok = Tok::Ge; return; }
            tok = Tok::Gt; return;
        default: break;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
            // The first letter was already consumed above, hence the step back. The word is read
            // to its end before it is compared, so "divide" is an invalid token and not div
            // followed by "ide".
            std::size_t start = pos - 1;
            while (pos < text.size() && ((text[pos] >= 'a' && text[pos] <= 'z') || (text[pos] >= 'A' && text[pos] <= 'Z') ||
                                         (text[pos] >= '0' && text[pos] <= '9') || text[pos] == '_'))
                ++pos;
            std::string_view word = text.substr(start, pos - start);
            if (word == "div") { tok = Tok::Div; return; }
            if (word == "mod") { tok = Tok::Mod; return; }
        }
        // No grammar level accepts this token, so an unknown character always makes the parse
        // fail.
        tok = Tok::Invalid;
    }

    std::optional<Value> Equality() {
        auto left = Relational();
        while (left && (tok == Tok::Eq || tok == Tok::Ne)) {
            bool equal = tok == Tok::Eq;
            Next();
            auto right = Relational();
            if (!right) return std::nullopt;
            // One truth value is enough to compare both sides as truth values: (2 > 1) = 5 holds
            // because 5 counts as true, while 1 = 5 compares numbers and does not.
            bool same = (left->isBool || right->isBool) ? left->AsBool() == right->AsBool()
                                                        : left->AsNumber() == right->AsNumber();
            left = Value::Bool(equal ? same : !same);
        }
        return left;
    }

    std::optional<Value> Relational() {
        auto left = Additive();
        while (left && (tok == Tok::Lt || tok == Tok::Le || tok == Tok::Gt || tok == Tok::Ge)) {
            Tok op = tok;
            Next();
            auto right = Additive();
            if (!right) return std::nullopt;
            double a = left->AsNumber(), b = right->AsNumber();
            bool r = op == Tok::Lt ? a < b : op == Tok::Le ? a <= b : op == Tok::Gt ? a > b : a >= b;
            // The result is a truth value that counts as 1 or 0 in the next round, so 3 > 2 > 1
            // becomes 1 > 1, which is false.
            left = Value::Bool(r);
        }
        return left;
    }

    std::optional<Value> Additive() {
        auto left = Multiplicative();
        while (left && (tok == Tok::Plus || tok == Tok::Minus)) {
            bool plus = tok == Tok::Plus;
            Next();
            auto right = Multiplicative();
            if (!right) return std::nullopt;
            left = Value::Number(plus ? left->AsNumber() + right->AsNumber() : left->AsNumber() - right->AsNumber());
        }
        return left;
    }

    std::optional<Value> Multiplicative() {
        auto left = Unary();
        while (left && (tok == Tok::Star || tok == Tok::Div || tok == Tok::Mod)) {
            Tok op = tok;
            Next();
            auto right = Unary();
            if (!right) return std::nullopt;
            double a = left->AsNumber(), b = right->AsNumber();
            // Division keeps its fraction, so 7 / 2 * 2 is 7 and not 6. The remainder takes the
            // sign of the left operand: -7 mod 3 is -1. A zero divisor gives an infinity or NaN,
            // which ToInt32 later turns into an integer.
            left = Value::Number(op == Tok::Star ? a * b : op == Tok::Div ? a / b : std::fmod(a, b));
        }
        return left;
    }

    // Unary minus chains are counted, not recursed, so a long run of signs cannot exhaust the stack.
    std::optional<Value> Unary() {
        bool negated = false, negate = false;
        while (tok == Tok::Minus) {
            negated = true;
            negate = !negate;
            Next();
        }
        auto v = Primary();
        if (!v) return std::nullopt;
        // Any minus makes a number of a truth value, also an even run of them.
        if (negated) return Value::Number(negate ? -v->AsNumber() : v->AsNumber());
        return v;
    }

    std::optional<Value> Primary() {
        if (tok == Tok::Number) {
            double n = number;
            Next();
            return Value::Number(n);
        }
        if (tok == Tok::LParen) {
            // Counts the parentheses open at the same time, not their total, since each open one
            // adds a round of recursion to the stack. Failure paths may leave the count raised
            // because they abandon the whole parse.
            if (++depth > ScriptVariables::MaximumNesting) return std::nullopt;
            Next();
            auto v = Equality();
            if (!v || tok != Tok::RParen) return std::nullopt;
            --depth;
            Next();
            return v;
        }
        return std::nullopt;
    }
};

} // namespace

// Drops the fraction toward zero, so -2.7 gives -2, and clamps what does not fit. The range checks
// must come before the cast, which is undefined for a value outside the 32-bit range.
std::int32_t ScriptVariables::ToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (std::isinf(value)) return INT32_MIN; // both infinities give the smallest integer
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Accepts blanks around an optional sign and decimal digits, nothing else: "1.5", "12a" and a lone
// "-" all give no value.
std::optional<std::int32_t> ScriptVariables::ParseInt(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping here keeps the 64-bit value from overflowing on long input. The bound is one
        // above the largest positive integer so that -2147483648 still parses; the same digits
        // without the minus are refused below.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// True when the text ends inside an open quotation, that is, after an odd number of quotes. A
// backslash-quote pair is skipped whole and does not count.
bool ScriptVariables::IsEscaped(std::string_view text) {
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            ++i;
            continue;
        }
        if (text[i] == '"') ++quotes;
    }
    return quotes % 2 == 1;
}

// Compares as text, except that empty equals "0". A variable that was never set therefore equals
// 0, while "007" and "7" differ.
bool ScriptVariables::IsEquals(std::string_view a, std::string_view b) {
    return a == b || (a.empty() && b == "0") || (b.empty() && a == "0");
}

// Positions and lengths count bytes. A length past the end is cut to what is left, and a start
// outside the text gives an empty string.
std::string ScriptVariables::SafeSubstring(std::string_view text, std::int64_t start, std::int64_t length) {
    if (length <= 0 || start < 0 || static_cast<std::uint64_t>(start) >= text.size()) return {};
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

std::string ScriptVariables::SafeSubstring(std::string_view text, std::int64_t start) {
    if (start <= 0) return {};
    if (static_cast<std::uint64_t>(start) >= text.size()) return {};
    return std::string(text.substr(static_cast<std::size_t>(start)));
}

// Constants hide variables of the same name, so assigning to such a name does not change what is
// read back. An unknown name gives empty text; "false" has no case of its own and, unless stored,
// ends up there too, which IsEquals treats as 0.
std::string ScriptVariables::Lookup(std::string_view name) const {
    if (name == "true" || name == "True" || name == "TRUE") return "1";
    if (!name.empty()) {
        if (auto it = constants.find(name); it != constants.end()) return it->second;
    }
    if (auto it = variables.find(name); it != variables.end()) return it->second;
    return {};
}

std::int32_t ScriptVariables::EvalArithmetic(std::string_view expression) {
    // Operators get spaces around them and / and % become the word operators, as the expression
    // language has always been read; the parser accepts both spellings either way.
    std::string text;
    text.reserve(expression.size() + 16);
    for (char c : expression) {
        switch (c) {
        case '+': case '-': case '*': text.push_back(' '); text.push_back(c); text.push_back(' '); break;
        case '/': text += " div "; break;
        case '%': text += " mod "; break;
        default: text.push_back(c);
        }
    }
    auto v = ArithmeticParser(text).Parse();
    if (!v) return 0;
    // The fraction is lost only here, after the whole expression was computed: "7/2" is 3.5 in the
    // parser and 3 on return.
    return ToInt32(v->AsNumber());
}

std::int32_t ScriptVariables::EvalInt(std::string_view expression) const {
    std::string text;
    text.reserve(expression.size());
    std::size_t i = 0;
    auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    while (i < expression.size()) {
        if (isStart(expression[i])) {
            std::size_t start = i;
            while (i < expression.size() && isPart(expression[i])) ++i;
            // Text that is not an integer counts as 0. A negative value is inserted with its sign,
            // which the parser reads as a unary minus: with x at -3, "5-x" becomes "5--3" and
            // gives 8. The words div and mod are looked up like other names, so scripts have to
            // write / and %.
            std::int32_t value = ParseInt(Lookup(expression.substr(start, i - start))).value_or(0);
            text += std::to_string(value);
        } else {
            text.push_back(expression[i++]);
        }
    }
    return EvalArithmetic(text);
}

// With name holding Ana, the expression "Hi " .. name first appends the quoted part without its
// quotes, then looks up name, giving Hi Ana.
std::string ScriptVariables::Eval(std::string_view expression) const {
    std::string result;
    std::string_view rest = Trim(expression);
    // Concatenation: split at each ".." that is not inside quoted text, left to right.
    for (;;) {
        std::size_t split = std::string_view::npos;
        bool inQuotes = false;
        for (std::size_t i = 0; i + 1 < rest.size();) {
            if (rest[i] == '.' && rest[i + 1] == '.') {
                if (!inQuotes) { split = i; break; }
                i += 2;
                continue;
            }
            if (rest[i] == '\\' && rest[i + 1] == '"') { i += 2; continue; }
            if (rest[i] == '"') inQuotes = !inQuotes;
            ++i;
        }
        if (split == std::string_view::npos) break;
        std::string_view left = Trim(rest.substr(0, split));
        rest = Trim(rest.substr(split + 2));
        // The left part holds no unquoted ".." of its own: evaluate it as a single term.
        result += Eval(left);
    }
    std::string_view e = rest;
    // Tested before the operators, so that a hyphen or parenthesis inside quoted text is not taken
    // for arithmetic.
    if (!e.empty() && e.front() == '"' && e.back() == '"') {
        std::string_view inner = e.size() <= 2 ? std::string_view{} : e.substr(1, e.size() - 2);
        return result + ReplaceAll(inner, "\\\"", "\"");
    }
    if (e.find_first_of("*+-/%|&()") != std::string_view::npos) return result + std::to_string(EvalInt(e));
    // Digits are passed on as written, so leading zeros survive. An empty term also ends here and
    // adds nothing.
    if (AllNumberCharacters(e)) return result + std::string(e);
    return result + Lookup(e);
}

// Maps logic onto arithmetic: or becomes a sum, and becomes a product, and a total above zero is
// true. With a at 1 and b at 0, (a==1)||(b==2) becomes (1=1)+(0=2), which is 1 and so true; with
// && the product is 0 and so false.
bool ScriptVariables::MathCompare(std::string_view expression) const {
    std::string text = ReplaceAll(expression, "||", "+");
    text = ReplaceAll(text, "&&", "*");
    // The parser knows equality as a single = and would fail on two in a row.
    text = ReplaceAll(text, "==", "=");
    return EvalInt(text) > 0;
}

bool ScriptVariables::Compare(std::string_view condition) const {
    std::string_view text = condition;
    for (;;) {
        if (text.empty()) return false;
        // Splitting at a logical operator could cut through a parenthesised group, so such a
        // condition is evaluated whole. Quoted text has no arithmetic form and keeps to the
        // splitting below.
        if (text.find('(') != std::string_view::npos && text.find('"') == std::string_view::npos) return MathCompare(text);
        std::size_t orAt = text.find("||");
        if (orAt != std::string_view::npos && orAt >= 1) {
            // Splitting at || before && makes && bind tighter: a||b&&c is a, or both b and c. The
            // right part is evaluated only when the left one is false.
            if (Compare(text.substr(0, orAt))) return true;
            text = text.substr(orAt + 2);
            continue;
        }
        std::size_t andAt = text.find("&&");
        if (andAt != std::string_view::npos && andAt >= 1) {
            if (!Compare(text.substr(0, andAt))) return false;
            text = text.substr(andAt + 2);
            continue;
        }
        std::size_t eq = text.find("==");
        std::size_t ne = text.find("!=");
        bool eqCounts = eq != std::string_view::npos && eq >= 1;
        bool neCounts = ne != std::string_view::npos && ne >= 1;
        if (eqCounts || neCounts) {
            bool useEq = eq != std::string_view::npos && (ne == std::string_view::npos || eq < ne);
            std::size_t at = useEq ? eq : ne;
            // Each side is a full expression, so with score at 2, score + 1 == 3 compares the
            // texts "3" and "3".
            bool same = IsEquals(Eval(text.substr(0, at)), Eval(text.substr(at + 2)));
            return useEq ? same : !same;
        }
        // Whatever has no equality test, such as score > 3 or a bare name, is judged as a number.
        return MathCompare(text);
    }
}

// Runs an assignment, or a step by one with ++ or --, and returns whether a variable was written.
bool ScriptVariables::Execute(std::string_view statement) {
    if (statement.empty()) return false;
    std::size_t eq = statement.find('=');
    if (eq != std::string_view::npos && eq >= 1) {
        std::string_view name = Trim(statement.substr(0, eq));
        if (name.empty()) return false;
        // The right side is evaluated before the store, so n = n + 1 reads the old n.
        std::string value = Eval(statement.substr(eq + 1));
        variables[std::string(name)] = std::move(value);
        return true;
    }
    std::string_view s = Trim(statement);
    if (s.size() >= 2 && (s.ends_with("++") || s.ends_with("--"))) {
        bool up = s.ends_with("++");
        std::string_view name = TrimEnd(s.substr(0, s.size() - 2));
        if (name.empty()) return false;
        // An unset or non-numeric variable counts as 0, so ++ makes it 1. The step is done
        // unsigned because signed overflow is undefined; 2147483647 goes to -2147483648.
        auto current = static_cast<std::uint32_t>(ParseInt(Lookup(name)).value_or(0));
        // Wraps at the 32-bit limits like the integer arithmetic stories were written against.
        auto next = static_cast<std::int32_t>(up ? current + 1u : current - 1u);
        variables[std::string(name)] = std::to_string(next);
        return true;
    }
    return false;
}

} // namespace Quillora::Player
