/*
 * Checks how story text turns into data: ParseChapter yields blocks of typed, timed commands, and
 * ParseDrama yields episodes with their chapter files. Commands are held by base pointers, so each
 * test casts to the expected type first, and a null result means the line became something else.
 * The tests also pin down the error lines for bad sources and the separate warnings for sources
 * that still parse.
 */
#include <gtest/gtest.h>

#include "player/story/StageCommands.h"
#include "player/story/StoryCommands.h"
#include "tools/storykit/StoryScript.h"

using namespace Quillora;
using namespace Quillora::Player;

TEST(StoryScript, ChapterSourceBecomesBlocksOfTimedCommands) {
    std::vector<StoryKit::ParseError> errors;
    auto chapter = StoryKit::ParseChapter(R"(# a comment
block start
set score = 1
bgm audio/theme.wav 2.5
Mara: Hello there.
: Narration.
id the-question
choice left if score > 0 : Go left.
premium right gold_key : Go right.
block left
if score > 1 then right else start
count 5 3 right start
end chapter
block right
if score > 2 then left
next chapter ch2
)", "ch1", errors);
    // The message is evaluated only when the assertion fails. It checks for an empty vector
    // because a null chapter might come without an error.
    ASSERT_TRUE(chapter) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(chapter->id, "ch1");
    ASSERT_EQ(chapter->states.size(), 3u);
    const auto& start = chapter->states[0]->commands;
    // Seven lines follow the block header but only six commands result: the id line adds none and
    // names the command after it.
    ASSERT_EQ(start.size(), 6u);
    auto set = std::dynamic_pointer_cast<Commands::Expression>(start[0]);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->expression, "score = 1");
    // A command without an id line gets one from its block and a number, so the first command of
    // start is "start.1".
    EXPECT_EQ(set->id, "start.1");
    auto bgm = std::dynamic_pointer_cast<Commands::Audio::PlayBGM>(start[1]);
    ASSERT_TRUE(bgm);
    EXPECT_EQ(bgm->name, "audio/theme.wav");
    EXPECT_FLOAT_EQ(bgm->fadeTime, 2.5f);
    auto line = std::dynamic_pointer_cast<Commands::Content>(start[2]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->speaker, "Mara");
    EXPECT_EQ(line->text, "Hello there.");
    auto narration = std::dynamic_pointer_cast<Commands::Content>(start[3]);
    ASSERT_TRUE(narration);
    // A line that begins with the colon has no speaker, which is stored as an empty string and not
    // as a missing command.
    EXPECT_EQ(narration->speaker, "");
    EXPECT_GT(narration->startTime, line->startTime) << "each dialogue step comes later";
    auto choice = std::dynamic_pointer_cast<Commands::UI::Choice>(start[4]);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->id, "the-question");
    EXPECT_EQ(choice->condition, "score > 0");
    EXPECT_EQ(choice->nextID, "left");
    EXPECT_EQ(choice->text, "Go left.");
    auto premium = std::dynamic_pointer_cast<Commands::UI::PremiumChoice>(start[5]);
    ASSERT_TRUE(premium);
    EXPECT_EQ(premium->purchaseID, "gold_key");
    EXPECT_EQ(premium->startTime, choice->startTime) << "the choices of one question share their time";

    const auto& left = chapter->states[1]->commands;
    auto condition = std::dynamic_pointer_cast<Commands::Condition>(left[0]);
    ASSERT_TRUE(condition);
    EXPECT_EQ(condition->condition, "score > 1");
    EXPECT_EQ(condition->elseID, "start");
    auto count = std::dynamic_pointer_cast<Commands::QTE::Count>(left[1]);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 5);
    EXPECT_FLOAT_EQ(count->time, 3.0f);
    // In "count 5 3 right start" the numbers are the taps and the seconds, and the last name is
    // the block for failing.
    EXPECT_EQ(count->failID, "start");
    EXPECT_TRUE(std::dynamic_pointer_cast<Commands::UI::ChapterEnd>(left[2]));
    auto noElse = std::dynamic_pointer_cast<Commands::Condition>(chapter->states[2]->commands[0]);
    ASSERT_TRUE(noElse);
    auto next = std::dynamic_pointer_cast<Commands::UI::JumpToChapter>(chapter->states[2]->commands[1]);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->chapterId, "ch2");
    // The if in block right has no else, so its elseID is filled with the id of the command after
    // it, here the jump to ch2. This means such an if needs a following command.
    EXPECT_EQ(noElse->elseID, next->id) << "without an else the story goes on with the next command";
    EXPECT_EQ(condition->elseID, "start");
}

