/*
 * Plays a short block of object commands through the engine and compares the screen with one
 * golden picture per key frame. Setup writes the images, opens the test window, creates the engine
 * and the stage scene, and installs the scene data before the chapter is loaded. Captures are
 * timed to fall between commands, so the exact frame on which the loop stops does not change the
 * picture. Object state that cannot be seen on screen is checked after the last capture.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/render/Graphics.h"
#include "host/render/Image.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Engine.h"
#include "player/stage/ImageNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageScene.h"
#include "player/stage/TransformNode.h"
#include "resources/LocalDirResourceProvider.h"
#include "support/Golden.h"
#include "support/StoryBuilder.h"
#include "support/TempDir.h"
#include "stage/StagePictures.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
namespace Cmd = Quillora::Player::Commands::Scene2D;

// Two layers and three objects played by the engine through the object commands: a sky, a tinted
// multiply band that is removed later, and a figure in front, at three moments of the block.
TEST(WholeStage, ThreeObjectsOnTwoLayersPlayThroughTheObjectCommands) {
    TempDir dir("stage-whole");
    // The largest v is 40 + 7 * 24 = 208 and its green is 104 + 60 = 164, so neither cast to a
    // byte loses anything.
    ASSERT_TRUE(Paint(8, 8, [](int, int y) {
                    auto v = static_cast<std::uint8_t>(40 + y * 24);
                    return Host::Color32{v, static_cast<std::uint8_t>(v / 2 + 60), 200, 255};
                }).WritePng((dir.Path() / "sky.png").string()));
    ASSERT_TRUE(Paint(8, 16, [](int x, int y) {
                    // An ellipse around the image centre, twice as tall as it is wide. At x = 0
                    // the first term alone is 12.25 and fails the test, while x = 1 gives 6.25, so
                    // a transparent border of one pixel surrounds the shape.
                    bool inside = (x - 3.5f) * (x - 3.5f) + (y - 7.5f) * (y - 7.5f) / 4 < 12;
                    return inside ? Host::Color32{240, 180, 60, 255} : Host::Color32{0, 0, 0, 0};
                }).WritePng((dir.Path() / "figure.png").string()));
    ResourceProvider::SetProvider(std::make_shared<LocalDirResourceProvider>(dir.Path().string()));

    Host::RenderTestLoop loop(96, 48);
    if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    ClearInternedIds();
    auto play = Host::GameObject::Create("play");
    play->AddComponent<Engine>();
    StageScene scene = StageScene::Create();

    auto figure = std::make_shared<TransformNode::Description>();
    figure->id = "figure";
    // The object gets its place from its description here, as no move command follows. Child
    // positions are added to it, so the shadow starts at 38, 2.
    figure->x = 40;
    figure->y = 4;
    figure->AddChild(Image("body", "figure.png", "front", {0, 0, 16, 32}));
    // One object may spread over layers: the body is drawn in front and this child in the back, 20
    // wide under a body of 16, so it sticks out by 2 on either side.
    figure->AddChild(Image("shadow", "", "back", {-2, -2, 20, 4}, ImageNode::BlendMode::Normal, {0, 0, 0, 0.5f}));
    Drama::Scene2DData data;
    data.width = 96;
    data.height = 48;
    auto back = std::make_shared<LayerDescription>();
    back->name = "back";
    auto front = std::make_shared<LayerDescription>();
    front->name = "front";
    data.layers = std::vector{back, front};
    // The band spans 10 to 22 and thus crosses the figure, which spans 4 to 36, but it lies on the
    // back layer and must not tint the body. Multiplying by 1, 0.4, 0.4 keeps the red of the sky
    // and cuts green and blue to 40 percent.
    data.descriptions = NodeDescriptionList{
        Image("sky", "sky.png", "back", {0, 0, 96, 48}),
        Image("band", "", "back", {0, 10, 96, 12}, ImageNode::BlendMode::Multiply, {1, 0.4f, 0.4f, 1}), figure};
    Scene2D::Install(data);

    auto chapter = Story("stage")
                       .Block("A")
                       .Add(Make<Cmd::AddObject>("add-sky", 0, [](auto& c) { c.objectID = "sky", c.descriptionID = "sky"; }))
                       .Add(Make<Cmd::AddObject>("add-band", 0.5f, [](auto& c) { c.objectID = "band", c.descriptionID = "band"; }))
                       .Add(Make<Cmd::AddObject>("add-hero", 1, [](auto& c) { c.objectID = "hero", c.descriptionID = "figure"; }))
                       .Add(Make<Cmd::SetObjectVars>("vars", 1.5f, [](auto& c) {
                           // Sets a variable on an object added half a second earlier. It is read
                           // back from the stage object after the last key frame.
                           c.objectID = "hero";
                           c.variables["mood"] = "calm";
                       }))
                       .Add(Make<Cmd::RemoveObject>("remove-band", 2, [](auto& c) { c.objectID = "band"; }))
                       .Marker("end", 3)
                       .Build();
    bool ready = false;
    Engine::SetChapter(chapter, [&] { Engine::Load("A", [&] { ready = true; }); });
    ASSERT_TRUE(loop.RunUntil([&] { return ready; }, 10));

    // A time in milliseconds and the name of the golden picture expected once the timeline has
    // reached it.
    struct KeyFrame {
        int ms;
        const char* golden;
    };
    // Each time lies 250 ms after a command: the sky alone before the band arrives at 500 ms,
    // everything after the hero's entry at 1000 ms, and the rest after the band goes at 2000 ms.
    // The order must be rising, because the timeline is only ever run forward here.
    for (KeyFrame k : {KeyFrame{250, "stage_whole_sky"}, KeyFrame{1250, "stage_whole_all"},
                       KeyFrame{2250, "stage_whole_removed"}}) {
        SCOPED_TRACE(k.golden);
        ASSERT_TRUE(loop.RunUntil([&] { return Engine::CurrentTimeline()->time >= k.ms; }, 200));
        auto frame = loop.ReadScreen();
        ASSERT_TRUE(frame.has_value());
        EXPECT_TRUE(MatchesGolden(*frame, k.golden, 3));
    }
    SceneObject* hero = scene.stage->GetObject("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->variables.at("mood"), "calm");
    // A removed object can still be looked up by its id; removal shows only in its visibility.
    EXPECT_FALSE(scene.stage->GetObject("band")->IsVisible());
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
    ResourceProvider::SetProvider(nullptr);
}
