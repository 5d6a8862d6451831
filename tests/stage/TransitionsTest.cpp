/*
 * Plays object and scene transitions on a small stage, compares the drawn frames with goldens and
 * checks that captured render targets go back to their pool. TransitionStage gives one command
 * list to the stage and to its transitions, starts both on a fresh timeline and then moves it
 * forward in joined steps. A frame is drawn and read back only after the timeline has been moved
 * to the wanted time. Tests that draw need a window and skip without one, while the size cap test
 * is plain arithmetic and runs anywhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Image.h"
#include "host/render/RenderTarget.h"
#include "host/render/Shader.h"
#include "host/window/RenderTestLoop.h"
#include "player/engine/Timeline.h"
#include "player/stage/ImageNode.h"
#include "player/stage/ObjectImposter.h"
#include "player/stage/SceneTransitionOverlay.h"
#include "player/stage/SceneTransitions.h"
#include "player/stage/TempRenderTexture.h"
#include "stage/StageFixture.h"
#include "support/Golden.h"
#include "stage/StagePictures.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::ImageNode;
namespace Cmd = Quillora::Player::Commands::Scene2D;
namespace ST = Quillora::Player::Commands::SceneTransition;

namespace {

// Commands give their times in seconds and the timeline advances in milliseconds. Timeline's own
// conversion is used so that no second rounding rule exists here.
std::int32_t Ms(float seconds) { return Timeline::ToMilliseconds(seconds); }


// A 64 x 32 stage on a headless frame: a striped sky on the back layer, and a figure whose
// body is on the front layer and whose shadow (half transparent) is on the back one.
struct TransitionStage : StageFixtureT<Host::RenderTestLoop> {
    TextureAssets textures;

    TransitionStage() : StageFixtureT(64, 32) {
        std::vector<Host::Color32> sky;
        // Rows 0 to 3 get one blue and rows 4 to 7 a lighter one. Stretched over the 64 x 32
        // stage, that makes two bands, each 16 units high.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sky.push_back(y < 4 ? Host::Color32{40, 70, 160, 255} : Host::Color32{90, 140, 220, 255});
        textures.Add("sky", MakeTexture(8, 8, sky));
        std::vector<Host::Color32> body;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) body.push_back(x < 2 ? Host::Color32{240, 180, 60, 255} : Host::Color32{200, 60, 60, 255});
        textures.Add("body", MakeTexture(4, 4, body));
        textures.Add("shadow", MakeTexture(1, 1, {{0, 0, 0, 128}}));
        // The red channel climbs in equal steps of 85, so the four texels stand at 0, 1/3, 2/3 and
        // 1 of the full value.
        textures.Add("mask", MakeTexture(4, 1, {{0, 0, 0, 255}, {85, 0, 0, 255}, {170, 0, 0, 255}, {255, 0, 0, 255}}));
        auto figure = Group("figure", {Image("body", "body", "front", {0, 0, 16, 20}),
                                       Image("shadow", "shadow", "back", {-4, -2, 24, 4})});
        Install({Layer("back"), Layer("front")}, {Image("skyImage", "sky", "back", {0, 0, 64, 32}), figure}, 64, 32);
    }
    bool HasDevice() const { return loop.GetWindow() != nullptr; }
    SceneTransitions& Transitions() { return *scene.transitions; }

    // Schedules the commands on the stage and the transitions, starts the timeline and plays
    // its first moment.
    void PlayAll(const CommandList& commands) {
        // A new timeline drops events of an earlier call. Both receivers see each command before
        // either is told that the timeline starts, so the start handlers run with the events
        // already in place.
        timeline = std::make_unique<Timeline>();
        for (const auto& c : commands) {
            Stage().Apply(*timeline, c, textures);
            Transitions().Apply(*timeline, c, textures);
        }
        Stage().OnTimelineStart(*timeline, commands, textures);
        Transitions().OnTimelineStart(*timeline, commands, textures);
        // Stepping from -1 puts moment 0 itself inside the step. Setting now to 0 afterwards lets
        // AdvanceTo go on from exactly there.
        timeline->Advance(-1, 0);
        now = 0;
    }
    // Each step begins where the last one ended, so no event between two calls is skipped or
    // played twice. A test that calls timeline->Advance itself leaves now as it was.
    void AdvanceTo(std::int32_t ms) {
        timeline->Advance(now, ms);
        now = ms;
    }
    Host::Image Frame() {
        loop.Step();
        auto image = loop.ReadScreen();
        return image ? *image : Host::Image{};
    }
    std::int32_t now = 0;
};

std::shared_ptr<Cmd::MoveObjectXY> Place(std::string object, float x, float y) {
    auto c = std::make_shared<Cmd::MoveObjectXY>();
    c->objectID = std::move(object);
    c->x = x, c->y = y;
    return c;
}

// The object is always "hero" and the span 1 s to 2 s, which is what ThreeMoments samples; a
// change to either has to be made in both places.
std::shared_ptr<Cmd::ObjectTransition> Transition(Cmd::ObjectTransition::Type type, bool out = false) {
    auto c = std::make_shared<Cmd::ObjectTransition>();
    c->objectID = "hero";
    c->type = type;
    c->outTransition = out;
    c->startTime = 1;
    c->time = 1;
    return c;
}

// The frames at progress 0, 0.5 and just before 1 of a transition from 1 s to 2 s.
std::vector<Host::Image> ThreeMoments(TransitionStage& f) {
    std::vector<Host::Image> frames;
    // These are 1000, 1500 and 1999 ms. The last stays one millisecond short because at 2000 the
    // transition is over and its effect would no longer be in the picture.
    for (std::int32_t at : {Ms(1), Ms(1) + Ms(0.5f), Ms(1) + Ms(1) - 1}) {
        f.AdvanceTo(at);
        frames.push_back(f.Frame());
    }
    return frames;
}

TEST(ObjectTransition, MaterialEffectsMatchTheirGoldensAtThreeMoments) {
    using Type = Cmd::ObjectTransition::Type;
    for (auto [type, golden] : {std::pair{Type::Fade, "stage_object_fade"}, std::pair{Type::WipeLeft, "stage_object_wipe"},
                                std::pair{Type::Blur, "stage_object_blur"}}) {
        SCOPED_TRACE(golden);
        TransitionStage f;
        if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
        f.PlayAll({AddObject("sky", "skyImage"), AddObject("hero", "figure"), Place("hero", 24, 6), Transition(type)});
        EXPECT_TRUE(MatchesGolden(Strip(ThreeMoments(f)), golden, 4));
    }
}

TEST(ObjectTransition, AnImposterOverTwoLayersHasTwoQuadsCopiesAndTargetsAllReleased) {
    TransitionStage f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    f.PlayAll({AddObject("hero", "figure"), Place("hero", 24, 6), Transition(Cmd::ObjectTransition::Type::Fade, true)});
    f.Frame();
    f.AdvanceTo(Ms(1.5f));
    // Taken while the imposter still holds its two targets, so the count at the end of the test
    // must be exactly two higher: less means a leak, more a double release.
    const int pooledDuring = Host::RenderTarget::PooledCount();
    SceneObject& hero = f.Object("hero");
    ASSERT_NE(hero.imposter, nullptr);
    EXPECT_FALSE(hero.IsVisible());
    EXPECT_EQ(hero.imposter->Materials().size(), 2u);
    EXPECT_EQ(hero.imposter->RenderTargets().size(), 2u);
    EXPECT_EQ(hero.imposter->Meshes().size(), 2u);
    auto* node = hero.imposter->Node();
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->GetLayerTransform("front"), nullptr);
    EXPECT_NE(node->GetLayerTransform("back"), nullptr);
    // Each capture is the object's size on screen (canvas pixels are screen pixels here).
    const auto& body = hero.imposter->RenderTargets();
    // The body spans x 0 to 16 and y 0 to 20, the shadow x -4 to 20 and y -2 to 2. Together they
    // cover -4 to 20 by -2 to 20, which is 24 x 22.
    EXPECT_EQ(body[0]->Width(), 24);
    EXPECT_EQ(body[0]->Height(), 22);
    float k = hero.imposter->Materials()[0]->GetFloat(ObjectImposter::ProgressProperty);
    EXPECT_NEAR(k, 0.5f, 0.01f); // an out transition runs backward
    // The object's layers went back from the capture layer.
    EXPECT_EQ(hero.root->GetLayerTransform("front")->GetLayer(), StageScene::RenderLayer);
    f.AdvanceTo(Ms(2.5f));
    // Half a second past the end the imposter is gone, yet the hero stays hidden because it was
    // moved out, not in.
    EXPECT_EQ(hero.imposter, nullptr);
    EXPECT_FALSE(hero.IsVisible());
    EXPECT_EQ(Host::RenderTarget::PooledCount(), pooledDuring + 2);
}

TEST(SceneTransitions, EachTransitionMatchesItsGoldenFromTheFrozenStageToTheLiveOne) {
    auto fade = std::make_shared<ST::Fade>();
    fade->r = 0.8f, fade->g = 0.2f, fade->b = 0.2f;
    auto mask = std::make_shared<ST::Mask>();
    mask->maskTexture = "mask";
    mask->soft = 0.2f;
    struct Case {
        std::shared_ptr<ST::TransitionCommand> command;
        const char* golden;
    };
    for (const Case& c : std::vector<Case>{{fade, "stage_scene_fade"},
                                           {mask, "stage_scene_mask"},
                                           {std::make_shared<ST::Blend>(), "stage_scene_blend"},
                                           {std::make_shared<ST::PageCurl>(), "stage_scene_pagecurl"},
                                           {std::make_shared<ST::WaterDrop>(), "stage_scene_waterdrop"},
                                           {std::make_shared<ST::Zoom>(), "stage_scene_zoom"}}) {
        SCOPED_TRACE(c.golden);
        TransitionStage f;
        if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
        c.command->startTime = 1;
        c.command->time = 1;
        // Behind the transition the figure leaves and the sky darkens at once.
        auto dark = std::make_shared<Cmd::SetObjectColor>();
        dark->objectID = "sky";
        dark->r = 0.3f, dark->g = 0.3f, dark->b = 0.4f;
        dark->startTime = 1;
        // The removal and the darkening share the transition's start time of 1 s. The old picture
        // must therefore come from the capture, while the stage behind it has already changed.
        f.PlayAll({AddObject("sky", "skyImage"), AddObject("hero", "figure"), Place("hero", 24, 6), c.command,
                   RemoveObject("hero", 1), dark});
        f.Frame();
        EXPECT_TRUE(MatchesGolden(Strip(ThreeMoments(f)), c.golden, 4));
        f.AdvanceTo(Ms(2.5f));
        EXPECT_TRUE(f.Transitions().PendingTargets().empty());
    }
}

TEST(SceneTransitions, MissingMasksAndShadersPlayAsBlendsAndCapturesGoBackOnce) {
    TransitionStage f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    auto at = [](auto command, float start) {
        command->startTime = start;
        command->time = 1;
        return command;
    };
    // The two spans, 1 to 2 s and 3 to 4 s, do not overlap, so the one blend overlay can stand in
    // for both and be checked separately at 1.5 s and 3.5 s.
    auto mask = at(std::make_shared<ST::Mask>(), 1);
    mask->maskTexture = "nothing";
    auto unknown = at(std::make_shared<ST::Shader>(), 3);
    unknown->name = "Tests/NotYetThere";
    f.PlayAll({AddObject("sky", "skyImage"), mask, unknown});
    SceneTransitions& t = f.Transitions();
    auto visible = [](SceneTransitionOverlay* o) { return o->GetGameObject()->ActiveSelf(); };
    f.AdvanceTo(Ms(1.5f));
    EXPECT_TRUE(visible(t._blendTransition));
    EXPECT_FALSE(visible(t._maskTransition));
    f.AdvanceTo(Ms(3.5f));
    EXPECT_TRUE(visible(t._blendTransition));
    EXPECT_FALSE(visible(t._shaderTransition));
    // A shader registered after the miss is still not looked for: the miss is kept.
    Host::ShaderSource late{"Tests/NotYetThere", Host::BuiltinShaders::CommonVertexSource(),
                            "precision mediump float; out vec4 o; void main() { o = vec4(1.0); }", {}, {}};
    Host::Shader::Register(late);
    // The first timeline has already passed 3 s, so the same command is applied to a second one.
    // Its step from 2.9 s to 3.5 s crosses the start again and asks for the shader once more.
    Timeline again;
    EXPECT_TRUE(t.Apply(again, unknown, f.textures));
    again.Advance(Ms(2.9f), Ms(3.5f));
    EXPECT_FALSE(visible(t._shaderTransition));
    // The blend overlay keeps the ratio of its last capture after it let go of the image.
    f.AdvanceTo(Ms(4.5f));
    // The stage is 64 x 32, so the ratio of width to height is 2.
    EXPECT_FLOAT_EQ(t._blendTransition->GetMaterial()->GetFloat(SceneTransitionOverlay::RatioProperty), 2);
    // The second timeline made a capture of its own. It too must cross its end at 4 s before the
    // list of pending targets can be empty.
    again.Advance(Ms(3.5f), Ms(4.5f));
    EXPECT_TRUE(t.PendingTargets().empty());
}

TEST(SceneTransitions, ARepeatedStartAndAJumpAwayReleaseEveryCaptureOnce) {
    TransitionStage f;
    if (!f.HasDevice()) GTEST_SKIP() << "no GLES 3 device";
    auto blend = std::make_shared<ST::Blend>();
    blend->startTime = 1;
    blend->time = 1;
    auto drop = std::make_shared<ST::WaterDrop>();
    drop->startTime = 3;
    drop->time = 1;
    auto curl = std::make_shared<ST::PageCurl>();
    curl->startTime = 5;
    curl->time = 1;
    f.PlayAll({AddObject("sky", "skyImage"), blend, drop, curl});
    SceneTransitions& t = f.Transitions();
    f.AdvanceTo(Ms(1.2f));
    // This crosses the start at 1 s again while the first capture is still held. One pending
    // target afterwards means that the repeat did not pile a second capture on the first.
    f.timeline->Advance(Ms(0.9f), Ms(1.2f)); // a replay over the start before the end
    EXPECT_EQ(t.PendingTargets().size(), 1u);
    f.AdvanceTo(Ms(2.5f));
    EXPECT_TRUE(t.PendingTargets().empty());

    // A shader reading the live stage captures it every step, in one target from the pool.
    f.AdvanceTo(Ms(3.1f));
    ASSERT_EQ(t.PendingTargets().size(), 2u);
    // The pointer is kept only to compare identity: the target at index 1 must stay the same
    // object through all the steps below.
    Host::RenderTarget* live = t.PendingTargets()[1].get();
    for (int i = 1; i <= 30; ++i) {
        // The steps run from 3120 to 3700 ms, well inside the drop's span of 3 to 4 s, so its end
        // cannot release the target during the loop.
        f.AdvanceTo(Ms(3.1f) + i * 20);
        f.Frame();
        ASSERT_EQ(t.PendingTargets().size(), 2u);
        EXPECT_EQ(t.PendingTargets()[1].get(), live);
    }
    f.AdvanceTo(Ms(4.5f));
    EXPECT_TRUE(t.PendingTargets().empty());
    // One that does not read it never captures per step.
    f.AdvanceTo(Ms(5.2f));
    // A second step inside the curl's span is what would show a live capture: with one, a second
    // target would be pending.
    f.AdvanceTo(Ms(5.4f));
    EXPECT_EQ(t.PendingTargets().size(), 1u);
    EXPECT_TRUE(t._shaderTransition->GetGameObject()->ActiveSelf());
    // Jumping away mid-transition: the next timeline start hides it and hands the capture back.
    const int pooled = Host::RenderTarget::PooledCount();
    // The empty command list stands for a jump to a place without transitions. One capture was
    // pending, so the pool must grow by one.
    t.OnTimelineStart(*f.timeline, {}, f.textures);
    EXPECT_TRUE(t.PendingTargets().empty());
    EXPECT_FALSE(t._shaderTransition->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Host::RenderTarget::PooledCount(), pooled + 1);
    // The old timeline still carries the curl's end at 6 s. Crossing it after the release must
    // leave the pool count alone, or one target would have been handed back twice.
    f.AdvanceTo(Ms(6.5f)); // its end event finds nothing left to release
    EXPECT_EQ(Host::RenderTarget::PooledCount(), pooled + 1);
}

TEST(TempRenderTexture, CapsTheLongerSideAndKeepsBothSidesAtLeastOne) {
    struct Case {
        int w, h, memory, maxTexture, expectW, expectH;
    };
    // The longer side is capped at 2048 with 3000 MB and at 1024 with 1500 MB, and never above
    // maxTexture; the other side follows in proportion, as in 1440 * 2048 / 2560 = 1152. For 1 x
    // 3000 the short side would come to 0.34 and is raised to 1. The largest int squared shows
    // that the scaling must not overflow, and 800 x 600 is never enlarged.
    for (const Case& c : std::vector<Case>{{2560, 1440, 3000, 4096, 2048, 1152},
                                           {2560, 1440, 1500, 4096, 1024, 576},
                                           {1440, 2560, 1500, 4096, 576, 1024},
                                           {800, 600, 3000, 4096, 800, 600},
                                           {2560, 1440, 3000, 1024, 1024, 576},
                                           {1, 3000, 1500, 4096, 1, 1024},
                                           {0, 0, 3000, 4096, 1, 1},
                                           {2147483647, 2147483647, 3000, 4096, 2048, 2048},
                                           {-5, 10, 3000, 4096, 1, 10}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.memory) + " MB");
        auto size = TempRenderTexture::CappedSize(c.w, c.h, c.memory, c.maxTexture);
        EXPECT_EQ(size.width, c.expectW);
        EXPECT_EQ(size.height, c.expectH);
    }
}

} // namespace
