/*
 * Checks what story records hold before any file is read: the ids they give themselves, their
 * default values, and how an older form of the object transition is brought up to date. No loader,
 * provider or window is involved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

#include "player/story/Chapter.h"
#include "player/story/DramaData.h"
#include "player/story/Scene2DData.h"
#include "player/story/StageCommands.h"
#include "player/story/StoryCommands.h"

using namespace Quillora::Player;

namespace {

TEST(StoryRecords, NewIdsAreDistinctLowerCaseGuids) {
    // The pattern allows 32 lower-case hex digits in five groups joined by four hyphens, which
    // gives the length of 36 expected below.
    const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string id = Command::NewId();
        ASSERT_TRUE(std::regex_match(id, guid)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
    // Each default-constructed command draws its own id, so two fresh commands are never
    // interchangeable by id.
    EXPECT_NE(Command().id, Command().id);
    EXPECT_EQ(Chapter().id.size(), 36u);
    EXPECT_EQ(Drama::DramaData::Episode().id.size(), 36u);
}

TEST(StoryRecords, DefaultsOfNewInstances) {
    Commands::QTE::Rythm rythm;
    for (const auto* c : {&rythm.frameColor, &rythm.framePassColor, &rythm.frameFailColor}) {
        EXPECT_EQ(c->r, 1.0f);
        EXPECT_EQ(c->g, 1.0f);
        EXPECT_EQ(c->b, 1.0f);
        EXPECT_EQ(c->a, 1.0f);
    }
    EXPECT_NE(&rythm.frameColor, &rythm.framePassColor);
    EXPECT_TRUE(Commands::Scene2D::SetObjectVars().variables.empty());
    EXPECT_EQ(Commands::Scene2D::MoveObjectXY().scale, 1.0f);
    EXPECT_EQ(Commands::Scene2D::MoveCameraIDS().scale, 1.0f);
    EXPECT_EQ(Commands::Scene2D::ObjectTransition().type, Commands::Scene2D::ObjectTransition::Type::Fade);
    EXPECT_FALSE(Commands::UI::Text().disableTyping);
    // Layers are optional: data without any is distinct from data with an empty list.
    EXPECT_FALSE(Drama::Scene2DData().layers.has_value());
    EXPECT_TRUE(Chapter().states.empty());
}

TEST(StoryRecords, ObjectTransitionLegacyFix) {
    using Commands::Scene2D::ObjectTransition;
    // The stored pair on the left and the pair expected after the fix. FadeIn becomes Fade and
    // keeps its stored direction, FadeOut becomes Fade and forces the direction to out even when
    // false was stored, and Blur passes through unchanged.
    struct Case {
        ObjectTransition::Type stored;
        bool storedOut;
        ObjectTransition::Type type;
        bool out;
    } cases[] = {
        {ObjectTransition::Type::FadeIn, false, ObjectTransition::Type::Fade, false},
        {ObjectTransition::Type::FadeIn, true, ObjectTransition::Type::Fade, true},
        {ObjectTransition::Type::FadeOut, false, ObjectTransition::Type::Fade, true},
        {ObjectTransition::Type::Blur, false, ObjectTransition::Type::Blur, false},
    };
    for (const auto& c : cases) {
        auto t = std::make_shared<ObjectTransition>();
        t->type = c.stored;
        t->outTransition = c.storedOut;
        CommandPtr self = t;
        // The fix works in place and returns the pointer it was given, so here the command is not
        // replaced by another object.
        EXPECT_EQ(t->LegacyFix(self), self);
        EXPECT_EQ(t->type, c.type);
        EXPECT_EQ(t->outTransition, c.out);
    }
}

} // namespace
