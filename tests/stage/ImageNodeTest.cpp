/*
 * Builds stages from image node descriptions and checks what comes out: transforms, materials,
 * keywords, hit tests and finished pixels. Most tests go through ImageStage, where Show installs
 * the descriptions on one layer and plays one object named "o", ImageIn then looks a built node up
 * by id, and Frame steps the loop and reads the screen. Textures are registered before Show so
 * that paths can be resolved while nodes are built. Tests that depend on drawing or read-back skip
 * when there is no device; the others look only at object state. The blend table and preload tests
 * need no stage at all.
 */
#include <gtest/gtest.h>

#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/render/RenderTarget.h"
#include "host/window/RenderTestLoop.h"
#include "player/stage/ImageNode.h"
#include "stage/StageFixture.h"
#include "support/Golden.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
using Mode = ImageNode::BlendMode;

namespace {

// The layer is fixed to "bg", the one layer Show installs, so SetColor calls must use that name to
// reach these images. An empty path asks for a plain rectangle and loads no texture.
std::shared_ptr<ImageNode::Description> Image(std::string id, std::string path, Host::Rect rect,
                                              Mode mode = Mode::Normal, Host::Color tint = {1, 1, 1, 1}) {
    auto d = std::make_shared<ImageNode::Description>();
    d->id = std::move(id);
    d->path = std::move(path);
    d->layer = "bg";
    d->x = rect.x;
    d->y = rect.y;
    d->w = rect.width;
    d->h = rect.height;
    d->blendMode = mode;
    d->r = tint.r, d->g = tint.g, d->b = tint.b, d->a = tint.a;
    return d;
}

// Null when the id is not in the tree and also when the node found is not an image, because
// dynamic_cast passes null through. Tests rely on this to prove that a node was not built.
ImageNode::Instance* ImageIn(SceneObject& object, std::string_view id) {
    return dynamic_cast<ImageNode::Instance*>(object.root->FindNode(id));
}

// The stage on a headless frame whose pixels are canvas pixels.
struct ImageStage : StageFixtureT<Host::RenderTestLoop> {
    TextureAssets textures;
    ImageStage(int width = 64, int height = 32) : StageFixtureT(width, height) { canvas = {width, height}; }
    // A missing window stands for a missing device. Tests that read pixels back check this before
    // anything else.
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    // The show argument is the id of the description to play, so several images have to be wrapped
    // in a group to appear together.
    void Show(NodeDescriptionList descriptions, const std::string& show) {
        Install({Layer("bg")}, std::move(descriptions), canvas.first, canvas.second);
        Play({AddObject("o", show)}, textures);
    }
    // A failed read gives an empty image rather than an error, so tests that step a frame just for
    // its side effects also run without a device.
    Host::Image Frame() {
        loop.Step();
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
    std::pair<int, int> canvas;
};

} // namespace

TEST(ImageNode, SizesPositionsAndSecondPassesFollowTheDescription) {
    ImageStage f;
    f.textures.Add("wide", MakeTexture(512, 256, std::vector<Host::Color32>(512 * 256, {255, 255, 255, 255})));
    // Modes run from 0 to 13, so 14 is the first value past the end.
    f.Show({Group("g", {Image("wide", "wide", {10, 5, 256, 256}), Image("dot", "", {0, 0, 0, 0}),
                        Image("over", "", {0, 0, 8, 8}, Mode::Overlay), Image("lost", "nowhere", {0, 0, 8, 8}),
                        Image("odd", "", {0, 0, 8, 8}, static_cast<Mode>(14))})},
           "g");
    SceneObject& o = f.Object("o");
    auto* wide = ImageIn(o, "wide");
    ASSERT_NE(wide, nullptr);
    // Scale is the described size over the texture size: 256 / 512 = 0.5 across and 256 / 256 = 1
    // down.
    EXPECT_EQ(wide->GetImageObject()->GetLocalScale(), (Host::Vec3{0.5f, 1, 1}));
    EXPECT_EQ(wide->GetImageObject()->GetLocalPosition().x, 10);
    EXPECT_EQ(wide->GetImageObject()->GetLocalPosition().y, 5);
    EXPECT_EQ(wide->GetLayers(), (std::vector<std::string>{"bg"}));
    EXPECT_EQ(wide->GetMaterials().size(), 1u);

    auto* dot = ImageIn(o, "dot"); // built, covers nothing
    ASSERT_NE(dot, nullptr);
    // With zero width and height even the node's own origin is a miss.
    EXPECT_FALSE(dot->HitTest({0, 0}));

    auto* over = ImageIn(o, "over");
    ASSERT_NE(over, nullptr);
    // The second pass is a child object of the image, while GetMaterials lists both passes in
    // order: index 0 for the image itself, index 1 for the child.
    ASSERT_EQ(over->GetImageObject()->GetChildren().size(), 1u);
    Host::GameObject* pass = over->GetImageObject()->GetChildren()[0].get();
    EXPECT_EQ(pass->GetName(), "over_add_blend");
    EXPECT_FLOAT_EQ(pass->GetLocalPosition().z, -0.001f);
    ASSERT_EQ(over->GetMaterials().size(), 2u);
    EXPECT_TRUE(over->GetMaterials()[0]->IsKeywordEnabled("BLEND_OVERLAY"));
    EXPECT_TRUE(over->GetMaterials()[1]->IsKeywordEnabled("BLEND_OVERLAY2"));
    EXPECT_EQ(over->GetMaterials()[1]->GetInt("_DstBlend"), 0);

    EXPECT_EQ(ImageIn(o, "lost"), nullptr); // no such texture: no node

    auto* odd = ImageIn(o, "odd"); // out of range: shader defaults, one pass
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->GetMaterials()[0]->Keywords().empty());
    EXPECT_FALSE(odd->GetMaterials()[0]->Properties().Has(Host::Material::SrcBlendId()));
    EXPECT_TRUE(odd->GetImageObject()->GetChildren().empty());
}

