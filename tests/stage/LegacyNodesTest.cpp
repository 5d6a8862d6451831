/*
 * Checks a node that sets the alpha of other images from the camera's zoom. The main test installs
 * a group holding the target images and the fading node, plays it, sets the camera, runs one
 * update and reads the colours of the materials. A second test sends the fading node's description
 * through the serializer and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "player/stage/CameraAlphaNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/StageRecords.h"
#include "player/story/StoryDataLoader.h"
#include "resources/BinarySerializer.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::Legacy::CameraAlphaNode;

namespace {

// An 8 by 8 image without a path, since the test reads material colours and needs no picture.
std::shared_ptr<ImageNode::Description> Plain(std::string id, Host::Color tint = {1, 1, 1, 1}) {
    auto d = std::make_shared<ImageNode::Description>();
    d->id = std::move(id);
    d->layer = "bg";
    d->w = d->h = 8;
    d->r = tint.r, d->g = tint.g, d->b = tint.b, d->a = tint.a;
    return d;
}

// The two zooms may come in either order or be equal. The alphas belong to their zoom, so swapping
// the zooms without the alphas turns the fade round.
std::shared_ptr<CameraAlphaNode::Description> CameraAlpha(std::vector<std::string> targets, float from,
                                                          float alphaFrom, float to, float alphaTo) {
    auto d = std::make_shared<CameraAlphaNode::Description>();
    d->id = "fade";
    d->targets = std::move(targets);
    d->scaleFrom = from, d->scaleAlphaFrom = alphaFrom, d->scaleTo = to, d->scaleAlphaTo = alphaTo;
    return d;
}

// Searches the whole tree below the object's root, so it also finds images nested in groups. The
// result is null if the id is absent or belongs to a node that is no image.
ImageNode::Instance* ImageIn(SceneObject& object, std::string_view id) {
    return dynamic_cast<ImageNode::Instance*>(object.root->FindNode(id));
}

} // namespace

// Between the two zooms alpha runs in a straight line, and outside them it stays at the nearer
// end. For a fade from zoom 2, alpha 0 to zoom 1, alpha 1, a zoom of 1.25 gives (1.25 - 2) / (1 -
// 2) = 0.75. Equal zooms would divide by zero and act as a step instead: below 2 alpha is 0.2,
// from 2 on it is 0.9.
TEST(CameraAlphaNode, FadesTargetImagesWithTheZoom) {
    struct Case {
        const char* name;
        float from, alphaFrom, to, alphaTo;
        float zoom;
        float alpha;
    };
    const std::vector<Case> cases = {
        {"below the fade", 1, 1, 2, 0, 0.8f, 1},
        {"half way", 1, 1, 2, 0, 1.5f, 0.5f},
        {"past the fade", 1, 1, 2, 0, 3, 0},
        {"a fade running backwards", 2, 0, 1, 1, 1.25f, 0.75f},
        {"equal zooms, below the step", 2, 0.2f, 2, 0.9f, 1.5f, 0.2f},
        {"equal zooms, at the step", 2, 0.2f, 2, 0.9f, 2, 0.9f},
        {"equal zooms, above the step", 2, 0.2f, 2, 0.9f, 3, 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f;
        // "box" gives its direct image "b" only, not "c" one level further down.
        f.Install({Layer("bg")},
                  {Group("g", {Plain("a", {0.5f, 0.25f, 1, 1}), Group("box", {Plain("b"), Group("deep", {Plain("c")})}),
                               CameraAlpha({"a", "box", "missing", "fade"}, c.from, c.alphaFrom, c.to, c.alphaTo)})});
        f.Play({AddObject("o", "g")});
        // The zoom is set before the update because the alphas are checked right after that single
        // update.
        f.Stage().SetCamera({0, 0}, c.zoom);
        f.Stage().UpdateModule(0.016f);
        SceneObject& o = f.Object("o");
        for (const char* id : {"a", "b"}) {
            auto* image = ImageIn(o, id);
            ASSERT_NE(image, nullptr);
            ASSERT_FALSE(image->GetMaterials().empty());
            for (const auto& m : image->GetMaterials()) {
                Host::Color color = m->GetColor();
                // Checked apart from the value so that a division by equal zooms shows up as what
                // it is.
                EXPECT_FALSE(std::isnan(color.a)) << id;
                EXPECT_NEAR(color.a, c.alpha, 1e-5f) << id;
            }
        }
        // The fade may change alpha alone, so the red and green of the tint have to survive it.
        // Image "a" has a tint other than white for this purpose.
        Host::Color a = ImageIn(o, "a")->GetMaterials()[0]->GetColor();
        EXPECT_NEAR(a.r, 0.5f, 1e-5f);
        EXPECT_NEAR(a.g, 0.25f, 1e-5f);
        // Image "c" sits two groups below the target "box", so it keeps its full alpha at every
        // zoom.
        EXPECT_NEAR(ImageIn(o, "c")->GetMaterials()[0]->GetColor().a, 1, 1e-5f);
    }
}

// The target list is compared whole, so the order of the ids has to survive as well. The end alpha
// of 0.25 differs from the start alpha, which would reveal the two being mixed up.
TEST(CameraAlphaNode, DescriptionReadsBackFromSceneData) {
    RegisterStageRecords();
    Drama::Scene2DData data;
    data.descriptions = NodeDescriptionList{CameraAlpha({"a", "box"}, 1, 1, 2, 0.25f)};
    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes.has_value());
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    ASSERT_TRUE(back && back->descriptions);
    auto* read = dynamic_cast<CameraAlphaNode::Description*>((*back->descriptions)[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->targets, (std::vector<std::string>{"a", "box"}));
    EXPECT_FLOAT_EQ(read->scaleTo, 2);
    EXPECT_FLOAT_EQ(read->scaleAlphaTo, 0.25f);
}
