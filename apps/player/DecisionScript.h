#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillora::PlayerApp {

// The answers autoplay gives at the story's decision points, read from a script (--script): one
// queue per kind of decision, taken in order; a decision whose queue is empty takes autoplay's
// default. Each decision taken is reported (the trace writes it).
//
//   choice N                                       the N-th choice (1-based) of the next choice list
//   premium yes | no                               buy the next priced choice picked, or refuse it
//   qte pass | fail                                tap through the next quick-time event, or not at all
//   chapter-end continue | restart | list          the next chapter-end panel
//   game-end restart-chapter | restart-episode | seasons | list   the next episode-end panel
//   season N                                       the N-th season of the next season list
//   confirm yes | no                               the next yes/no question of the story
//
// Blank lines and lines starting with "#" are skipped.
class DecisionScript {
public:
    enum class Kind { Choice, Premium, Qte, ChapterEnd, GameEnd, Season, Confirm };
    static constexpr std::size_t KindCount = 7;

    // What a decision answers: a number for choice and season, else one of the kind's words.
    struct Answer {
        std::string word;
        std::size_t number = 0; // 1-based
    };

    // Autoplay's defaults alone.
    DecisionScript() = default;
    // Reads a script; on an unknown or malformed line, null with `error` naming the line number.
    static std::optional<DecisionScript> Parse(std::string_view text, std::string& error);
    // Reads the file; null with `error` when it cannot be read or parsed.
    static std::optional<DecisionScript> Read(const std::string& path, std::string& error);

    // The next answer of that kind (the default once its queue is empty); reported.
    Answer Next(Kind kind);
    // Lines not taken yet.
    std::size_t Remaining(Kind kind) const { return queues[Index(kind)].size(); }

    // Told of every decision taken: its kind's name and the answer as the script writes it.
    std::function<void(std::string_view kind, const std::string& answer)> onDecision;

    static std::string_view NameOf(Kind kind);

private:
    static std::size_t Index(Kind kind) { return static_cast<std::size_t>(kind); }
    std::array<std::deque<Answer>, KindCount> queues;
};

} // namespace Quillora::PlayerApp
