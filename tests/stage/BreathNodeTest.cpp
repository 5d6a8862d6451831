/*
 * Checks the node that makes another image node breathe by moving its material's offsets over
 * time. The stage fixture supplies the textures and a seeded random source, and its Show builds
 * the image and the breath node as siblings in one group. Tests then call UpdateNode with chosen
 * times and read the offsets from the material, or draw a frame and compare it with a stored
 * picture. Breath aims at the id "img", so the image id given to Show decides whether the target
 * is found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/render/Shader.h"
#include "player/stage/BreathNode.h"
#include "player/stage/ImageNode.h"
#include "host/render/Graphics.h"
#include "host/window/RenderTestLoop.h"
#include "support/Golden.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::Legacy::BreathNode;

namespace {

// The stage with a 4 x 4 white picture and a heightmap that is red everywhere, phases drawn from a
// seeded source.
template <class LoopType = Host::TestLoop>
struct BreathStageT : StageFixtureT<LoopType> {
    TextureAssets textures;
    // The fixed seed gives the same starting phases on every run, which the golden picture depends
    // on.
    Host::Random random{7};
    template <class... Args>
    explicit BreathStageT(Args&&... args) : StageFixtureT<LoopType>(std::forward<Args>(args)...) {
        // Set before Show builds a breath node, so its phases come from the seeded source. The
        // scene keeps a pointer to this member.
        this->scene.breathNodes->_random = &random;
        textures.Add("pic", MakeTexture(4, 4, std::vector<Host::Color32>(16, {255, 255, 255, 255})));
        textures.Add("hm", MakeTexture(4, 4, std::vector<Host::Color32>(16, {255, 0, 0, 0})));
    }
    // Returns null when the breath node was not built, for example when its heightmap is missing.
    BreathNode::Instance* Show(std::shared_ptr<BreathNode::Description> breath, std::string imageId = "img",
                               int width = 200, int height = 100) {
        auto image = std::make_shared<ImageNode::Description>();
        image->id = std::move(imageId);
        image->path = "pic";
        image->layer = "bg";
        image->w = static_cast<float>(width);
        image->h = static_cast<float>(height);
        this->Install({Layer("bg")}, {Group("g", {image, breath})}, width, height);
        this->Play({AddObject("o", "g")}, textures);
        return dynamic_cast<BreathNode::Instance*>(this->Object("o").root->FindNode(breath->id));
    }
};
using BreathStage = BreathStageT<>;

std::shared_ptr<BreathNode::Description> Breath(std::string heightmap = "hm") {
    auto d = std::make_shared<BreathNode::Description>();
    d->id = "breath";
    d->target = "img";
    d->heightmap = std::move(heightmap);
    return d;
}

// Needs a node whose target was found: one without a target has no material to read.
Host::Vec4 Offset(const BreathNode::Instance& node, const char* name) {
    return node.GetMaterials().at(0)->GetVector(Host::Shader::PropertyToID(name));
}

} // namespace

TEST(BreathNode, SwitchesTheTargetToTheBreathShaderWithTheHeightmap) {
    BreathStage f;
    auto* breath = f.Show(Breath());
    ASSERT_NE(breath, nullptr);
    auto* image = dynamic_cast<ImageNode::Instance*>(f.Object("o").root->FindNode("img"));
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->GetMaterials().empty());
    auto heightmap = image->GetMaterials()[0]->GetTexture(Host::Shader::PropertyToID("_HeightTex")).texture;
    ASSERT_NE(heightmap, nullptr);
    EXPECT_EQ(heightmap->WrapMode(), Host::TextureWrapMode::Clamp);
    EXPECT_EQ(image->GetMaterials()[0]->GetShader(), Host::Shader::Find(Host::BuiltinShaders::ImageBreath));

    BreathStage missing;
    // With no heightmap to load there is no node at all, unlike a missing target, which still
    // gives a node.
    EXPECT_EQ(missing.Show(Breath("nowhere")), nullptr);
}

TEST(BreathNode, OffsetsFollowDoubledSpeedsComponentByComponent) {
    BreathStage f;
    auto d = Breath();
    d->weightRX = 1, d->weightBX = 2, d->weightGY = 0.5f;
    d->speedR = 1, d->speedA = 0.25f;
    auto* breath = f.Show(d);
    ASSERT_NE(breath, nullptr);
    // A step of zero writes the offsets at the starting phases, as the reference for the later
    // comparisons.
    breath->UpdateNode(0);
    Host::Vec4 start = Offset(*breath, "_OffsetRG");
    // Both x components share one sine, so the weights 1 and 2 give values in the ratio 1 to 2.
    EXPECT_NEAR(Offset(*breath, "_OffsetBA").x, 2 * start.x, 1e-5f);
    // The weights of y and z were left at zero, so these stay zero at any phase.
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(start.z, 0);
    // speedR 1 turns the first sine at 2 per second: half a turn after pi/2 s, a whole one after pi.
    breath->UpdateNode(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(Offset(*breath, "_OffsetRG").x, -start.x, 1e-4f);
    breath->UpdateNode(std::numbers::pi_v<float> / 2);
    Host::Vec4 turned = Offset(*breath, "_OffsetRG");
    EXPECT_NEAR(turned.x, start.x, 1e-4f);
    // speedA 0.25: a quarter of that turn, so the fourth sine has moved on.
    EXPECT_GT(std::abs(turned.w - start.w), 1e-3f);

    BreathStage still;
    auto* zero = still.Show(Breath());
    ASSERT_NE(zero, nullptr);
    // Without weights the offsets are zero whatever the phases and the time.
    zero->UpdateNode(0.3f);
    EXPECT_EQ(Offset(*zero, "_OffsetRG"), (Host::Vec4{0, 0, 0, 0}));
    EXPECT_EQ(Offset(*zero, "_OffsetBA"), (Host::Vec4{0, 0, 0, 0}));
}

TEST(BreathNode, AMissingTargetIsTriedAgainAtTheNextShow) {
    BreathStage f;
    // The image is called "other" while the breath node looks for "img", so no target is found.
    auto* breath = f.Show(Breath(), "other");
    ASSERT_NE(breath, nullptr);
    EXPECT_TRUE(breath->GetMaterials().empty());
    // An update without a target has to pass without touching any material.
    breath->UpdateNode(0.1f);
    // Showing looks for the target again; the image still has the other id, so the materials stay
    // empty.
    breath->SetVisible(true);
    EXPECT_TRUE(breath->GetMaterials().empty());
}

TEST(BreathNode, ABreathingImageMatchesItsGolden) {
    // The arguments are forwarded to the base fixture.
    BreathStageT<Host::RenderTestLoop> f(32, 16);
    if (!f.loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    // Four stripes; the heightmap's red on the right half only shifts that half's reading.
    f.textures.Add("pic", MakeTexture(4, 1, {{255, 64, 0, 255}, {0, 200, 100, 255}, {60, 60, 255, 255},
                                             {250, 250, 250, 255}}));
    f.textures.Add("hm", MakeTexture(4, 1, {{0, 0, 0, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}}));
    auto d = Breath();
    d->weightRX = 0.25f;
    auto* breath = f.Show(d, "img", 32, 16);
    ASSERT_NE(breath, nullptr);
    breath->UpdateNode(0.5f);
    // The offsets reach the screen only with a drawn frame, so the step stands between the update
    // and the read.
    f.loop.Step();
    auto image = f.loop.ReadScreen();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(MatchesGolden(*image, "stage_breath", 3));
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}
