/*
 * Renders a scripted chapter headlessly in a 96 by 48 test window and checks it both by numbers
 * read from live stage objects and by one strip of captured frames. Pictures are painted to a
 * temporary directory first, because the resource provider serves the stage from there. The
 * engine, the stage scene and the installed scene data must all exist before the chapter is
 * loaded. From then on the loop drives the timeline, and captures are taken at rising times. The
 * random source and the provider outlive the test body, so both are put back at the end.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/render/Graphics.h"
#include "host/render/Image.h"
#include "host/render/RenderTarget.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Engine.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/SceneTransitions.h"
#include "player/stage/StageScene.h"
#include "player/stage/TransformNode.h"
#include "resources/LocalDirResourceProvider.h"
#include "support/Golden.h"
#include "support/StoryBuilder.h"
#include "support/TempDir.h"
#include "stage/StagePictures.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::AnchorNode;
using Scene2DNodes::ImageNode;
using Scene2DNodes::TransformNode;
namespace Cmd = Quillora::Player::Commands::Scene2D;
namespace ST = Quillora::Player::Commands::SceneTransition;

// One chapter played by the engine through moves, a camera follow toward an anchor, a shake,
// object and layer colours, an object fade and a scene fade, seen at key frames.
TEST(WholeChapter, MovesCameraShakeColoursAndTransitionsPlayThroughTheEngine) {
    TempDir dir("stage-chapter");
    // The channel values stay within a byte: in the last row v is 60 + 7 * 20 = 200, and red peaks
    // at 100 + 56 = 156.
    ASSERT_TRUE(Paint(8, 8, [](int x, int y) {
                    auto v = static_cast<std::uint8_t>(60 + y * 20);
                    return Host::Color32{static_cast<std::uint8_t>(v / 2 + x * 8), v, 200, 255};
                }).WritePng((dir.Path() / "sky.png").string()));
    // The left and right halves differ in colour, so a mirrored figure would show up in the strip.
    ASSERT_TRUE(Paint(4, 8, [](int x, int) {
                    return x < 2 ? Host::Color32{240, 190, 70, 255} : Host::Color32{210, 70, 60, 255};
                }).WritePng((dir.Path() / "figure.png").string()));
    ASSERT_TRUE(Paint(2, 2, [](int, int) { return Host::Color32{90, 200, 110, 255}; })
                    .WritePng((dir.Path() / "post.png").string()));
    ResourceProvider::SetProvider(std::make_shared<LocalDirResourceProvider>(dir.Path().string()));

    Host::RenderTestLoop loop(96, 48);
    if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    ClearInternedIds();
    auto play = Host::GameObject::Create("play");
    play->AddComponent<Engine>();
    StageScene scene = StageScene::Create();
    Host::Random seeded(7);
    // The shake draws from a fixed seed, otherwise its offsets would differ between runs and the
    // golden strip could not match. The stage keeps only a pointer to this local, which is why it
    // is pointed back at the shared source before the test ends.
    scene.stage->_random = &seeded;

    auto figure = std::make_shared<TransformNode::Description>();
    figure->id = "figure";
    figure->AddChild(Image("body", "figure.png", "front", {0, 0, 12, 24}));
    // The anchor is a child of the figure, so its 6, 20 is an offset from the hero's position and
    // moves along with the walk.
    auto head = std::make_shared<AnchorNode::Description>();
    head->id = "head";
    head->layer = "front";
    head->x = 6;
    head->y = 20;
    figure->AddChild(head);
    Drama::Scene2DData data;
    data.width = 96;
    data.height = 48;
    auto back = std::make_shared<LayerDescription>();
    back->name = "back";
    back->influence = 0.5f;
    auto front = std::make_shared<LayerDescription>();
    front->name = "front";
    data.layers = std::vector{back, front};
    // The sky reaches 48 units past the left and right stage edges and 24 past the other two,
    // since -48 + 192 = 144 against a width of 96. That margin keeps it covering the view while
    // the camera moves and shakes.
    data.descriptions = NodeDescriptionList{Image("sky", "sky.png", "back", {-48, -24, 192, 96}), figure,
                                            Image("post", "post.png", "front", {70, 4, 8, 16})};
    Scene2D::Install(data);

    auto chapter =
        Story("chapter")
            .Block("A")
            .Add(Make<Cmd::AddObject>("add-sky", 0, [](auto& c) { c.objectID = "sky", c.descriptionID = "sky"; }))
            .Add(Make<Cmd::AddObject>("add-hero", 0, [](auto& c) { c.objectID = "hero", c.descriptionID = "figure"; }))
            .Add(Make<Cmd::AddObject>("add-post", 0, [](auto& c) { c.objectID = "post", c.descriptionID = "post"; }))
            .Add(Make<Cmd::MoveObjectXY>("start", 0, [](auto& c) { c.objectID = "hero", c.x = 10, c.y = 4; }))
            .Add(Make<Cmd::MoveObjectXY>("walk", 0.5f, [](auto& c) {
                // Runs from 0.5 s to 1.5 s and ends just as the camera follow starts, so the
                // follow sees a hero standing at 50, 4.
                c.objectID = "hero", c.x = 50, c.y = 4, c.time = 1, c.easing = Easing::InOutQuad;
            }))
            .Add(Make<Cmd::CameraFollow>("follow", 1.5f, [](auto& c) { c.targetID = "hero", c.anchor = "head", c.time = 1; }))
            .Add(Make<Cmd::ShakeCamera>("shake", 2.5f, [](auto& c) {
                // Lasts from 2.5 s to 3 s, so the capture at 2700 ms falls inside it and the one
                // at 3300 ms is still again.
                c.layers = {"front", "back"}, c.amountX = 3, c.amountY = 2, c.time = 0.5f;
            }))
            .Add(Make<Cmd::SetObjectColor>("redden", 3, [](auto& c) {
                c.objectID = "hero", c.r = 1, c.g = 0.4f, c.b = 0.4f, c.time = 0.5f;
            }))
            .Add(Make<Cmd::CameraColor>("dusk", 3, [](auto& c) {
                c.layers = {"back"}, c.r = 0.5f, c.g = 0.4f, c.b = 0.6f, c.saturation = 0.5f, c.time = 0.5f;
            }))
            .Add(Make<Cmd::ObjectTransition>("post-out", 3.5f, [](auto& c) {
                // Runs from 3.5 s to 4.5 s. It is over by the time the scene fade starts, which
                // leaves the capture at 4000 ms in its middle.
                c.objectID = "post", c.time = 1, c.outTransition = true;
            }))
            .Add(Make<ST::Fade>("scene-fade", 4.5f, [](auto& c) { c.time = 1; }))
            .Add(Make<Cmd::RemoveObject>("hero-leaves", 4.5f, [](auto& c) { c.objectID = "hero"; }))
            .Add(Make<Cmd::MoveCameraXY>("camera-back", 4.5f, [](auto& c) { c.x = 0, c.y = 0; }))
            .Marker("end", 6)
            .Build();
    bool ready = false;
    // Block A is loaded only from the callback of SetChapter, and ready turns true only from the
    // callback of Load, so the loop has to run until both have answered.
    Engine::SetChapter(chapter, [&] { Engine::Load("A", [&] { ready = true; }); });
    ASSERT_TRUE(loop.RunUntil([&] { return ready; }, 10));

    std::vector<Host::Image> frames;
    // Steps the loop until the timeline has reached the given time, then keeps the screen. Command
    // times are in seconds, these in milliseconds. Calls must come in rising order: for a time
    // already passed the condition holds at once and the current frame is captured. Failures are
    // recorded without ending the test.
    auto at = [&](int ms) {
        EXPECT_TRUE(loop.RunUntil([&] { return Engine::CurrentTimeline()->time >= ms; }, 400)) << ms;
        auto frame = loop.ReadScreen();
        EXPECT_TRUE(frame.has_value());
        if (frame) frames.push_back(*frame);
    };
    // Both references are used until the end, even after the hero's removal at 4.5 s, so a removed
    // object has to stay alive in the stage and merely become invisible.
    SceneObject& hero = *scene.stage->GetObject("hero");
    SceneObject& post = *scene.stage->GetObject("post");
    at(1000); // halfway along the walk (eased)
    // Only a range is checked, because the loop stops at the first frame at or after 1000 ms and
    // the exact position depends on that frame.
    EXPECT_GT(hero.root->GetX(), 10);
    EXPECT_LT(hero.root->GetX(), 50);
    at(2000); // the camera sticks to the head
    const Cmd::MoveCameraXY* camera = scene.stage->CameraTarget();
    // The target puts the anchor at the stage centre: hero position plus anchor offset minus half
    // the stage size. That gives 50 + 6 - 48 = 8 across and 4 + 20 - 24 = 0 along the other axis.
    EXPECT_NEAR(camera->x, 50 + 6 - 48, 1e-3f);
    EXPECT_NEAR(camera->y, 4 + 20 - 24, 1e-3f);
    at(2700); // shaking
    at(3300); // colours on their way
    EXPECT_GT(hero.color.g, 0.4f);
    EXPECT_LT(hero.color.g, 1);
    at(4000); // the post fades out behind its imposter
    // While it fades, the object itself counts as invisible and the imposter is what gets drawn.
    // Once the transition is done the imposter is dropped and the object remains hidden.
    EXPECT_NE(post.imposter, nullptr);
    EXPECT_FALSE(post.IsVisible());
    at(5000); // through black to the emptied stage
    // The fade runs from 4.5 s to 5.5 s, so one target is pending here and none is left at 5800
    // ms.
    EXPECT_EQ(scene.transitions->PendingTargets().size(), 1u);
    at(5800);
    EXPECT_EQ(post.imposter, nullptr);
    EXPECT_FALSE(post.IsVisible());
    EXPECT_FALSE(hero.IsVisible());
    EXPECT_TRUE(scene.transitions->PendingTargets().empty());
    EXPECT_TRUE(MatchesGolden(Strip(frames), "stage_whole_chapter", 4));

    // Every capture went back to the pool, which empties once they have idled.
    for (int i = 0; i <= Host::RenderTarget::PoolFrames + 1; ++i) loop.Step();
    // The loop above makes PoolFrames + 2 steps, as it counts from zero up to and including
    // PoolFrames + 1.
    EXPECT_EQ(Host::RenderTarget::PooledCount(), 0);
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
    scene.stage->_random = &Host::Random::Shared();
    ResourceProvider::SetProvider(nullptr);
}
