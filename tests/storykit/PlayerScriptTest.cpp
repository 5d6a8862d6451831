// The player's decision script and trace: what a script may say and how a trace writes values
// (SampleStoryTest plays the sample with a script).
#include <gtest/gtest.h>

#include "DecisionScript.h"
#include "PlayTrace.h"

using namespace Quillora;
using PlayerApp::DecisionScript;

namespace {

// Reads one script that mixes the kinds, then asks for each kind until its queue is empty. "choice
// 3" and "choice 1" come out one after the other although "premium no" stands between them, so
// each kind has its own queue.
TEST(DecisionScript, LinesAreQueuedByKindAndMistakesNameTheirLine) {
    std::string error;
    // Comments, blank lines, indents, trailing spaces and a carriage return before the newline are
    // all accepted here.
    auto script = DecisionScript::Parse("# a comment\n\n  choice 3  \r\npremium no\nchoice 1\ngame-end restart-episode\n"
                                        "qte fail\nseason 2\nconfirm no\nchapter-end list\ngame-end seasons\n",
                                        error);
    ASSERT_TRUE(script) << error;
    std::vector<std::string> told;
    // The callback also hears defaults: told[2] is the third choice, answered after both queued
    // ones were used up, and the last entry is the default "confirm yes".
    script->onDecision = [&](std::string_view kind, const std::string& answer) {
        told.push_back(std::string(kind) + " " + answer);
    };
    using Kind = DecisionScript::Kind;
    EXPECT_EQ(script->Next(Kind::Choice).number, 3u);
    EXPECT_EQ(script->Next(Kind::Choice).number, 1u);
    EXPECT_EQ(script->Next(Kind::Choice).number, 1u) << "the default once the queue is empty";
    EXPECT_EQ(script->Next(Kind::Premium).word, "no");
    EXPECT_EQ(script->Next(Kind::Premium).word, "yes");
    EXPECT_EQ(script->Next(Kind::GameEnd).word, "restart-episode");
    EXPECT_EQ(script->Next(Kind::GameEnd).word, "seasons");
    EXPECT_EQ(script->Next(Kind::GameEnd).word, "list");
    EXPECT_EQ(script->Next(Kind::ChapterEnd).word, "list");
    EXPECT_EQ(script->Next(Kind::ChapterEnd).word, "continue");
    EXPECT_EQ(script->Next(Kind::Season).number, 2u);
    EXPECT_EQ(script->Next(Kind::Qte).word, "fail");
    EXPECT_EQ(script->Next(Kind::Qte).word, "pass");
    EXPECT_EQ(script->Next(Kind::Confirm).word, "no");
    EXPECT_EQ(script->Next(Kind::Confirm).word, "yes");
    EXPECT_EQ(told.front(), "choice 3");
    EXPECT_EQ(told[2], "choice 1");
    EXPECT_EQ(told.back(), "confirm yes");

    const std::pair<const char*, const char*> bad[] = {
        {"choice 1\nchoise 2\n", "line 2"},   {"choice 0\n", "line 1"},      {"choice two\n", "line 1"},
        {"choice\n", "line 1"},               {"choice 1 2\n", "line 1"},    {"premium maybe\n", "line 1"},
        {"\n\nqte pass now\n", "line 3"},     {"game-end continue\n", "line 1"}, {"season -1\n", "line 1"},
        {"confirm YES\n", "line 1"},
    };
    for (const auto& [text, line] : bad) {
        error.clear();
        EXPECT_FALSE(DecisionScript::Parse(text, error)) << text;
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // line.
        EXPECT_EQ(error.rfind(line, 0), 0u) << text << " -> " << error;
    }
    EXPECT_FALSE(DecisionScript::Read("/nonexistent/script.txt", error));
}

// A newline is byte 0x0A and is written as %0A. The percent sign is escaped too, otherwise a value
// holding the text "%20" would look like an escaped space. Letters beyond ASCII and "=" pass
// unchanged.
TEST(PlayTrace, ValuesAreEscapedSoALineNeverBreaks) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},       {"two words", "two%20words"}, {"100%", "100%25"},
        {"a\nb", "a%0Ab"},        {"tab\there", "tab%09here"},  {"", ""},
        {"Kä=1", "Kä=1"},
    };
    for (const auto& [value, written] : cases) EXPECT_EQ(PlayerApp::TraceModule::Escape(value), written) << value;
}

} // namespace
