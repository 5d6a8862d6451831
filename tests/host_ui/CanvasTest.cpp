#include <gtest/gtest.h>

#include "host/core/TestLoop.h"
#include "host/ui/LayoutGroup.h"
#include "support/Golden.h"
#include "support/TestTextures.h"
#include "UiSupport.h"

namespace Quillora::Testing {
namespace {

using namespace Host::UI;

Host::Color32 Px(const Host::Image& image, int x, int y) { return image.At(x, y); }

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, LaterSiblingsDrawOverEarlierOnesAndChildrenOverParents) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    auto* back = AddImage("back", nullptr, {0, 0, 1, 1}, -32, -32, 64, 64);
    AddImage("red", nullptr, {1, 0, 0, 1}, -20, -20, 30, 30);
    auto* green = AddImage("green", nullptr, {0, 1, 0, 1}, 0, 0, 20, 20);
    // A child of the blue background, yet drawn after it: visible over blue, under red.
    AddImage("child", back->GetGameObject(), {1, 1, 0, 1}, -30, 20, 8, 8);
    Host::Image frame = Frame();
    ASSERT_FALSE(frame.IsEmpty());
    EXPECT_EQ(Px(frame, 2, 2), (Host::Color32{0, 0, 255, 255}));      // background
    EXPECT_EQ(Px(frame, 20, 20), (Host::Color32{255, 0, 0, 255}));    // red alone
    EXPECT_EQ(Px(frame, 36, 36), (Host::Color32{0, 255, 0, 255}));    // green over red
    EXPECT_EQ(Px(frame, 4, 54), (Host::Color32{255, 255, 0, 255}));   // the child over its parent
    // Moving green first puts it under red.
    green->GetGameObject()->SetAsFirstSibling();
    frame = Frame();
    EXPECT_EQ(Px(frame, 36, 36), (Host::Color32{255, 0, 0, 255}));
}

TEST_F(CanvasTest, GraphicsOfOneLookBatchUnlessSomethingBetweenOverlaps) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    AddImage("a", nullptr, {1, 0, 0, 1}, -30, -30, 10, 10);
    AddImage("b", nullptr, {0, 1, 0, 0.5f}, -10, -30, 10, 10);
    auto* c = AddImage("c", nullptr, {0, 0, 1, 1}, 10, -30, 10, 10);
    Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 1);
    // A text in the middle, then an image over it: the image must follow the text.
    c->GetGameObject()->SetAsFirstSibling();
    auto* label = RectTransform::Create("label", canvasRect)->GetGameObject()->AddComponent<Text>();
    label->GetRectTransform()->Stretch();
    label->SetAlignment(Host::TextAnchor::MiddleCenter);
    label->SetFontSize(20);
    label->SetText("x");
    auto* d = AddImage("d", nullptr, {1, 1, 1, 1}, -3, -3, 6, 6);
    Host::Image frame = Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 3); // c a b | text | d
    EXPECT_EQ(frame.At(32, 32), (Host::Color32{255, 255, 255, 255})); // d covers the glyph
    // Moved off the text, it draws with the other images: two calls however the tree is ordered.
    d->GetRectTransform()->SetAnchoredPosition({20, 20});
    Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 2);
    // Images on either side of a text they do not touch batch too (a button and its label, twice).
    AddImage("e", nullptr, {1, 1, 1, 1}, -30, 20, 6, 6);
    auto* second = RectTransform::Create("second", canvasRect)->GetGameObject()->AddComponent<Text>();
    second->GetRectTransform()->Stretch();
    second->SetAlignment(Host::TextAnchor::LowerCenter);
    second->SetText("y");
    Frame();
    EXPECT_EQ(camera->Queue().DrawCalls(), 2);
}

TEST_F(CanvasTest, ScalerFactorsPerMode) {
    struct Case {
        const char* name;
        CanvasScaler::ScaleMode mode;
        float match;
        int width, height;
        float expect;
    } cases[] = {
        {"constant", CanvasScaler::ScaleMode::ConstantPixelSize, 0, 1920, 1080, 2},
        {"match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, 0, 1920, 1080, 2},
        {"match height", CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, 1920, 1080, 1.5f},
        {"halfway in log space", CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, 1920, 1080, std::sqrt(3.0f)},
        {"match clamped", CanvasScaler::ScaleMode::ScaleWithScreenSize, 7, 1920, 1080, 1.5f},
    };
    Host::TestLoop testLoop;
    auto* rt = RectTransform::Create("scaler");
    auto* scaler = rt->GetGameObject()->AddComponent<CanvasScaler>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scaler->uiScaleMode = c.mode;
        scaler->scaleFactor = 2;
        scaler->referenceResolution = {960, 720};
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFactorFor(c.width, c.height), c.expect, 1e-4);
    }
    scaler->referenceResolution = {0, 0};
    EXPECT_EQ(scaler->ScaleFactorFor(100, 100), 1); // a zero reference keeps the canvas unscaled
}

