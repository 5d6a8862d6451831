/*
 * Checks how positions and scales reach the layers of a stage: the canvas is scaled onto the view,
 * the camera node moves each layer by that layer's influence, and an object's root adds its own
 * place and transition. The tests set values directly on the nodes and read the local transforms,
 * so no frames have to be stepped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/render/Camera.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;

namespace {

void ExpectVec(Host::Vec3 actual, Host::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST(Scene2DLayer, LayerRootsMapTheCanvasHeightOntoTheViewAndWaitForACanvasSize) {
    StageFixture f;
    // The canvas is cleared before the layers are set, so they are made without a size and are
    // laid out by the later SetCanvasSize.
    Scene2D::SetCanvasSize(0, 0);
    Scene2D::SetLayerDescriptions(std::vector{Layer("bg"), Layer("fg")});
    Host::GameObject* root = f.Stage().Layers()[0]->GetRoot();
    EXPECT_EQ(root->GetName(), "layer<bg>");
    EXPECT_EQ(root->GetParent(), f.scene.root);
    EXPECT_EQ(root->GetLayer(), StageScene::RenderLayer);
    ExpectVec(root->GetLocalScale(), {1, 1, 1}); // no canvas height: no layout

    Scene2D::SetCanvasSize(1125, 2436);
    // The height alone sets the scale: 10 / 2436 is about 0.0041. The root then moves left by half
    // the scaled width, about 2.31, and down by 5, half the view's height, which centres the
    // canvas.
    float s = 10.0f / 2436;
    for (const auto& layer : f.Stage().Layers()) {
        ExpectVec(layer->GetRoot()->GetLocalScale(), {s, s, 1});
        ExpectVec(layer->GetRoot()->GetLocalPosition(), {-0.5f * 1125 * s, -5, 0});
    }
}

TEST(CameraNode, EachLayerFollowsTheCameraByItsInfluence) {
    struct Case {
        float influence;
        float zoom;
        Host::Vec3 position;
        float scale;
    };
    // Camera node at (100, -40): SetXY directly, so the numbers are the camera node's own.
    const Case cases[] = {
        {0.5f, 2, {50, -20, 0}, 1.5f},
        {2, 3, {200, -80, 0}, 3},   // moves further, zooms no more than fully
        {-1, 2, {-100, 40, 0}, 1},  // mirrored, not zoomed
        {1, 2, {100, -40, 0}, 2},   // within 0.01 of 1: follows exactly, without an entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.influence);
        StageFixture f;
        f.Install({Layer("bg", c.influence)}, {});
        CameraNode& camera = *f.Stage().GetCameraNode();
        Host::GameObject* t = camera.GetOrAdd("bg");
        ASSERT_NE(t, nullptr);
        camera.SetXY(100, -40);
        camera.SetScale(c.zoom);
        ExpectVec(t->GetLocalPosition(), c.position);
        ExpectVec(t->GetLocalScale(), {c.scale, c.scale, 1});
        EXPECT_EQ(camera.GetOrAdd("nowhere"), nullptr);
    }
}

TEST(CameraNode, InfluenceIsRecordedOnlyWhenItDiffersFromOneByMoreThanAHundredth) {
    StageFixture f;
    f.Install({Layer("near", 1.005f), Layer("far", 1.02f)}, {});
    CameraNode& camera = *f.Stage().GetCameraNode();
    // An influence of 1.005 is within the tolerance, so it gets no entry and reads back as 1, not
    // as 1.005.
    EXPECT_EQ(camera.GetLayerTransform("near"), nullptr);
    EXPECT_NE(camera.GetLayerTransform("far"), nullptr);
    EXPECT_FLOAT_EQ(camera.GetInfluence("near"), 1);
    EXPECT_FLOAT_EQ(camera.GetInfluence("far"), 1.02f);
}

TEST(CameraNode, ShakeOffsetsListedLayersByTheirInfluenceUntilTheNextMove) {
    StageFixture f;
    f.Install({Layer("bg", 0.5f), Layer("fg")}, {});
    CameraNode& camera = *f.Stage().GetCameraNode();
    Host::GameObject* bg = camera.GetOrAdd("bg");
    Host::GameObject* fg = camera.GetOrAdd("fg");
    camera.SetXY(20, 10);
    std::vector<std::string> listed{"bg"};
    // The offset is weighted like the position: 20 x 0.5 + 10 x 0.5 = 15. The layer "fg" is not
    // listed and stays where it was.
    camera.Shake(listed, {10, 0});
    ExpectVec(bg->GetLocalPosition(), {15, 5, 0});
    ExpectVec(fg->GetLocalPosition(), {20, 10, 0});
    camera.Shake(listed, {-4, 2}); // replaces the earlier offset
    ExpectVec(bg->GetLocalPosition(), {8, 6, 0});
    // The same position as before, yet it is applied again, and this drops the shake.
    camera.SetXY(20, 10);
    ExpectVec(bg->GetLocalPosition(), {10, 5, 0});
}

TEST(ObjectRoot, TransitionOffsetAndScaleComeOnTopAndResetClearsEverything) {
    StageFixture f;
    f.Install({Layer("bg")}, {});
    SceneObject object("hero", *f.Stage().GetCameraNode());
    EXPECT_EQ(f.Stage().GetCameraNode()->FindChild("Object<hero>"), object.root.get());
    ObjectRoot& root = *object.root;
    Host::GameObject* t = root.GetOrAdd("bg");
    root.SetXY(10, 20);
    root.SetScale(2);
    root.SetFlip(true);
    root.SetTransitionOffset(5, -5);
    root.SetTransitionScale(0.5f, 3);
    // Offsets add and scales multiply: (10 + 5, 20 - 5), then x 2 x 0.5 = 1, negated by the flip,
    // and y 2 x 3 = 6.
    ExpectVec(t->GetLocalPosition(), {15, 15, 0});
    ExpectVec(t->GetLocalScale(), {-1, 6, 1});
    // Step 0 squeezes the width to nothing, the edge-on moment of a flip, and leaves the height
    // alone.
    root.FlipTransitionStep(0);
    ExpectVec(t->GetLocalScale(), {0, 6, 1});

    root.ResetTransform();
    ExpectVec(t->GetLocalPosition(), {0, 0, 0});
    ExpectVec(t->GetLocalScale(), {1, 1, 1});
    EXPECT_FALSE(root.GetFlip());
    EXPECT_EQ(root.GetTransitionScale(), (Host::Vec2{1, 1}));

    // Destroying the object empties the tree; the root takes new nodes afterwards.
    object.Destroy();
    EXPECT_EQ(root.GetLayerTransform("bg"), nullptr);
    EXPECT_NE(root.GetOrAdd("bg"), nullptr);
}
