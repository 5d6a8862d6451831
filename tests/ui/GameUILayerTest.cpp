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
#include "ui/UiLayer.h"

using namespace Quillora::Player;
using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

// The in-game layer alone on a headless frame, over a plain background camera.
struct LayerFrame {
    Host::RenderTestLoop loop;
    std::shared_ptr<Host::GameObject> backdrop = Host::GameObject::Create("Backdrop");
    GameUILayer layer;
    std::shared_ptr<GameUIBridge> bridge;
    explicit LayerFrame(int width = 480, int height = 270) : loop(width, height) {
        Host::Fonts::EnsureLoaded();
        I18N::Reset();
        I18N::SetI18N({{GameUILayer::OkKey, "OK"}});
        auto* camera = backdrop->AddComponent<Host::Camera>();
        camera->SetBackgroundColor({0.35f, 0.45f, 0.55f, 1});
        camera->SetCullingMask(0);
        GameUIView::Instance(); // the layer's view is the latest
        layer = GameUILayer::Create({1280, 720});
        bridge = GameUIBridge::Create();
    }
    ~LayerFrame() {
        Content::SetView(nullptr);
        Engine::SetPointerOverUI(nullptr);
        I18N::Reset();
    }
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    Host::Image Frame() {
        loop.Step();
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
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
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}
