/*
 * Reads autoplay's script into one queue per kind and serves the answers from there. Read loads a
 * file up to a size limit and hands the text to Parse, which checks each line against the table in
 * Info and queues its answer. Next takes from the front of a queue or falls back to the default in
 * the same table, then reports the answer.
 */
#include "DecisionScript.h"

#include <charconv>
#include <fstream>
#include <initializer_list>

namespace Quillora::PlayerApp {

namespace {

// A script longer than this is no script of ours.
constexpr std::size_t MaxScriptBytes = 1 << 20;
// The highest number a script may give: "choice 1000" is accepted, "choice 1001" is refused like
// any malformed line.
constexpr std::size_t MaxNumber = 1000;

// The fallback must itself be a valid answer for its row, because Next uses it without passing it
// through ReadAnswer.
struct KindInfo {
    std::string_view name;
    std::initializer_list<std::string_view> words; // empty: the answer is a number
    std::string_view fallback;                     // autoplay's default
};

// The rows must stand in the order of the Kind enum, since its value is the index: Kind::Qte is 2
// and selects "qte". A new kind needs its row at the matching place and a larger KindCount.
const KindInfo& Info(DecisionScript::Kind kind) {
    static const KindInfo kinds[DecisionScript::KindCount] = {
        {"choice", {}, "1"},
        {"premium", {"yes", "no"}, "yes"},
        {"qte", {"pass", "fail"}, "pass"},
        {"chapter-end", {"continue", "restart", "list"}, "continue"},
        {"game-end", {"restart-chapter", "restart-episode", "seasons", "list"}, "list"},
        {"season", {}, "1"},
        {"confirm", {"yes", "no"}, "yes"},
    };
    return kinds[static_cast<std::size_t>(kind)];
}

// Dropping "\r" as well lets files with Windows line ends parse like others. The result is a view
// into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<DecisionScript::Answer> ReadAnswer(const KindInfo& info, std::string_view value) {
    DecisionScript::Answer answer;
    answer.word = std::string(value);
    if (info.words.size() == 0) {
        std::size_t n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The conversion stops at the first character that is no digit, so the end check is what
        // refuses "3x". An empty value or one too large for the type fails through the error code.
        if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > MaxNumber) return std::nullopt;
        answer.number = n;
        return answer;
    }
    for (std::string_view word : info.words)
        if (word == value) return answer;
    return std::nullopt;
}

} // namespace

std::string_view DecisionScript::NameOf(Kind kind) { return Info(kind).name; }

std::optional<DecisionScript> DecisionScript::Parse(std::string_view text, std::string& error) {
    DecisionScript script;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t eol = text.find('\n');
        std::string_view line = Trim(text.substr(0, eol));
        // The last line may lack a newline. Adding 1 to npos would wrap to 0, remove nothing and
        // repeat the same line forever.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t space = line.find_first_of(" \t");
        std::string_view name = line.substr(0, space);
        // A name without a value gives an empty view, which ReadAnswer refuses for every kind.
        std::string_view value = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
        bool known = false;
        for (std::size_t k = 0; k < KindCount && !known; ++k) {
            const KindInfo& info = Info(static_cast<Kind>(k));
            if (info.name != name) continue;
            known = true;
            auto answer = ReadAnswer(info, value);
            if (!answer) {
                std::string expected;
                if (info.words.size() == 0) expected = "a number from 1";
                for (std::string_view word : info.words) expected += (expected.empty() ? "" : " | ") + std::string(word);
                error = "line " + std::to_string(lineNumber) + ": \"" + std::string(line) + "\" (" +
                        std::string(name) + " takes " + expected + ")";
                // One bad line rejects the whole script, including the answers already queued.
                return std::nullopt;
            }
            script.queues[k].push_back(std::move(*answer));
        }
        if (!known) {
            error = "line " + std::to_string(lineNumber) + ": unknown decision \"" + std::string(line) + "\"";
            return std::nullopt;
        }
    }
    return script;
}

std::optional<DecisionScript> DecisionScript::Read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // The last block is usually shorter than the buffer, which makes the read fail although bytes
    // arrived; the count check keeps that tail.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxScriptBytes) {
            error = "longer than " + std::to_string(MaxScriptBytes) + " bytes";
            return std::nullopt;
        }
    }
    return Parse(text, error);
}

DecisionScript::Answer DecisionScript::Next(Kind kind) {
    auto& queue = queues[Index(kind)];
    Answer answer;
    if (queue.empty()) {
        const KindInfo& info = Info(kind);
        answer.word = std::string(info.fallback);
        // The numeric default is set by hand to match the fallback word "1"; both have to change
        // together.
        if (info.words.size() == 0) answer.number = 1;
    } else {
        answer = std::move(queue.front());
        queue.pop_front();
    }
    if (onDecision) onDecision(NameOf(kind), answer.word);
    return answer;
}

} // namespace Quillora::PlayerApp