TEST_F(CanvasTest, CanvasScaledWithScreenSizeFillsTheCamera) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    auto* scaler = canvasRect->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {32, 32};
    // A 16 x 16 reference square in the upper right quarter covers 32 x 32 pixels.
    auto* rt = RectTransform::Create("quarter", canvasRect);
    rt->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {16, 16});
    rt->GetGameObject()->AddComponent<Image>()->SetColor({1, 0, 1, 1});
    Host::Image frame = Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_FLOAT_EQ(canvasRect->Width(), 32);
    EXPECT_EQ(Px(frame, 33, 33), (Host::Color32{255, 0, 255, 255}));
    EXPECT_EQ(Px(frame, 62, 62), (Host::Color32{255, 0, 255, 255}));
    EXPECT_EQ(Px(frame, 30, 33), (Host::Color32{0, 0, 0, 255}));
}

TEST_F(CanvasTest, PanelWithTextAndCanvasGroupGolden) {
    if (!HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    auto* panel = AddImage("panel", nullptr, {0.2f, 0.3f, 0.6f, 1}, -30, -14, 60, 28);
    auto* label = RectTransform::Create("label", panel->GetGameObject())->GetGameObject()->AddComponent<Text>();
    label->GetRectTransform()->Stretch(2, 2, 2, 2);
    label->SetFontSize(12);
    label->SetAlignment(Host::TextAnchor::MiddleCenter);
    label->SetText("Hi <color=#FFD040>there</color>");
    auto* faded = AddImage("faded", nullptr, {1, 1, 1, 1}, -30, 18, 60, 10);
    faded->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    EXPECT_TRUE(MatchesGolden(Frame(), "host_ui_panel_text", 24, 12));
}

TEST_F(CanvasTest, ImageGeometryKeepsSpriteAspectAndColourOnlyChangesKeepShaping) {
    Host::TestLoop testLoop;
    auto* rt = RectTransform::Create("image");
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100});
    auto* image = rt->GetGameObject()->AddComponent<Image>();
    auto texture = Host::Texture::Create(40, 20, Host::TextureFormat::RGBA32, false);
    image->SetSprite(Host::Sprite::Create(texture, {0, 0, 40, 20}, {0.5f, 0.5f}, 100));
    image->SetPreserveAspect(true);
    Host::DrawGeometry g;
    Host::TextureRef main;
    ASSERT_TRUE(image->Geometry(g, main));
    ASSERT_EQ(g.vertexCount, 4u);
    EXPECT_FLOAT_EQ(g.positions[0].y, 0);   // pivot at the bottom: the 2:1 sprite sits low
    EXPECT_FLOAT_EQ(g.positions[3].y, 50);
    EXPECT_FLOAT_EQ(g.positions[3].x, 100);
    EXPECT_EQ(main.texture, texture);
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 40);

    auto* textRect = RectTransform::Create("text");
    textRect->SetSizeDelta({200, 40});
    auto* text = textRect->GetGameObject()->AddComponent<Text>();
    text->SetText("Colour <color=#FF0000FF>only</color>");
    text->UpdateGeometry();
    auto shapes = Host::TextLayout::ShapeCount();
    text->SetColor({0, 1, 0, 1});
    text->SetText("Colour <color=#FF000000>only</color>");
    text->UpdateGeometry();
    EXPECT_EQ(Host::TextLayout::ShapeCount(), shapes);
    ASSERT_EQ(text->PartCount(), 1u);
    ASSERT_TRUE(text->PartGeometry(0, g, main));
    EXPECT_FLOAT_EQ(g.colors[0].g, 1);                // untagged: the new base colour
    EXPECT_FLOAT_EQ(g.colors[g.vertexCount - 1].a, 0); // the tagged tail is transparent
}

} // namespace
} // namespace Quillora::Testing