TEST(ImageNode, EveryModeSetsItsKeywordsAndBlendFactors) {
    // Screen uses the multiply keyword; the factors tell the two apart.
    const ImageNode::BlendSetup* screen = ImageNode::GetBlendSetup(Mode::Screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->first.keyword, "BLEND_MULTIPLY");
    EXPECT_EQ(screen->first.dstBlend, 6);
    const ImageNode::BlendSetup* linearLight = ImageNode::GetBlendSetup(Mode::LinearLight);
    EXPECT_TRUE(linearLight->hasSecond);
    EXPECT_EQ(linearLight->second.blendOp, 2);
    int seconds = 0;
    // Each hasSecond adds 0 or 1, so the sum counts the two-pass modes. The loop dereferences
    // every result, so all 14 modes must have a setup.
    for (int m = 0; m < 14; ++m) seconds += ImageNode::GetBlendSetup(static_cast<Mode>(m))->hasSecond;
    EXPECT_EQ(seconds, 5);
    EXPECT_EQ(ImageNode::GetBlendSetup(static_cast<Mode>(-1)), nullptr);
}

TEST(ImageNode, SetColorTintsItsOwnLayerAndSwitchesSaturationOnForGood) {
    ImageStage f;
    f.Show({Image("over", "", {0, 0, 8, 8}, Mode::Overlay, {1, 0, 0, 0.5f})}, "over");
    auto* image = ImageIn(f.Object("o"), "over");
    ASSERT_NE(image, nullptr);
    // The 0.5 would turn the keyword on if the layer name were not compared first.
    image->SetColor("other", {0, 0, 0, 1}, 0.5f); // another layer: nothing
    EXPECT_FALSE(image->GetMaterials()[0]->IsKeywordEnabled("SATURATION"));

    // 1.0005 is close enough to 1 to count as full saturation, so the keyword stays off.
    image->SetColor("bg", {0.5f, 1, 1, 0.2f}, 1.0005f);
    EXPECT_FALSE(image->GetMaterials()[0]->IsKeywordEnabled("SATURATION"));
    image->SetColor("bg", {0.5f, 1, 1, 0.2f}, 0.5f);
    // Both passes must take the colour, or the second would still blend with the old one.
    for (const auto& m : image->GetMaterials()) {
        EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));
        // Desaturated tint (0.6495, 0.1495, 0.1495) times the layer colour; alpha stays.
        EXPECT_NEAR(m->GetColor().r, 0.5f * 0.6495f, 1e-5f);
        // The grey of pure red is 0.299. Halfway from green's 0 to that grey is 0.1495, and the
        // layer's green of 1 leaves it unchanged.
        EXPECT_NEAR(m->GetColor().g, 0.1495f, 1e-5f);
        // Neither the layer's alpha of 0.2 nor the tint's 0.5 ends up in the material colour.
        EXPECT_FLOAT_EQ(m->GetColor().a, 1);
        EXPECT_FLOAT_EQ(m->GetFloat("_Saturation"), 0.5f);
    }
    image->SetColor("bg", {1, 1, 1, 1}, 1);
    // Going back to 1 does not clear the keyword, so the property has to be written as well;
    // otherwise the image would stay at 0.5.
    EXPECT_TRUE(image->GetMaterials()[1]->IsKeywordEnabled("SATURATION"));
    EXPECT_FLOAT_EQ(image->GetMaterials()[1]->GetFloat("_Saturation"), 1);
    // The renderer keeps the description's tint.
    EXPECT_EQ(image->GetImageObject()->GetComponent<Host::SpriteRenderer>()->GetColor(), (Host::Color{1, 0, 0, 0.5f}));
}

