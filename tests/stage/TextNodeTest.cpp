/*
 * Checks text nodes from description to pixels: reading back, building, variables, colour and
 * alignment. Most tests show a group on a stage driven by a rendering loop, find the text node by
 * id and inspect its mesh settings or bounds. The alignment test also compares a drawn frame with
 * a stored picture and is skipped where no graphics device is available.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/core/GameObject.h"
#include "host/render/Graphics.h"
#include "host/text/Font.h"
#include "host/text/TextRenderer.h"
#include "host/window/RenderTestLoop.h"
#include "player/stage/ImageNode.h"
#include "player/stage/TextNode.h"
#include "stage/StageFixture.h"
#include "support/Golden.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TextNode;
using Scene2DNodes::TransformNode;
using Align = TextNode::TextAlignment;

namespace {

// Always places the text on layer bg, the one layer that Show installs; a test that wants another
// layer changes it afterwards.
std::shared_ptr<TextNode::Description> Text(std::string id, std::string text, Align alignment = Align::Center,
                                            int fontSize = 16) {
    auto d = std::make_shared<TextNode::Description>();
    d->id = std::move(id);
    d->text = std::move(text);
    d->layer = "bg";
    d->alignment = alignment;
    d->fontSize = fontSize;
    return d;
}

// Wraps the children in a group whose position moves them, so a text can be placed without a
// position of its own.
std::shared_ptr<TransformNode::Description> At(std::string id, float x, float y, NodeDescriptionList children) {
    auto g = Group(std::move(id), std::move(children));
    g->x = x;
    g->y = y;
    return g;
}

// Null both when no node has the id and when the node found is not a text, so callers can use it
// to check that a text was not created.
TextNode::Instance* TextIn(SceneObject& object, std::string_view id) {
    return dynamic_cast<TextNode::Instance*>(object.root->FindNode(id));
}

// The size goes to the loop through the base constructor and is kept for Show, so canvas and
// window match and one canvas unit is one pixel.
struct TextStage : StageFixtureT<Host::RenderTestLoop> {
    explicit TextStage(int width = 160, int height = 80) : StageFixtureT(width, height), size{width, height} {
        Host::Fonts::EnsureLoaded();
    }
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    void Show(NodeDescriptionList descriptions, const std::string& show) {
        Install({Layer("bg")}, std::move(descriptions), size.first, size.second);
        Play({AddObject("o", show)});
    }
    // Steps the loop before reading, so the picture shows the current state. A failed read gives
    // an empty image rather than an error.
    Host::Image Frame() {
        loop.Step();
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
    std::pair<int, int> size;
};

} // namespace

TEST(TextNode, DescriptionReadsBackFromSceneData) {
    // Right, 20 and the half alpha differ from the defaults, so a field lost on the way would show
    // up.
    auto text = Text("t", "Hello", Align::Right, 20);
    text->variable = "name";
    text->a = 0.5f;
    auto read = ReadBack<TextNode::Description>(text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text, "Hello");
    EXPECT_EQ(read->alignment, Align::Right);
    EXPECT_EQ(read->fontSize, 20);
    EXPECT_EQ(read->variable, "name");
    EXPECT_FLOAT_EQ(read->a, 0.5f);
}

TEST(TextNode, BuildsBlackCentredTextOfDoubleSizeAndUndoesTheLayerScale) {
    TextStage f;
    // Made by hand instead of with Text, so that alignment, size and colour are the description's
    // own defaults.
    auto plain = std::make_shared<TextNode::Description>();
    plain->id = "plain";
    plain->text = "Hi";
    plain->layer = "bg";
    auto zero = Text("zero", "none", Align::Center, 0);
    auto elsewhere = Text("elsewhere", "none");
    elsewhere->layer = "nowhere";
    f.Show({Group("g", {plain, zero, elsewhere})}, "g");
    SceneObject& o = f.Object("o");
    auto* text = TextIn(o, "plain");
    ASSERT_NE(text, nullptr);
    const Host::TextMesh& mesh = text->GetTextRenderer()->Mesh();
    EXPECT_EQ(mesh.Settings().style.size, 32);
    EXPECT_EQ(mesh.Settings().style.color, (Host::Color{0, 0, 0, 1}));
    EXPECT_EQ(mesh.Settings().alignment, Host::TextAnchor::MiddleCenter);
    EXPECT_FALSE(mesh.Settings().wrap);
    EXPECT_EQ(mesh.Text(), "Hi");
    // The layer root maps 80 canvas pixels onto a world height of 10.
    const float s = 10.0f / 80.0f;
    // Here s is 10 / 80 = 0.125, so the expected scale is 1. On a canvas 160 high, s would be
    // 0.0625 and the scale 2: the text keeps its world size whatever the layer scale is.
    EXPECT_FLOAT_EQ(text->GetTextObject()->GetLocalScale().x, 0.125f / s);
    EXPECT_FLOAT_EQ(text->GetTextObject()->GetLocalScale().y, 0.125f / s);
    EXPECT_EQ(TextIn(o, "zero"), nullptr);      // font size 0
    EXPECT_EQ(TextIn(o, "elsewhere"), nullptr); // no such layer

    text->SetZ(3);
    EXPECT_FLOAT_EQ(text->GetTextObject()->GetLocalPosition().z, 3);
    text->Destroy();
    EXPECT_EQ(text->GetTextRenderer(), nullptr);
    text->Destroy(); // again: nothing
    // The renderer is gone by now; the check is that the call returns without using it.
    text->SetVariables({{"x", "y"}});
}

TEST(TextNode, AMissingOrDegenerateLayerScaleGivesNoNode) {
    TextStage f;
    f.Show({Group("g", {})}, "g");
    SceneObject& o = f.Object("o");
    Host::GameObject* layerTransform = o.root->GetOrAdd("bg");
    ASSERT_NE(layerTransform, nullptr);
    // Two levels above the layer's transform in this object sits the layer root, whose scale the
    // text node has to undo.
    Host::GameObject* layerRoot = layerTransform->GetParent()->GetParent();
    for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // Only x is spoiled while y and z stay 1, so one unusable axis must be enough to refuse
        // the node. None of the three values has a usable inverse: 1 / 0 is infinite, NaN stays
        // NaN and 1 / infinity is 0.
        layerRoot->SetLocalScale({bad, 1, 1});
        EXPECT_EQ(f.scene.textNodes->Create(f.assets, Text("t", "x"), *o.root), nullptr);
    }
    // A container without ancestors has no layer transform to hang the text under.
    Scene2DNodes::TransformNodeInstance alone("alone", nullptr);
    EXPECT_EQ(f.scene.textNodes->Create(f.assets, Text("t", "x"), alone), nullptr);
}

TEST(TextNode, VariablesReplaceTheFixedTextAndColourTakesTheGivenAlpha) {
    TextStage f;
    auto named = Text("named", "fixed");
    named->variable = "who";
    auto red = Text("red", "fixed");
    red->r = 1;
    red->a = 0.25f;
    f.Show({Group("g", {named, red})}, "g");
    SceneObject& o = f.Object("o");
    auto* text = TextIn(o, "named");
    ASSERT_NE(text, nullptr);
    text->SetVariables({{"who", "Mara"}});
    EXPECT_EQ(text->GetTextRenderer()->Mesh().Text(), "Mara");
    // The new set does not contain who, and the earlier Mara is not remembered: each call stands
    // for the whole set of variables.
    text->SetVariables({{"other", "x"}});
    EXPECT_EQ(text->GetTextRenderer()->Mesh().Text(), ""); // not the fixed text
    auto* fixed = TextIn(o, "red");
    fixed->SetVariables({{"who", "Mara"}}); // no variable: keeps its text
    EXPECT_EQ(fixed->GetTextRenderer()->Mesh().Text(), "fixed");

    // Taken first so the call for the other layer can be shown to change nothing.
    const Host::Color before = fixed->GetTextRenderer()->Mesh().Settings().style.color;
    fixed->SetColor("fg", {0, 1, 0, 1}, 1); // another layer
    EXPECT_EQ(fixed->GetTextRenderer()->Mesh().Settings().style.color, before);
    // The given alpha 0.5 replaces the description's 0.25; multiplying them would give 0.125. The
    // colour channels are still multiplied, and white leaves red as it is.
    fixed->SetColor("bg", {1, 1, 1, 0.5f}, 1);
    EXPECT_EQ(fixed->GetTextRenderer()->Mesh().Settings().style.color, (Host::Color{1, 0, 0, 0.5f}));
    fixed->SetColor("bg", {1, 1, 1, 1}, 0); // fully desaturated red: its luma
    const Host::Color grey = fixed->GetTextRenderer()->Mesh().Settings().style.color;
    // Luma weighs red by 0.299, green by 0.587 and blue by 0.114, so pure red gives 0.299 in each
    // channel.
    EXPECT_NEAR(grey.r, 0.299f, 1e-5f);
    EXPECT_NEAR(grey.g, 0.299f, 1e-5f);
}

TEST(TextNode, EachAlignmentAnchorsTheTextAtTheOriginAndMatchesItsGolden) {
    TextStage f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    auto marker = std::make_shared<ImageNode::Description>();
    marker->id = "marker";
    marker->layer = "bg";
    // From 79 and 2 wide, the bar is centred on 79 + 1 = 80, the same x as the groups that hold
    // the texts.
    marker->x = 79;
    marker->w = 2;
    marker->h = 80;
    marker->r = 0.5f;
    auto white = [](std::shared_ptr<TextNode::Description> d) {
        d->r = d->g = d->b = 1;
        return d;
    };
    // All four texts share x 80 and differ only in height, so their edges can be compared with one
    // origin. The fourth takes its alignment from a cast number and is covered by the picture
    // alone, with no bounds check below.
    f.Show({Group("g", {marker, At("l", 80, 66, {white(Text("left", "Left", Align::Left, 60))}),
                        At("c", 80, 46, {white(Text("center", "Center", Align::Center, 60))}),
                        At("r", 80, 26, {white(Text("right", "Right", Align::Right, 60))}),
                        At("u", 80, 14, {white(Text("upper", "Odd", static_cast<Align>(7), 60))})})},
           "g");
    SceneObject& o = f.Object("o");
    // Runs a frame before any bounds are read; its picture is dropped.
    f.Frame();
    // In world units: the marker's x is the origin every text is anchored at.
    Bounds marks;
    ASSERT_TRUE(o.root->FindNode("marker")->GetBounds(marks));
    const float origin = marks.Center().x;
    Bounds left, center, right;
    ASSERT_TRUE(TextIn(o, "left")->GetBounds(left));
    ASSERT_TRUE(TextIn(o, "center")->GetBounds(center));
    ASSERT_TRUE(TextIn(o, "right")->GetBounds(right));
    // The window is uneven because glyph edges seldom fall exactly on the anchor. With 80 pixels
    // to 10 world units, 0.1 is 0.8 pixels of overhang and 0.3 is 2.4 pixels of gap; the
    // right-aligned text mirrors this.
    EXPECT_GE(left.min.x, origin - 0.1f);
    EXPECT_LT(left.min.x, origin + 0.3f);
    EXPECT_NEAR(center.Center().x, origin, 0.2f);
    EXPECT_LE(right.max.x, origin + 0.1f);
    EXPECT_GT(right.max.x, origin - 0.3f);
    EXPECT_TRUE(TextIn(o, "center")->HitTest({center.Center().x, center.Center().y}));
    // One world unit, or 8 pixels, beyond the right edge at the same height, so only x can cause
    // the miss.
    EXPECT_FALSE(TextIn(o, "center")->HitTest({center.max.x + 1, center.Center().y}));
    TextIn(o, "left")->SetVisible(false);
    EXPECT_FALSE(TextIn(o, "left")->GetBounds(left));
    // Must be shown again before the next frame, or the picture would lack the left text.
    TextIn(o, "left")->SetVisible(true);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "stage_text_alignments", 24, 12));
    // Asked last, so that errors from both frames are included.
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}