TEST(StoryScript, MistakesAreReportedWithTheirLine) {
    // Pairs a faulty source with the line that its first error must name.
    struct Case {
        const char* source;
        int line;
    };
    // Some rows depend on more than their own line. "if x then a" as the last command has nothing
    // to go on to without an else. An id such as inside can't be reached from another block,
    // whether by jump, choice or else. The target nowhere is still reported at the line that uses
    // it. An empty source has no line to blame and gives 0.
    const Case cases[] = {
        {"Mara: before any block", 1},
        {"block a\nblock a", 2},
        {"block a\nfrobnicate now", 2},
        {"block a\nchoice : no target", 2},
        {"block a\ncount five 3 x y", 2},
        {"block a\nif x then", 2},
        {"block a\nwait soon", 2},
        {"block a\nend of days", 2},
        {"block a\nif x then a", 2},
        {"block a\nid inside\n: a line\nblock b\n: b\njump inside", 6},
        {"block a\nid inside\n: a line\nblock b\nchoice b : stay\nchoice inside : away", 6},
        {"block a\n: a\nblock b\nid inside\n: x\nblock c\nif x then b else inside", 7},
        {"block a\ncount 1 1 nowhere a", 2},
        {"block a\nmove hero 10", 2},
        {"block a\ncamera follow hero", 2},
        {"block a\nshake 1 2 3", 2},
        {"block a\ntint 1 1 1 1 0", 2},
        {"block a\nfade hero sideways 1", 2},
        {"block a\nfade hero in 1 sparkle", 2},
        {"block a\ntransition curtain 1", 2},
        {"", 0},
    };
    for (const auto& c : cases) {
        std::vector<StoryKit::ParseError> errors;
        EXPECT_FALSE(StoryKit::ParseChapter(c.source, "ch", errors)) << c.source;
        // Fatal, since the next check reads errors[0].
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_EQ(errors[0].line, c.line) << c.source;
    }
}

TEST(StoryScript, DramaSourceListsEpisodesAndChapterFiles) {
    std::vector<StoryKit::ParseError> errors;
    auto source = StoryKit::ParseDrama("drama d1\nplayer Robin\norientation landscape\nepisode ep1 The First\n"
                                       "chapter c1 one.story\nchapter c2 two.story\n",
                                       errors);
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(source.drama->id, "d1");
    EXPECT_EQ(source.drama->defaultPlayerName, "Robin");
    EXPECT_EQ(source.drama->orientation, Drama::DramaData::Orientation::Landscape);
    ASSERT_EQ(source.drama->episodes.size(), 1u);
    // The id is the first word after episode, and the rest of the line is the name, spaces
    // included.
    EXPECT_EQ(source.drama->episodes[0]->name, "The First");
    ASSERT_EQ(source.drama->episodes[0]->chapters.size(), 2u);
    // The built path comes from the chapter's id, not from its source file: c2 with two.story
    // gives "c2.chapter". The source names are kept apart in chapterSources, in the same order.
    EXPECT_EQ(source.drama->episodes[0]->chapters[1]->path, "c2.chapter");
    EXPECT_EQ(source.chapterSources, (std::vector<std::string>{"one.story", "two.story"}));

    // The vector is reused, so it must be emptied for the count below to cover only the second
    // source.
    errors.clear();
    StoryKit::ParseDrama("chapter c1 one.story\n", errors);
    EXPECT_EQ(errors.size(), 2u) << "a chapter outside an episode, and no episode at all";
}