TEST(ImageNode, ReplacingTheShaderKeepsKeywordsAndBlendAndFreesTheOldMaterials) {
    ImageStage f;
    f.Show({Image("over", "", {0, 0, 8, 8}, Mode::VividLight)}, "over");
    auto* image = ImageIn(f.Object("o"), "over");
    ASSERT_NE(image, nullptr);
    // Turns on a keyword that does not come from the blend mode, so the swap has to carry over
    // more than the blend setup.
    image->SetColor("bg", {1, 1, 1, 1}, 0.3f);
    // A copy of the list, so the old materials can still be compared and queried after the node
    // has replaced its own.
    auto old = image->GetMaterials();
    std::vector<std::vector<std::string>> keywords;
    std::vector<std::pair<int, int>> factors;
    for (const auto& m : old) {
        keywords.push_back(m->Keywords());
        factors.emplace_back(m->GetInt("_SrcBlend"), m->GetInt("_DstBlend"));
    }
    auto shader = Host::Shader::Find(Host::BuiltinShaders::Image);
    image->ReplaceShader(shader);
    f.Frame(); // materials are freed at the end of the frame
    auto fresh = image->GetMaterials();
    ASSERT_EQ(fresh.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(fresh[i], old[i]);
        EXPECT_TRUE(old[i]->IsDestroyed());
        EXPECT_EQ(fresh[i]->Keywords(), keywords[i]);
        EXPECT_EQ(std::make_pair(fresh[i]->GetInt("_SrcBlend"), fresh[i]->GetInt("_DstBlend")), factors[i]);
    }
    EXPECT_TRUE(fresh[1]->IsKeywordEnabled("BLEND_VIVID_LIGHT2"));
    EXPECT_TRUE(fresh[1]->IsKeywordEnabled("SATURATION"));
    // Pins the actual factors, since the comparison in the loop would also pass if old and new
    // were equally unset.
    EXPECT_EQ(factors[1], std::make_pair(1, 6));
    // Destroying the node frees the materials it made.
    f.Object("o").Destroy();
    // Destruction is deferred, so the frame has to finish before the materials report it.
    f.Frame();
    EXPECT_TRUE(fresh[0]->IsDestroyed());
    EXPECT_TRUE(fresh[1]->IsDestroyed());
}

TEST(ImageNode, HitTestSkipsTransparentTexelsAndTheWhiteRectangleIsHitAnywhere) {
    ImageStage f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    // 2 x 1 texture: opaque left texel, fully transparent right texel; one kept on the CPU and one
    // that only the GPU holds.
    auto pixels = std::vector<Host::Color32>{{255, 0, 0, 255}, {0, 0, 255, 0}};
    auto kept = MakeTexture(2, 1, pixels);
    auto gpuOnly = MakeTexture(2, 1, pixels);
    // The second argument gives up the CPU copy, which goes away at upload. Hit tests on this
    // texture then have to read it back from the GPU.
    gpuOnly->Apply(false, true);
    f.textures.Add("kept", kept);
    f.textures.Add("gpu", gpuOnly);
    f.Show({Group("g", {Image("kept", "kept", {0, 0, 20, 10}), Image("gpu", "gpu", {30, 0, 20, 10}),
                        Image("plain", "", {0, 20, 30, 10}, Mode::Normal, {1, 0, 0, 0})})},
           "g");
    f.Frame(); // uploads, and drops the GPU-only texture's CPU copy
    ASSERT_FALSE(gpuOnly->IsReadable());
    SceneObject& o = f.Object("o");
    // World points: canvas pixels through the layer root.
    Host::GameObject* layer = f.Stage().Layers()[0]->GetRoot();
    // HitTest takes world points, so canvas coordinates are mapped through the layer's transform
    // first.
    auto world = [&](float x, float y) {
        Host::Vec3 p = layer->TransformPoint({x, y, 0});
        return Host::Vec2{p.x, p.y};
    };
    struct Case {
        const char* image;
        Host::Vec2 canvas;
        bool hit;
    };
    // Each 20-wide image shows two texels of 10 units: for "kept", x = 5 is the opaque one, 15 the
    // transparent one and 25 lies outside. "gpu" repeats the first two from x = 30. "plain" covers
    // x 0 to 30 and y 20 to 30, and is hit although its tint has alpha 0.
    const Case cases[] = {
        {"kept", {5, 5}, true},   {"kept", {15, 5}, false}, {"kept", {25, 5}, false},
        {"gpu", {35, 5}, true},   {"gpu", {45, 5}, false},  {"plain", {1, 21}, true},
        {"plain", {29, 29}, true}, {"plain", {31, 25}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << " at " << c.canvas.x << ", " << c.canvas.y);
        EXPECT_EQ(ImageIn(o, c.image)->HitTest(world(c.canvas.x, c.canvas.y)), c.hit);
    }
    // The read-back target went back to the pool and leaves it after a few frames.
    for (int i = 0; i <= Host::RenderTarget::PoolFrames + 1; ++i) f.Frame();
    // The loop steps PoolFrames + 2 frames, enough for a returned target to expire; a target never
    // returned would not be covered by this count.
    EXPECT_EQ(Host::RenderTarget::PooledCount(), 0);
}

