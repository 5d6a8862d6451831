/*
 * Checks that a press spawns one effect object at its position while the click still reaches the
 * button. The fixture plays queued pointer input one loop step at a time, and the tests count the
 * effects and clicks that result.
 */
#include "host_ui/UiSupport.h"
#include "ui/menu/controller/GraphicRaycasterFX.h"

namespace Quillora::Testing {
namespace {

using Player::UI::GraphicRaycasterFX;

struct GraphicRaycasterFXTest : UiTest {
    GraphicRaycasterFX* fx = nullptr;
    std::vector<std::shared_ptr<Host::GameObject>> copies;
    int clicks = 0;

    void SetUp() override {
        UiTest::SetUp();
        // The fixture's own raycaster is switched off so that it does not handle the same presses
        // beside the one under test.
        raycaster->SetEnabled(false);
        fx = canvasRect->GetGameObject()->AddComponent<GraphicRaycasterFX>();
        // Keeping a shared pointer to each copy lets the tests count and inspect them.
        fx->effect = [this](Host::GameObject* parent) {
            copies.push_back(Host::GameObject::Create("Tap", parent));
            return copies.back();
        };
        AddButton("Button", nullptr, -20, -20, 40, 40, &clicks);
        canvas->ForceUpdate();
    }
    void Press(Host::Vec2 at, int heldFrames) {
        Host::Input::QueuePointer(true, at);
        loop->Step();
        for (int i = 0; i < heldFrames; ++i) {
            // The first move repeats the press point; eight held frames drag it by up to 7 pixels
            // on both axes.
            Host::Input::QueuePointerMove({at.x + static_cast<float>(i), at.y + static_cast<float>(i)});
            loop->Step();
        }
        Host::Input::QueuePointer(false, at);
        loop->Step();
    }
};

TEST_F(GraphicRaycasterFXTest, AHeldAndDraggedPressLeavesOneMark) {
    Press({30, 34}, 8);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(clicks, 1);
    const auto& copy = *copies[0];
    EXPECT_EQ(copy.GetParent(), canvasRect->GetGameObject());
    EXPECT_FLOAT_EQ(copy.GetLocalPosition().z, 1);
    EXPECT_NEAR(copy.GetLocalPosition().x, -2, 1.01f); // the press point, the canvas centred on the 64-pixel screen
    EXPECT_EQ(copy.GetLayer(), UiLayer);
    // A new press makes a new mark, even when released without a held frame.
    Press({10, 10}, 0);
    EXPECT_EQ(copies.size(), 2u);
}

TEST_F(GraphicRaycasterFXTest, WithoutEffectsClicksStillArrive) {
    fx->spawnEffects = false;
    Press({32, 32}, 2);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace Quillora::Testing