TEST(StoryScript, JumpsWithinTheBlockAreFineAndALineShowingAVariableSetInItsStepIsWarnedAbout) {
    std::vector<StoryKit::ParseError> errors, warnings;
    auto chapter = StoryKit::ParseChapter(R"(block a
set n = n + 1
: You have <variable n/> coins.
set gone++
: <variable player/> waits.
: Now <variable gone/> are gone.
wait 1
set m = 2
popup Count | m is <variable = m/>
id later
: later
jump later
)", "ch", errors, &warnings);
    ASSERT_TRUE(chapter) << (errors.empty() ? "" : errors[0].message);
    std::vector<int> lines;
    for (const auto& w : warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 9}));
    // Stops the test before warnings[0] is read from an empty vector; the EXPECT above would let
    // it go on.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].message.find("\"n\""), std::string::npos);
}

TEST(StoryScript, StageLinesBecomeMovesColoursAndTransitions) {
    std::vector<StoryKit::ParseError> errors;
    auto chapter = StoryKit::ParseChapter(R"(block a
move hero 10 20 1.5 2
camera 5 6
camera follow hero 3
shake 1 8 4 front sea
color hero 1 0.5 0.25 0 1
tint 0.5 0.5 1 1 2 sky
fade hero out 1 wipeleft
transition fade 1.5 1 0.9 0.8
transition pagecurl 2
)", "ch", errors);
    ASSERT_TRUE(chapter) << (errors.empty() ? "" : errors[0].message);
    const auto& c = chapter->states[0]->commands;
    ASSERT_EQ(c.size(), 9u);
    namespace S = Commands::Scene2D;
    auto move = std::dynamic_pointer_cast<S::MoveObjectXY>(c[0]);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->objectID, "hero");
    EXPECT_FLOAT_EQ(move->y, 20);
    // The numbers after the object are x, y, scale and time, so 1.5 is the scale and 2 the time.
    EXPECT_FLOAT_EQ(move->scale, 1.5f);
    EXPECT_FLOAT_EQ(move->time, 2);
    auto camera = std::dynamic_pointer_cast<S::MoveCameraXY>(c[1]);
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->scale, 1); // zoom and time left at their defaults
    EXPECT_FLOAT_EQ(camera->time, 0);
    // The word follow selects a different command, although the line starts with camera like the
    // one before.
    auto follow = std::dynamic_pointer_cast<S::CameraFollow>(c[2]);
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->targetID, "hero");
    auto shake = std::dynamic_pointer_cast<S::ShakeCamera>(c[3]);
    ASSERT_TRUE(shake);
    // Words after the numbers are layer names, and there may be several.
    EXPECT_EQ(shake->layers, (std::vector<std::string>{"front", "sea"}));
    EXPECT_FLOAT_EQ(shake->amountX, 8);
    auto color = std::dynamic_pointer_cast<S::SetObjectColor>(c[4]);
    ASSERT_TRUE(color);
    EXPECT_FLOAT_EQ(color->b, 0.25f);
    // The fourth number of color is the saturation, not an alpha; 0 is given here so that a mix-up
    // with its neighbours 0.25 and 1 would show.
    EXPECT_FLOAT_EQ(color->saturation, 0);
    auto tint = std::dynamic_pointer_cast<S::CameraColor>(c[5]);
    ASSERT_TRUE(tint);
    // tint takes five numbers before its layers, so sky is the only name left.
    EXPECT_EQ(tint->layers, std::vector<std::string>{"sky"});
    auto fade = std::dynamic_pointer_cast<S::ObjectTransition>(c[6]);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->outTransition);
    EXPECT_EQ(fade->type, S::ObjectTransition::Type::WipeLeft);
    auto through = std::dynamic_pointer_cast<Commands::SceneTransition::Fade>(c[7]);
    ASSERT_TRUE(through);
    // The first number, 1.5, is not part of the colour. Red, green and blue follow as 1, 0.9 and
    // 0.8, which makes green 0.9.
    EXPECT_FLOAT_EQ(through->g, 0.9f);
    EXPECT_TRUE(std::dynamic_pointer_cast<Commands::SceneTransition::PageCurl>(c[8]));
}
