/*
 * Checks how a block's command list is rewritten before use: a dialogue line is split into a text
 * command at the start of its step and a wait command at the line's own time. The tests build a
 * list, pass it through Preprocess with the id of what follows the block, and examine the returned
 * list. The input must stay as it was, because the same block can be prepared again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/engine/CommandPreprocessor.h"
#include "support/StoryBuilder.h"

using namespace Quillora::Player;
using Quillora::Testing::Story;

namespace {

// "Kind id@ms[->next]" for each command, so a whole rewritten block compares in one line.
std::vector<std::string> Describe(const CommandList& list) {
    // Adding 0.5 before the cast rounds to the nearest millisecond, so 0.5f reads "@500". Text
    // entries leave out their id, which is new at each preparation.
    std::vector<std::string> out;
    for (const auto& c : list) {
        if (!c) {
            out.push_back("null");
            continue;
        }
        std::string ms = std::to_string(static_cast<int>(c->startTime * 1000.0f + 0.5f));
        if (auto* t = dynamic_cast<Commands::UI::Text*>(c.get())) out.push_back("Text '" + t->text + "'@" + ms);
        else if (auto* w = dynamic_cast<Commands::UI::WaitInput*>(c.get()))
            out.push_back("Wait " + w->id + "@" + ms + "->" + w->nextID);
        else out.push_back(c->id + "@" + ms);
    }
    return out;
}

// Takes the last block, so the story must have at least one.
CommandList Block(const Story& story) { return story.Build()->states.back()->commands; }

// In the worked example x is at 1 s and its step starts at a, so its text moves to 0 ahead of a,
// while its wait stays at 1000 and points to s. The next step starts at s, which puts the text of
// y at 1000. The final wait points to "C", the given next id. A null entry after the line leaves
// the wait's target empty instead.
TEST(CommandPreprocessor, DialogueLinesBecomeTextAndWait) {
    struct Case {
        const char* name;
        Story story;
        std::string next;
        std::vector<std::string> expected;
    } cases[] = {
        {"the worked example",
         Story().Block("B").Marker("a", 0).Content("x", 1, "S", "X").Marker("s", 1).Content("y", 2, "S", "Y"), "C",
         {"Text 'X'@0", "a@0", "Wait x@1000->s", "Text 'Y'@1000", "s@1000", "Wait y@2000->C"}},
        {"a line first in its block",
         Story().Block("B").Content("x", 0.5f, "S", "X").Marker("m", 1), "C",
         {"Text 'X'@500", "Wait x@500->m", "m@1000"}},
        {"two lines in a row", Story().Block("B").Content("x", 1, "S", "X").Content("y", 2, "S", "Y"), "",
         {"Text 'X'@1000", "Wait x@1000->y", "Text 'Y'@2000", "Wait y@2000->"}},
        {"a line after a waiting command",
         Story().Block("B").Marker("a", 0).Choice("ch", 0.5f, "pick", "Z").Marker("b", 1).Content("x", 2, "S", "X"), "",
         {"a@0", "ch@500", "Text 'X'@1000", "b@1000", "Wait x@2000->"}},
        {"a null entry after the line", Story().Block("B").Content("x", 1, "S", "X").Null(), "C",
         {"Text 'X'@1000", "Wait x@1000->", "null"}},
        {"a null entry at the step start", Story().Block("B").Null().Content("x", 1, "S", "X"), "C",
         {"Text 'X'@1000", "null", "Wait x@1000->C"}},
    };
    for (auto& c : cases) {
        CommandList input = Block(c.story);
        std::vector<std::string> before = Describe(input);
        CommandList out = CommandPreprocessor::Preprocess(input, c.next);
        EXPECT_EQ(Describe(out), c.expected) << c.name;
        EXPECT_EQ(Describe(input), before) << c.name << ": the input list is left alone";
    }
}

// The text command gets a fresh id at each call, while the wait keeps the line's id "x", so
// references to the line still find a command.
TEST(CommandPreprocessor, EachPreparationMakesNewObjects) {
    CommandList input = Block(Story().Block("B").Content("x", 1, "S", "X"));
    CommandList first = CommandPreprocessor::Preprocess(input, "");
    CommandList second = CommandPreprocessor::Preprocess(input, "");
    EXPECT_NE(first[0], second[0]);
    EXPECT_NE(first[0]->id, second[0]->id);
    EXPECT_NE(first[1], second[1]);
    EXPECT_EQ(first[1]->id, "x");
    EXPECT_TRUE(CommandPreprocessor::Preprocess({}, "").empty());
}

// FadeOut becomes Fade with outTransition set, and the command keeps its class.
TEST(CommandPreprocessor, LegacyTransitionsAreUpdatedBeforeTheTypeTests) {
    using Commands::Scene2D::ObjectTransition;
    auto t = Quillora::Testing::Make<ObjectTransition>("t", 0, [](ObjectTransition& o) { o.type = ObjectTransition::Type::FadeOut; });
    CommandList out = CommandPreprocessor::Preprocess({t}, "");
    ASSERT_EQ(out.size(), 1u);
    auto* fixed = dynamic_cast<ObjectTransition*>(out[0].get());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->type, ObjectTransition::Type::Fade);
    EXPECT_TRUE(fixed->outTransition);
}

} // namespace
