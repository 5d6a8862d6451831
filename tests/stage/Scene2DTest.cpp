/*
 * Drives the 2D stage through its camera maths, draw depths, object planning, timeline commands,
 * taps and saved state. The fixture installs layers and node descriptions, and starting a block
 * then plans its objects and builds, keeps or drops them, while ticking the timeline makes the
 * commands applied to it take effect. Probe nodes record what reached them, such as visibility,
 * depth and update time. The description library and the table of interned ids are shared between
 * stages, so the order of installing, starting and clearing matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/render/Camera.h"
#include "player/engine/Timeline.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
namespace Cmd = Quillora::Player::Commands::Scene2D;

namespace {

// Sets no variable name, yet the tests choose an option through "pick", so that has to be the name
// the record starts with.
std::shared_ptr<SwitchDescription> Switch(std::string id, NodeDescriptionList options) {
    auto d = std::make_shared<SwitchDescription>();
    d->id = std::move(id);
    d->options = std::move(options);
    return d;
}

// Gives null both when the id has no node yet and when its node is not a probe. The pointer
// belongs to the object's tree and dies with it.
ProbeNode* ProbeIn(SceneObject& object, std::string_view id) {
    return dynamic_cast<ProbeNode*>(object.root->FindNode(id));
}

} // namespace

TEST(Scene2D, DesaturatePullsTowardLumaAndKeepsItsAlphaRule) {
    struct Case {
        Host::Color in;
        float s;
        Host::Color out;
    };
    // Pure red has a luma of 0.299. At s = 0.5 red becomes 0.299 + 0.701 x 0.5 = 0.6495 and green
    // 0.299 x 0.5 = 0.1495. Alpha runs from 1 at s = 0 to its own value at s = 1, so 0.5 gives
    // 0.75 halfway.
    const Case cases[] = {
        {{1, 0, 0, 0.5f}, 0, {0.299f, 0.299f, 0.299f, 1}},
        {{1, 0, 0, 0.5f}, 0.5f, {0.6495f, 0.1495f, 0.1495f, 0.75f}},
        {{0.2f, 0.4f, 0.6f, 0.3f}, 1, {0.2f, 0.4f, 0.6f, 0.3f}},
    };
    for (const Case& c : cases) {
        Host::Color d = Scene2D::Desaturate(c.in, c.s);
        EXPECT_NEAR(d.r, c.out.r, 1e-5f);
        EXPECT_NEAR(d.g, c.out.g, 1e-5f);
        EXPECT_NEAR(d.b, c.out.b, 1e-5f);
        EXPECT_NEAR(d.a, c.out.a, 1e-5f);
    }
}

TEST(Scene2D, SetCameraCentresTheOffsetAndRefusesZoomsThatAreNotPositiveAndFinite) {
    StageFixture f;
    f.Install({Layer("bg")}, {}, 1000, 500);
    CameraNode& camera = *f.Stage().GetCameraNode();
    f.Stage().SetCamera({0, 0}, 1);
    EXPECT_EQ(camera.GetXY(), (Host::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(camera.GetScale(), 1);
    f.Stage().SetCamera({100, 50}, 2);
    // (1 - 2) x 0.5 x 1000 - 100 x 2, (1 - 2) x 0.5 x 500 - 50 x 2
    EXPECT_EQ(camera.GetXY(), (Host::Vec2{-700, -350}));
    EXPECT_FLOAT_EQ(camera.GetScale(), 2);
    // The camera keeps the offset and zoom set above, which differ from what a call with {0, 0}
    // would produce, so a partial write would show too. A lerp is refused when either end is bad,
    // even though t lies between them.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        f.Stage().SetCamera({0, 0}, bad);
        f.Stage().LerpCamera({0, 0}, 1, {0, 0}, bad, 0.5f);
        f.Stage().LerpCamera({0, 0}, bad, {0, 0}, 1, 0.5f);
        EXPECT_EQ(camera.GetXY(), (Host::Vec2{-700, -350}));
        EXPECT_FLOAT_EQ(camera.GetScale(), 2);
    }
}

TEST(Scene2D, LerpCameraZoomsGeometricallyAndMovesWithTheZoom) {
    struct Case {
        float z0, z1, t;
        float zoom;
        float progress;
    };
    // The zoom is z0 x (z1 / z0)^t. Progress follows the inverse zoom: (1/z0 - 1/z) / (1/z0 -
    // 1/z1). From 1 to 2 at 0.5 the zoom is 1.41421 and progress (1 - 0.70711) / 0.5 = 0.58579.
    // With nearly equal zooms that divisor approaches zero, which is why the third case is linear:
    // zoom 1.0025, progress 0.5.
    const Case cases[] = {
        {1, 2, 0.5f, std::sqrt(2.0f), 0.58579f},
        {2, 1, 0.5f, std::sqrt(2.0f), 0.41421f},
        {1, 1.005f, 0.5f, 1.0025f, 0.5f}, // nearly equal zooms: both linear
        {1, 2, 1.2f, std::pow(2.0f, 1.2f), 2 - std::pow(2.0f, -0.2f)}, // overshoot extrapolates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z0 << " -> " << c.z1 << " at " << c.t);
        StageFixture f;
        f.Install({Layer("bg")}, {}, 0, 100); // zero width: x reads the progress alone
        CameraNode& camera = *f.Stage().GetCameraNode();
        f.Stage().LerpCamera({0, 0}, c.z0, {-100, 0}, c.z1, c.t);
        EXPECT_NEAR(camera.GetScale(), c.zoom, 1e-4f);
        // x = -p.x x z with p.x = -100 x progress
        EXPECT_NEAR(camera.GetX() / (100 * camera.GetScale()), c.progress, 1e-4f);
    }
}

TEST(Scene2D, LayersAndObjectsGetDepthsByOrderWithTheFrontMostNegative) {
    StageFixture f;
    f.Install({Layer("back"), Layer("front")}, {Probe("p")});
    f.Start({AddObject("a", "p"), AddObject("b", "p"), AddObject("c", "p")});
    // A larger z lies further back. The gap of 3 between the layers is wider than the 2 that the
    // three objects below spread over.
    EXPECT_FLOAT_EQ(f.Stage().Layers()[0]->GetRoot()->GetLocalPosition().z, 6);
    EXPECT_FLOAT_EQ(f.Stage().Layers()[1]->GetRoot()->GetLocalPosition().z, 3);
    EXPECT_FLOAT_EQ(f.Object("a").root->GetZ(), 0);
    EXPECT_FLOAT_EQ(f.Object("b").root->GetZ(), -1);
    EXPECT_FLOAT_EQ(f.Object("c").root->GetZ(), -2);

    f.Object("a").order = 3; // as a push to the front does
    // Sorts by order and renumbers without gaps. The orders 3, 1, 2 of a, b, c become 2, 0, 1, and
    // z is the negated order, so a moves to -2 and b to 0.
    f.Stage().UpdateDrawOrder();
    EXPECT_FLOAT_EQ(f.Object("a").root->GetZ(), -2);
    EXPECT_EQ(f.Object("a").order, 2);
    EXPECT_FLOAT_EQ(f.Object("b").root->GetZ(), 0);
}

TEST(Scene2D, LeavesOfOneObjectSpreadOverOneSpacingInDepthFirstOrder) {
    StageFixture f;
    f.Install({Layer("bg")}, {});
    // Declared after the fixture, so it is destroyed first, while the camera node it was given
    // still exists.
    SceneObject object("o", *f.Stage().GetCameraNode());
    auto& root = *object.root;
    auto* group = Scene2DNodes::AddNode<Scene2DNodes::TransformNodeInstance>(root, "g", &root);
    auto* a = Scene2DNodes::AddNode<ProbeNode>(*group, "a");
    auto* b = Scene2DNodes::AddNode<ProbeNode>(*group, "b");
    auto* c = Scene2DNodes::AddNode<ProbeNode>(root, "c");
    auto* d = Scene2DNodes::AddNode<ProbeNode>(root, "d");
    // Only leaves take a slot; the root and the group do not. Four leaves share a spacing of 1, so
    // each step is 0.25, and a and b come first because their group precedes c and d.
    Scene2D::UpdateZORder(root, 1);
    EXPECT_FLOAT_EQ(a->z, 0);
    EXPECT_FLOAT_EQ(b->z, -0.25f);
    EXPECT_FLOAT_EQ(c->z, -0.5f);
    EXPECT_FLOAT_EQ(d->z, -0.75f);
}

TEST(Scene2D, PlanningFollowsTheBlocksAddAndVariableCommands) {
    StageFixture f;
    // Before the scene data is installed nothing is planned.
    EXPECT_FALSE(f.Stage().PrepareObjects({AddObject("a", "p")}, nullptr).has_value());

    f.Install({Layer("bg")}, {Probe("p"), Probe("q"), Switch("s", {Probe("x"), Probe("y")})});
    // Seven commands give three plans in the order a, b, c: the empty id plans nothing, and the
    // second "b" takes the place of the first.
    auto plans = f.Stage().PrepareObjects(
        {SetVars("a", "pick", "x"), AddObject("a", "s"), AddObject("b", "p"), AddObject("b", "q"),
         SetVars("a", "pick", "y"), AddObject("c", "missing"), AddObject("", "p")},
        &f.assets);
    ASSERT_TRUE(plans.has_value());
    ASSERT_EQ(plans->size(), 3u);
    const ObjectPlan& a = (*plans)[0].second;
    // The SetObjectVars before the AddObject is ignored; the later one adds what "y" shows.
    EXPECT_EQ(a.variables.at("pick"), "y");
    EXPECT_EQ(a.variableCommands.size(), 1u);
    // Holds the switch itself and the option chosen after the add. The ids limit what a kept
    // object may keep, as the pruning test below shows.
    EXPECT_EQ(a.usedIds, (Scene2DNodes::UsedIds{InternId("s", false), InternId("y", false)}));
    // With false the lookup adds nothing and gives -1 for a name the table does not hold.
    EXPECT_EQ(InternId("x", false), -1); // "x" was never selected
    // A second AddObject of one id replaces the first plan.
    EXPECT_EQ((*plans)[1].second.description->id, "q");
    EXPECT_EQ((*plans)[1].second.usedIds, (Scene2DNodes::UsedIds{InternId("q", false)}));
    // A missing description plans an object that shows nothing.
    EXPECT_NE(dynamic_cast<MissingDescription*>((*plans)[2].second.description.get()), nullptr);
    // Preloading happens as the commands are walked, so "p" is loaded although "q" then replaces
    // it. The later variable command walks the switch again, which brings "s" a second time and
    // then "y".
    EXPECT_EQ(f.probes.preloaded, (std::vector<std::string>{"s", "p", "q", "s", "y"}));
}

TEST(Scene2D, TheLaterOfTwoDescriptionsWithOneIdWins) {
    StageFixture f;
    auto first = Probe("p", "bg");
    auto second = Probe("p", "fg");
    // A null entry between the two is skipped and does not end the list.
    f.Install({Layer("bg")}, {first, nullptr, second});
    EXPECT_EQ(f.Stage().FindDescription("p"), second);
    EXPECT_EQ(f.Stage().FindDescription("nothing"), nullptr);
}

TEST(Scene2D, ACommandBeforeTheSceneDataIsInstalledIsNotClaimed) {
    StageFixture f;
    Timeline timeline;
    EXPECT_FALSE(f.Stage().Apply(timeline, AddObject("a", "p"), f.assets));
    f.Install({Layer("bg")}, {});
    // The claim rests on the kind of command and not on its content: "p" has no description here.
    // The fade below belongs to another family and is left unclaimed.
    EXPECT_TRUE(f.Stage().Apply(timeline, AddObject("a", "p"), f.assets));
    EXPECT_TRUE(f.Stage().Apply(timeline, std::make_shared<Cmd::ShakeCamera>(), f.assets));
    EXPECT_FALSE(f.Stage().Apply(timeline, std::make_shared<Commands::SceneTransition::Fade>(), f.assets));
}

TEST(Scene2D, TheThreeObjectCommandsBuildSwitchAndHideAnObject) {
    StageFixture f;
    f.Install({Layer("bg")}, {Switch("s", {Probe("x"), Probe("y")})});
    // The last argument is the command's time, so the add and the first pick both fall at 0, the
    // second pick at 1 and the removal at 2.
    CommandList commands{AddObject("hero", "s", 0), SetVars("hero", "pick", "x", 0), SetVars("hero", "pick", "y", 1),
                         RemoveObject("hero", 2)};
    Timeline timeline;
    // The commands go on the timeline before Start builds the object, so they have to find it when
    // they fire.
    for (const auto& c : commands) ASSERT_TRUE(f.Stage().Apply(timeline, c, f.assets));
    f.Start(commands);
    SceneObject& hero = f.Object("hero");
    EXPECT_FALSE(hero.IsVisible()); // objects start hidden

    timeline.Tick(0.5f);
    EXPECT_TRUE(hero.IsVisible());
    ASSERT_NE(ProbeIn(hero, "x"), nullptr);
    EXPECT_TRUE(ProbeIn(hero, "x")->visible);
    // Nodes are made on demand: "y" has none until it is picked at time 1, when the count goes
    // from 2 to 3.
    EXPECT_EQ(ProbeIn(hero, "y"), nullptr);
    EXPECT_EQ(f.probes.created, 2);

    timeline.Tick(1);
    EXPECT_EQ(hero.variables.at("pick"), "y");
    EXPECT_FALSE(ProbeIn(hero, "x")->visible); // kept, hidden: a switch back shows it again
    ASSERT_NE(ProbeIn(hero, "y"), nullptr);
    EXPECT_TRUE(ProbeIn(hero, "y")->visible);
    // The hidden "x" still counts as a leaf, so two leaves share the spacing and the second one
    // sits at -0.5.
    EXPECT_FLOAT_EQ(ProbeIn(hero, "y")->z, -0.5f);
    EXPECT_EQ(f.probes.created, 3);

    timeline.Tick(1);
    EXPECT_FALSE(hero.IsVisible());
    EXPECT_EQ(f.Stage().GetObject("hero"), &hero); // hidden, still on the stage
}

TEST(Scene2D, AKeptObjectLosesOnlyTheNodesTheNewBlockCannotShow) {
    StageFixture f;
    f.Install({Layer("bg")}, {Switch("s", {Probe("x"), Probe("y")})});
    CommandList first{AddObject("hero", "s"), SetVars("hero", "pick", "x"), SetVars("hero", "pick", "y", 0.5f)};
    Timeline timeline;
    for (const auto& c : first) f.Stage().Apply(timeline, c, f.assets);
    f.Start(first);
    // Passes both variable commands, at 0 and 0.5, so both options have a node before the next
    // block starts.
    timeline.Tick(1);
    SceneObject* hero = &f.Object("hero");
    ProbeNode* x = ProbeIn(*hero, "x");
    ASSERT_NE(ProbeIn(*hero, "y"), nullptr);

    // The next block shows only "x": "y" is pruned, "x" and the object survive hidden.
    f.Start({AddObject("hero", "s"), SetVars("hero", "pick", "x")});
    EXPECT_EQ(&f.Object("hero"), hero);
    EXPECT_FALSE(hero->IsVisible());
    // The same pointer shows that the node was kept and not rebuilt.
    EXPECT_EQ(ProbeIn(*hero, "x"), x);
    EXPECT_EQ(ProbeIn(*hero, "y"), nullptr);
    // The new block's commands replace the old list; adding to it would give three.
    EXPECT_EQ(hero->variableCommands.size(), 1u);

    // A block without it drops the object, and its root leaves the camera node.
    std::weak_ptr<ObjectRoot> root = hero->root;
    f.Start({AddObject("other", "s")});
    EXPECT_EQ(f.Stage().GetObject("hero"), nullptr);
    EXPECT_TRUE(root.expired());
    EXPECT_EQ(f.Stage().GetCameraNode()->Children().size(), 1u);
}

TEST(Scene2D, InterningIsClearedOnlyWhileNoStageHoldsObjects) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    f.Start({AddObject("a", "p")});
    auto* copyModule = f.Stage().Instantiate(f.scene.object.get());
    auto* copy = dynamic_cast<Scene2D*>(copyModule);
    ASSERT_NE(copy, nullptr);
    // Making a copy does not change which stage the static calls act on.
    EXPECT_EQ(Scene2D::Instance(), &f.Stage());
    Timeline timeline;
    copy->OnTimelineStart(timeline, {AddObject("b", "p")}, f.assets);
    ASSERT_NE(copy->GetObject("b"), nullptr);

    // New layers empty the first stage; the copy still holds nodes numbered by the table.
    Scene2D::SetLayerDescriptions(std::vector{Layer("bg")});
    std::int32_t number = InternId("p", false);
    Scene2D::SetDescriptions(NodeDescriptionList{Probe("p")}, nullptr);
    // A cleared table would give -1 here, as it does at the end of the test. Clearing it while the
    // copy holds nodes would leave them with numbers that no longer match their names.
    EXPECT_EQ(InternId("p", false), number);

    copy->SetLayerDescriptions(std::nullopt); // static: acts on the first stage
    // A block without commands drops the copy's last object, so the next install of descriptions
    // is free to clear the table. Installing alone does not intern "p" again.
    copy->OnTimelineStart(timeline, {}, f.assets);
    Scene2D::SetDescriptions(NodeDescriptionList{Probe("p")}, nullptr);
    EXPECT_EQ(InternId("p", false), -1);
}

TEST(Scene2D, OneFailingObjectUpdateDoesNotStopTheOthers) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    CommandList commands{AddObject("a", "p"), AddObject("b", "p")};
    f.Play(commands);
    // "a" was added first, so its exception comes before the turn of "b".
    ProbeIn(f.Object("a"), "p")->throwOnUpdate = true;
    f.Stage().UpdateModule(0.25f);
    f.Stage().UpdateModule(0.25f);
    // The failing object is tried again on the second update and not switched off, while "b"
    // receives both steps, 2 x 0.25.
    EXPECT_EQ(ProbeIn(f.Object("a"), "p")->updates, 2);
    EXPECT_FLOAT_EQ(ProbeIn(f.Object("b"), "p")->updated, 0.5f);
}

TEST(Scene2D, ATapGoesToTheFirstAddedClickableObjectOnceWhateverTheDrawOrder) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    CommandList commands{AddObject("first", "p"), AddObject("second", "p")};
    f.Play(commands);
    for (const char* id : {"first", "second"}) {
        ProbeIn(f.Object(id), "p")->hit = true;
        f.Object(id).clickTarget = std::string(id) + "-next";
    }
    f.Object("first").order = 0;
    f.Object("second").order = 5; // drawn in front
    f.Stage().UpdateDrawOrder();

    // "second" is drawn in front, yet "first" gets the tap because it was added first. A tap uses
    // up the target it hits, so the next one reaches "second" and the third finds nothing to claim
    // it.
    EXPECT_TRUE(f.Stage().OnInput(100, 50, 200, 100));
    EXPECT_FALSE(f.Object("first").clickTarget.has_value());
    EXPECT_TRUE(f.Object("second").clickTarget.has_value());
    EXPECT_TRUE(f.Stage().OnInput(100, 50, 200, 100));
    EXPECT_FALSE(f.Object("second").clickTarget.has_value());
    EXPECT_FALSE(f.Stage().OnInput(100, 50, 200, 100));
}

TEST(Scene2D, StateCarriesTheLibraryItself) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    auto state = std::dynamic_pointer_cast<Scene2DState>(f.Stage().GetState());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->descriptions, f.Stage().Descriptions());
    // A state of the wrong type must leave the library as it is.
    f.Stage().SetState(std::make_shared<ModuleState>()); // another module's kind: ignored
    EXPECT_EQ(f.Stage().Descriptions(), state->descriptions);
    // Empties the library first, so that finding "p" afterwards can only come from the state.
    Scene2D::SetDescriptions(NodeDescriptionList{}, nullptr);
    f.Stage().SetState(state);
    EXPECT_NE(f.Stage().FindDescription("p"), nullptr);
}