TEST(ImageNode, FourteenBlendModesOverAGreyRampMatchTheirGolden) {
    ImageStage f(224, 16);
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    // Background: four grey rows; each mode's cell: four coloured columns, half of them partly
    // transparent.
    f.textures.Add("ramp", MakeTexture(1, 4, {{32, 32, 32, 255}, {96, 96, 96, 255}, {160, 160, 160, 255},
                                               {224, 224, 224, 255}}));
    f.textures.Add("paint", MakeTexture(4, 1, {{255, 64, 0, 255}, {0, 200, 100, 255}, {60, 60, 255, 160},
                                                {250, 250, 250, 96}}));
    // The ramp comes first in the group so that the cells after it blend over it.
    NodeDescriptionList cells{Image("ramp", "ramp", {0, 0, 224, 16})};
    // Mode m fills x from 16m to 16m + 16; the last, 13, ends at 224, the full width of the stage.
    for (int m = 0; m < 14; ++m)
        cells.push_back(Image("mode" + std::to_string(m), "paint", {16.0f * m, 0, 16, 16}, static_cast<Mode>(m)));
    f.Show({Group("strip", cells)}, "strip");
    EXPECT_TRUE(MatchesGolden(f.Frame(), "stage_blend_modes", 3));
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}

TEST(ImageNode, PreloadKeepsThreeTexturesAndRequestsItsOwn) {
    ImageNode factory;
    AssetCache cache;
    auto image = Image("a", "pics/a.png", {0, 0, 1, 1});
    factory.Preload(cache, *image);
    factory.Preload(cache, *Image("b", "", {0, 0, 1, 1}));
    ASSERT_NE(cache.Limit(typeid(TextureLoader)), nullptr);
    EXPECT_EQ(cache.Limit(typeid(TextureLoader))->capacity, 3);
    // One key after two preloads: the image with the empty path requested nothing.
    EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"pics/a.png"}));
}

TEST(Scene2D, RenderToDrawsTheStageIntoATargetOfAnotherSize) {
    ImageStage f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.Show({Image("left", "", {0, 0, 32, 32}, Mode::Normal, {1, 0, 0, 1})}, "left");
    f.Frame();
    auto target = Host::RenderTarget::Create(128, 64);
    ASSERT_NE(target, nullptr);
    f.Stage().RenderTo(target.get());
    EXPECT_EQ(f.scene.sceneRenderCamera->GetTargetTexture(), nullptr); // back to the screen
    auto image = Host::Graphics::ReadPixels(target);
    ASSERT_TRUE(image.has_value());
    // The target is twice the 64 x 32 canvas, so pixel (20, 30) is canvas (10, 15), inside the red
    // square. Pixel x = 100 is canvas 50, past its right edge at 32.
    EXPECT_EQ(image->At(20, 30), (Host::Color32{255, 0, 0, 255}));
    Host::Color32 background = image->At(100, 30);
    // 0.08 * 255 = 20.4, stored as 20.
    EXPECT_EQ(background.r, 20); // the stage camera's background, 0.08
    EXPECT_EQ(f.Stage().GetCameraDepth(), 0);
    f.Stage().RenderTo(nullptr); // nothing
}
