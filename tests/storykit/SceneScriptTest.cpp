/*
 * Feeds short inline sources to the storykit parsers and compares the resulting scene
 * descriptions, stage commands and error lines. Scene sources go through ParseScene and chapter
 * sources through ParseChapter; both report mistakes in a vector that the caller passes in.
 * Results are held by base pointers, so the tests cast them to the expected kind before reading
 * fields.
 */
#include <gtest/gtest.h>

#include "player/story/StageCommands.h"
#include "player/stage/ImageNode.h"
#include "player/stage/TransformNode.h"
#include "tools/storykit/SceneScript.h"
#include "tools/storykit/StoryScript.h"

using namespace Quillora;
using Player::Scene2DNodes::ImageNode;
using Player::Scene2DNodes::TransformNode;

TEST(SceneScript, SceneSourceBecomesLayersAndNodeDescriptions) {
    std::vector<StoryKit::ParseError> errors;
    auto source = StoryKit::ParseScene(R"(# a test scene
canvas 640 360
layer back 0.25
layer front
image sky back 0 0 640 360 sky
image glow front 10 20 30 40 beam blend screen tint 1 0.5 0.25 0.75
image box front 1 2 3 4 -
group pair 5 6 2 : glow box
)",
                                       errors);
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    const auto& scene = *source.scene;
    EXPECT_EQ(scene.width, 640);
    EXPECT_EQ(scene.height, 360);
    ASSERT_EQ(scene.layers->size(), 2u);
    EXPECT_FLOAT_EQ((*scene.layers)[0]->influence, 0.25f);
    ASSERT_EQ(scene.descriptions->size(), 4u);
    // Descriptions keep the order of the source: sky is 0, glow 1, box 2 and pair 3. The cast
    // gives null if the line produced another kind of node.
    auto* glow = dynamic_cast<ImageNode::Description*>((*scene.descriptions)[1].get());
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->path, "art/beam.png");
    EXPECT_EQ(glow->blendMode, ImageNode::BlendMode::Screen);
    // The four tint numbers end with alpha, so 0.75 lands in a.
    EXPECT_FLOAT_EQ(glow->a, 0.75f);
    // A "-" in place of the picture name means no picture, so the path stays empty instead of
    // becoming "art/-.png".
    EXPECT_TRUE(dynamic_cast<ImageNode::Description*>((*scene.descriptions)[2].get())->path.empty());
    auto* pair = dynamic_cast<TransformNode::Description*>((*scene.descriptions)[3].get());
    ASSERT_NE(pair, nullptr);
    EXPECT_FLOAT_EQ(pair->scale, 2);
    ASSERT_EQ(pair->children->size(), 2u);
    // The group refers to the same description object as the top-level list, not to a copy.
    EXPECT_EQ((*pair->children)[0].get(), glow);
    // Art is listed by its bare name in order of use, and the "-" of box adds nothing.
    EXPECT_EQ(source.art, (std::vector<std::string>{"sky", "beam"}));
}

TEST(SceneScript, MistakesAreReportedWithTheirLine) {
    const std::pair<const char*, int> cases[] = {
        {"canvas 10 10\nsprite a b", 2},
        {"canvas 10 10\nimage a l 0 0 1 1 - blend glow", 2},
        {"canvas 10 10\ngroup g 0 0 : nothing", 2},
        {"canvas 10 10\nimage a l 0 0 1 1 -\nimage a l 0 0 1 1 -", 3},
        {"canvas ten 10", 1},
        {"layer a", 1}, // no canvas at all: reported at the end
    };
    for (const auto& [source, line] : cases) {
        SCOPED_TRACE(source);
        std::vector<StoryKit::ParseError> errors;
        StoryKit::ParseScene(source, errors);
        // Fatal, because errors[0] must not be read from an empty vector.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].line, line);
    }
}

TEST(SceneScript, ChapterSourcesShowChangeAndRemoveObjects) {
    std::vector<StoryKit::ParseError> errors;
    auto chapter = StoryKit::ParseChapter("block a\nshow hero figure\nvars hero mood=calm pose=up\nremove hero\n", "c",
                                          errors);
    ASSERT_TRUE(chapter) << errors[0].message;
    const auto& commands = chapter->states[0]->commands;
    ASSERT_EQ(commands.size(), 3u);
    auto add = std::dynamic_pointer_cast<Player::Commands::Scene2D::AddObject>(commands[0]);
    ASSERT_TRUE(add);
    // The first word after show names the object on the stage, the second the description it is
    // made from.
    EXPECT_EQ(add->descriptionID, "figure");
    auto vars = std::dynamic_pointer_cast<Player::Commands::Scene2D::SetObjectVars>(commands[1]);
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->variables, (std::map<std::string, std::string>{{"mood", "calm"}, {"pose", "up"}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<Player::Commands::Scene2D::RemoveObject>(commands[2]));

    // These lack a description, any assignment, a variable name before "=", and an object name.
    for (const char* bad : {"block a\nshow hero", "block a\nvars hero", "block a\nvars hero =x", "block a\nremove"}) {
        errors.clear();
        EXPECT_FALSE(StoryKit::ParseChapter(bad, "c", errors)) << bad;
    }
}
