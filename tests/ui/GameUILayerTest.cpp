/*
 * Draws the real in-game layer on a headless frame and checks it by golden images, layout sizes,
 * taps and pixels read back from a target. LayerFrame prepares the fonts and text table, a plain
 * background, the layer and then the bridge through which the tests send their lines and popups.
 * Each test asks HasDevice first and skips itself when there is no window to draw in. The content
 * view, the pointer query and the text table are global, so the destructor resets them for the
 * next test.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/text/Font.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "support/Golden.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIBridge.h"
#include "ui/GameUILayer.h"
#include "ui/GameUIView.h"
#include "ui/I18N.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/RectTransform.h"
#include "ui/GameModalUI.h"
#include "ui/UiWidgets.h"

using namespace Quillora::Player;
using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// The in-game layer alone on a headless frame, over a plain background camera.
struct LayerFrame {
    // Declared first, so the backdrop, layer and bridge are created after the loop and destroyed
    // before it.
    Host::RenderTestLoop loop;
    std::shared_ptr<Host::GameObject> backdrop = Host::GameObject::Create("Backdrop");
    GameUILayer layer;
    std::shared_ptr<GameUIBridge> bridge;
    explicit LayerFrame(int width = 480, int height = 270) : loop(width, height) {
        Host::Fonts::EnsureLoaded();
        I18N::Reset();
        // Just the OK button gets a text. The other captions show their keys, and the test of
        // shrinking captions relies on those long labels.
        I18N::SetI18N({{GameUILayer::OkKey, "OK"}});
        auto* camera = backdrop->AddComponent<Host::Camera>();
        camera->SetBackgroundColor({0.35f, 0.45f, 0.55f, 1});
        // An empty mask selects no layers, so this camera contributes its background colour and no
        // objects.
        camera->SetCullingMask(0);
        GameUIView::Instance(); // the layer's view is the latest
        // The reference size has the same 16:9 shape as the default 480 x 270 frame, so the canvas
        // changes its width only in tests that ask for another shape.
        layer = GameUILayer::Create({1280, 720});
        bridge = GameUIBridge::Create();
    }
    ~LayerFrame() {
        Content::SetView(nullptr);
        Engine::SetPointerOverUI(nullptr);
        I18N::Reset();
    }
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    // Steps one frame and reads it back. A read that returns nothing becomes a default image, so
    // an empty optional is never dereferenced.
    Host::Image Frame() {
        loop.Step();
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
    // Completes the text straight after setting it, so the picture does not depend on how far the
    // typing would have come by the time the frame is read.
    void Line(const std::string& speaker, const std::string& text) {
        bridge->SetBoxVisible(true);
        bridge->SetText(speaker, text);
        bridge->CompleteText();
        bridge->SetReadyIndicator(true);
    }
};

} // namespace

TEST(GameUILayer, TheBoxShowsTheSpeakerAndStyledText) {
    LayerFrame f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.Line("Mara", "You are the keeper's <b>grandchild</b>, aren't you? <color=#FFC040>This came for you.</color>");
    f.Frame();
    EXPECT_TRUE(MatchesGolden(f.Frame(), "ui_box_speaker_styled", 24, 40));
    // A picture can match while the graphics calls behind it raise errors, so these are checked
    // separately.
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}

TEST(GameUILayer, AJapaneseLineWrapsAndFitsItsFont) {
    LayerFrame f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.bridge->SetJapaneseText(true);
    f.Line("マラ", "<b>あなたが灯台守のお孫さんね？</b>これはあなた宛てに届いたの。切手も差出人の住所もないのよ。");
    // The width is measured from the real font when the text is set, so just its sign is checked.
    // At 0 the reference line would not have been measured and the font size would not have been
    // fitted.
    EXPECT_GT(f.layer.textBox->jpReferenceWidth, 0);
    f.Frame();
    EXPECT_TRUE(MatchesGolden(f.Frame(), "ui_box_japanese", 24, 40));
}

TEST(GameUILayer, TheCanvasKeepsItsHeightOnAnotherScreenShape) {
    LayerFrame f(360, 270); // 4:3: the box is narrower, the text wraps sooner
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.Line("Mara", "Only your name, in handwriting I have not seen for twenty years.");
    f.Frame();
    // The height stays at the reference 720 and the width follows the screen: 720 x 360 / 270 =
    // 960.
    EXPECT_NEAR(f.layer.canvas->GetRectTransform()->Width(), 960, 0.01f);
    EXPECT_NEAR(f.layer.canvas->GetRectTransform()->Height(), 720, 0.01f);
    EXPECT_TRUE(MatchesGolden(f.Frame(), "ui_box_four_thirds", 24, 40));
}

TEST(GameUILayer, AMessageShowsOverTheBoxAndItsOkButtonClosesIt) {
    LayerFrame f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.Line("", "That night the wind knocks at the shutters, steady as a knuckle.");
    int oks = 0;
    f.bridge->ShowModal("A sound in the night", "Somewhere out on the headland, a bell rings once.", [&] { ++oks; });
    f.Frame();
    EXPECT_TRUE(MatchesGolden(f.Frame(), "ui_message_over_box", 24, 40));
    // A tap on the button closes the message; one on the dimmed background does nothing.
    Host::Rect dim = f.layer.ScreenRect(*f.layer.textPanel->GetGameObject());
    // A point just inside the panel's corner, away from the button. The step after it matters: a
    // click still waiting to be delivered would otherwise be missed, and a count of 0 would prove
    // nothing.
    f.loop.Tap({dim.x + 4, dim.y + 4});
    f.loop.Step();
    EXPECT_EQ(oks, 0);
    f.loop.Tap(f.layer.ScreenCenter(*f.layer.okButton->GetGameObject()));
    f.loop.Step();
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(f.layer.modals->HasModals());
}

// Without a text table the panels show their keys, the longest captions there are: each shrinks
// to fit its button.
TEST(GameUILayer, PanelCaptionsShrinkToFitTheirButtons) {
    LayerFrame f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    // All four actions are set, because a null season action would hide that button.
    f.bridge->ShowGameEnd([] {}, [] {}, [] {}, [] {});
    f.Frame();
    const auto& end = *f.layer.panels.gameEnd;
    // At least one caption has to be drawn below size 24. Otherwise the width checks could pass on
    // captions that fit anyway, without any shrinking.
    bool shrunk = false;
    for (Host::Component* button : {end._restartChapter, end._restartEpisode, end._selectSeason, end._dramaList}) {
        Host::GameObject* label = button->GetGameObject()->FindChild("Text");
        ASSERT_TRUE(label);
        auto* text = label->GetComponent<Host::UI::Text>();
        // The room is the label's own rectangle, which must be narrower than the button's so that
        // a margin remains. The half unit allowed below absorbs rounding in the text layout.
        const float room = Host::UI::RectTransform::Of(label)->GetRect().width;
        EXPECT_LE(text->Layout().Width(), room + 0.5f) << text->GetText();
        EXPECT_LT(room, Host::UI::RectTransform::Of(button->GetGameObject())->GetRect().width) << "a margin";
        shrunk = shrunk || text->FontSizeUsed() < 24;
    }
    EXPECT_TRUE(shrunk) << "BUTTON_RESTART_EPISODE is wider than its button at the full size";
}

TEST(GameUILayer, DrawnIntoATargetTheTypingTextIsCompleteAndTheLayoutComesBack) {
    LayerFrame f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    // The Line helper is not used here: it completes the text, and RenderTo would then have
    // nothing left to complete.
    f.bridge->SetBoxVisible(true);
    f.bridge->SetText("Mara", "The third bell?");
    f.Frame();
    ASSERT_FALSE(f.bridge->IsTextComplete());
    UiCanvas& canvas = *f.layer.view->_canvas;
    // A copy taken before drawing. The square target needs a layout different from the screen's,
    // so equal values afterwards show that the old layout was put back.
    const UiCanvas::Layout before = canvas.GetLayout();
    auto target = Host::RenderTarget::Create(240, 240);
    ASSERT_NE(target, nullptr);
    f.bridge->RenderTo(target.get());
    EXPECT_TRUE(f.bridge->IsTextComplete());
    EXPECT_EQ(f.layer.camera->GetTargetTexture(), nullptr);
    const UiCanvas::Layout after = canvas.GetLayout();
    EXPECT_EQ(after.offsetMin, before.offsetMin);
    EXPECT_EQ(after.scale, before.scale);
    auto image = Host::Graphics::ReadPixels(target);
    ASSERT_TRUE(image.has_value());
    // A square target at the reference height: the box spans it, dark against the cleared target.
    const Host::Color32 panel = image->At(120, 20);
    EXPECT_LT(panel.r, 40);
    EXPECT_GT(panel.a, 200);
}
