/*
 * Writes scene data holding a layer and an image nested in a group, reads it back through the
 * story loader and checks that the concrete description types and their values survive.
 */
#include <gtest/gtest.h>

#include "player/story/StoryDataLoader.h"
#include "player/stage/ImageNode.h"
#include "player/stage/StageRecords.h"
#include "player/stage/TransformNode.h"
#include "resources/BinarySerializer.h"

using namespace Quillora::Player;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;

TEST(StageRecords, SceneDataReadsBackWithItsNodeDescriptionTypes) {
    RegisterStageRecords();
    // The second call is deliberate: registering twice must leave the round trip working.
    RegisterStageRecords();
    Drama::Scene2DData data;
    data.width = 1125;
    data.height = 2436;
    auto layer = std::make_shared<LayerDescription>();
    layer->name = "bg";
    layer->influence = 0.5f;
    data.layers = std::vector{layer};
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "group";
    group->scale = 2;
    auto image = std::make_shared<ImageNode::Description>();
    image->id = "sky";
    image->layer = "bg";
    image->w = 300;
    image->blendMode = ImageNode::BlendMode::Overlay;
    image->a = 0.5f;
    // Nesting the image checks that the concrete type is kept for children too, not just for the
    // top-level list.
    group->AddChild(image);
    data.descriptions = NodeDescriptionList{group};

    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes.has_value());
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    ASSERT_NE(back, nullptr);
    // Both lists are optional, so they are checked before being dereferenced below.
    ASSERT_TRUE(back->layers && back->descriptions);
    EXPECT_FLOAT_EQ((*back->layers)[0]->influence, 0.5f);
    // The list holds base pointers; a null cast here means the type was lost in writing or
    // reading.
    auto* readGroup = dynamic_cast<TransformNode::Description*>((*back->descriptions)[0].get());
    ASSERT_NE(readGroup, nullptr);
    EXPECT_FLOAT_EQ(readGroup->scale, 2);
    ASSERT_TRUE(readGroup->children.has_value());
    auto* readImage = dynamic_cast<ImageNode::Description*>((*readGroup->children)[0].get());
    ASSERT_NE(readImage, nullptr);
    EXPECT_EQ(readImage->id, "sky");
    EXPECT_EQ(readImage->layer, "bg");
    EXPECT_EQ(readImage->blendMode, ImageNode::BlendMode::Overlay);
    EXPECT_FLOAT_EQ(readImage->a, 0.5f);
    // Never set above, so this checks that an untouched field comes back with its default of 1.
    EXPECT_FLOAT_EQ(readImage->r, 1);
}
