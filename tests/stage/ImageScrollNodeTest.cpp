/*
 * Plays one scrolling image on a small headless stage and checks what reaches its materials and,
 * with a graphics device, the screen. A test builds a description, lets the stage fixture install
 * and play it, moves time on through the stage's update, and then reads the shader vectors or a
 * frame. The vector tests use an empty image path and need no picture, while the golden test adds
 * a striped texture before the image is shown. The last test leaves the stage out and sends a
 * description through the serializer and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/render/Shader.h"
#include "host/window/RenderTestLoop.h"
#include "player/stage/ImageScrollNode.h"
#include "player/stage/StageRecords.h"
#include "player/story/StoryDataLoader.h"
#include "resources/BinarySerializer.h"
#include "stage/StageFixture.h"
#include "support/Golden.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageScrollNode;

namespace {

// The defaults describe an image that stands still, has straight edges and is tiled once, so a
// test names just the values it changes. The cases below fill the fields by position, so their
// order matters.
struct Scroll {
    float speedx = 0, speedy = 0, perspx = 0, perspy = 0, scalex = 1, scaley = 1;
};

// The layer is fixed to "bg" because that is the one layer the stage below installs. Fields not
// set here, such as the blend mode, keep the defaults of the description.
std::shared_ptr<ImageScrollNode::Description> Scrolling(std::string id, std::string path, Host::Rect rect, Scroll s,
                                                        Host::Color tint = {1, 1, 1, 1}) {
    auto d = std::make_shared<ImageScrollNode::Description>();
    d->id = std::move(id);
    d->path = std::move(path);
    d->layer = "bg";
    d->x = rect.x, d->y = rect.y, d->w = rect.width, d->h = rect.height;
    d->r = tint.r, d->g = tint.g, d->b = tint.b, d->a = tint.a;
    d->speedx = s.speedx, d->speedy = s.speedy, d->perspx = s.perspx, d->perspy = s.perspy;
    d->scalex = s.scalex, d->scaley = s.scaley;
    return d;
}

// The stage on a headless frame whose pixels are canvas pixels.
struct ScrollStage : StageFixtureT<Host::RenderTestLoop> {
    // Handed to the stage as its asset source when the object is played, so a texture has to be
    // added before Show is called.
    TextureAssets textures;
    int width, height;
    // The same width and height go to the loop's frame and to the installed canvas, which makes
    // one canvas unit one pixel.
    ScrollStage(int w = 64, int h = 16) : StageFixtureT(w, h), width(w), height(h) {}
    // Without a window there is nothing to draw on. Tests that compare pixels ask this first and
    // skip, while the material tests run either way.
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    // Gives null when the object's root has no direct child with the description's id, or when
    // that child is of another type, so callers assert the result before using it. The object is
    // called "o" in every test.
    ImageScrollNode::Instance* Show(NodeDescriptionPtr description) {
        Install({Layer("bg")}, {description}, width, height);
        Play({AddObject("o", description->id)}, textures);
        return dynamic_cast<ImageScrollNode::Instance*>(Object("o").root->FindChild(description->id));
    }
    // Steps the loop once before reading, so the picture includes the latest stage update. A
    // failed read gives an empty image, which then goes to the golden comparison like any other.
    Host::Image Frame() {
        loop.Step();
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
};

// Compares with a small tolerance because offsets are built up from float time steps, such as
// sixty steps of 1/60 s.
void ExpectVec(Host::Vec4 actual, Host::Vec4 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

} // namespace

// The offset is speed times total time, reduced to the range from 0 up to 1. At speed -0.25 one
// second gives -0.25, which wraps to 0.75. At -1.5 it gives -1.5, which wraps to 0.5, so a
// negative speed still yields a positive offset.
TEST(ImageScrollNode, TheOffsetFollowsTheTotalTimeAndWraps) {
    struct Case {
        const char* name;
        float speedx, speedy;
        std::vector<float> steps;
        Host::Vec4 offset;
    };
    const std::vector<Case> cases = {
        {"a quarter width after 1 s", 0.25f, 0, {1}, {0.25f, 0, 0, 0}},
        {"whole widths after 4 s", 0.25f, 0, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"a negative speed wraps below 0", -0.25f, 0, {1}, {0.75f, 0, 0, 0}},
        {"both axes, many small steps", 0.5f, -1.5f, std::vector<float>(60, 1.0f / 60), {0.5f, 0.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollStage f;
        auto* scroll = f.Show(Scrolling("s", "", {0, 0, 16, 16}, {c.speedx, c.speedy}));
        ASSERT_NE(scroll, nullptr);
        // Each step is a separate update, so the node has to add up time itself. Four steps of 1 s
        // at 0.25 make a whole width and bring the offset back to 0.
        for (float dt : c.steps) f.Stage().UpdateModule(dt);
        for (const auto& m : scroll->GetImage().GetMaterials()) {
            EXPECT_EQ(m->GetShader()->Name(), Host::BuiltinShaders::ImageScroll);
            ExpectVec(m->GetVector(Host::Shader::PropertyToID("_Offset")), c.offset);
        }
    }
}

// The perspective vector holds the widths of the bottom, left, top and right edges in that order.
// A positive perspx narrows the right edge and a negative one the left, so 0.5 gives w = 1 - 0.5 =
// 0.5 and -0.5 gives y = 0.5. A positive perspy narrows the top in z, a negative one the bottom in
// x. Scales closer to zero than 0.001 are moved out to 0.001 with their sign, and plain 0 counts
// as positive.
TEST(ImageScrollNode, PerspectiveAndScaleReachEveryMaterial) {
    struct Case {
        const char* name;
        Scroll scroll;
        Host::Vec4 perspective, scale;
    };
    const std::vector<Case> cases = {
        {"no perspective", {0, 0, 0, 0, 2, 3}, {1, 1, 1, 1}, {2, 3, 0, 0}},
        {"narrow right edge", {0, 0, 0.5f, 0, 1, 1}, {1, 1, 1, 0.5f}, {1, 1, 0, 0}},
        {"narrow left edge", {0, 0, -0.5f, 0, 1, 1}, {1, 0.5f, 1, 1}, {1, 1, 0, 0}},
        {"narrow top and bottom", {0, 0, 0, 0.25f, 1, 1}, {1, 1, 0.75f, 1}, {1, 1, 0, 0}},
        {"narrow bottom", {0, 0, 0, -0.25f, 1, 1}, {0.75f, 1, 1, 1}, {1, 1, 0, 0}},
        {"tiny scales keep away from zero with their sign",
         {0, 0, 0, 0, 0, -0.0001f},
         {1, 1, 1, 1},
         {0.001f, -0.001f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollStage f;
        // A second pass shows that every material gets the vectors.
        auto d = Scrolling("s", "", {0, 0, 16, 16}, c.scroll);
        // Overlay blending draws with two materials, so a node that set the vectors on just the
        // first one would fail here.
        d->blendMode = Scene2DNodes::ImageNode::BlendMode::Overlay;
        auto* scroll = f.Show(d);
        ASSERT_NE(scroll, nullptr);
        const auto& materials = scroll->GetImage().GetMaterials();
        ASSERT_EQ(materials.size(), 2u);
        EXPECT_TRUE(materials[1]->IsKeywordEnabled("BLEND_OVERLAY2")); // carried over to the scroll shader
        for (const auto& m : materials) {
            ExpectVec(m->GetVector(Host::Shader::PropertyToID("_Perspective")), c.perspective);
            ExpectVec(m->GetVector(Host::Shader::PropertyToID("_Scale")), c.scale);
        }
    }
}

// The inner image is reached through GetImage and is not a child in the node tree. Searches,
// pruning and layer colours therefore meet the scroll node alone, and colours stop there.
TEST(ImageScrollNode, TheParentHoldsTheScrollNodeAndColoursLeaveItAlone) {
    ScrollStage f;
    auto* scroll = f.Show(Scrolling("s", "", {0, 0, 16, 16}, {0.5f, 0}, {0.2f, 0.4f, 0.6f, 1}));
    ASSERT_NE(scroll, nullptr);
    auto& root = f.Object("o").root;
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0].get(), scroll);
    EXPECT_EQ(root->FindNode("s"), scroll);
    auto* renderer = scroll->GetImage().GetImageObject()->GetComponent<Host::SpriteRenderer>();
    // Kept as the renderer holds it, so the later comparison does not depend on how the tint was
    // applied.
    const Host::Color before = renderer->GetColor();
    // The colour and the last argument both differ from neutral values, so an effect on either the
    // renderer's colour or the SATURATION keyword would show.
    root->SetColor("bg", {1, 0, 0, 0.5f}, 0.2f);
    EXPECT_EQ(renderer->GetColor(), before);
    for (const auto& m : scroll->GetImage().GetMaterials()) EXPECT_FALSE(m->IsKeywordEnabled("SATURATION"));
    // Hiding does pass through to the inner image, unlike the colour above.
    scroll->SetVisible(false);
    EXPECT_FALSE(scroll->GetImage().GetImageObject()->ActiveSelf());
    // Pruning keeps or drops the scroll node as a whole.
    root->PruneTo({});
    EXPECT_TRUE(root->Children().empty());
}

TEST(ImageScrollNode, AScrollingStripeMatchesItsGoldenAtTwoTimes) {
    ScrollStage f(64, 16);
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.textures.Add(
        "stripes",
        MakeTexture(4, 1, {{255, 64, 0, 255}, {0, 200, 100, 255}, {60, 60, 255, 255}, {250, 250, 250, 255}}));
    // Tiled twice across, narrowed at the top, scrolling a quarter texture width per second.
    auto* scroll = f.Show(Scrolling("s", "stripes", {0, 0, 64, 16}, {0.25f, 0, 0, 0.5f, 2, 1}));
    ASSERT_NE(scroll, nullptr);
    // An update of zero seconds brings the node up to date without moving the stripes, so the
    // first picture shows offset 0.
    f.Stage().UpdateModule(0.0f);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "stage_scroll_start", 3));
    // One second at 0.25 moves the picture by a quarter of the texture, which is exactly one of
    // its four stripes.
    f.Stage().UpdateModule(1.0f);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "stage_scroll_1s", 3));
    // Read after both frames, so a graphics error in either one fails the test even if the
    // pictures match.
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}

// Each value checked differs from the default in Scroll, so a field lost on the way would not pass
// by chance.
TEST(ImageScrollNode, ItsRecordReadsBackWithTheImageFields) {
    RegisterStageRecords();
    Drama::Scene2DData data;
    data.descriptions = NodeDescriptionList{Scrolling("s", "sky", {1, 2, 3, 4}, {0.5f, -1, 0.25f, 0, 2, 3})};
    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes.has_value());
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    ASSERT_TRUE(back && back->descriptions);
    // The list holds base pointers, so the cast also proves that the concrete type came back and
    // not just a plain node description.
    auto* read = dynamic_cast<ImageScrollNode::Description*>((*back->descriptions)[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->path, "sky");
    EXPECT_FLOAT_EQ(read->h, 4);
    EXPECT_FLOAT_EQ(read->speedx, 0.5f);
    EXPECT_FLOAT_EQ(read->speedy, -1);
    EXPECT_FLOAT_EQ(read->perspx, 0.25f);
    EXPECT_FLOAT_EQ(read->scaley, 3);
}
