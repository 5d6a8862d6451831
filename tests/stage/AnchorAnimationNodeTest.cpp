/*
 * Builds small stages from node descriptions, plays timeline commands on them and checks where
 * anchors sit, when animation nodes play on their target and which branch a variants node shows. A
 * fake skeleton node takes the place of a real one through a factory registered for the life of
 * the fixture, and its calls go to one log, so the order of plays can be compared as a string. The
 * last test sends descriptions through the serializer instead of onto a stage.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/AnimationNode.h"
#include "player/stage/SpineAnimationTarget.h"
#include "player/stage/StageRecords.h"
#include "player/stage/VariantsNode.h"
#include "player/story/StoryDataLoader.h"
#include "resources/BinarySerializer.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::AnchorNode;
using Scene2DNodes::AnimationNode;
using Scene2DNodes::VariantsNode;

namespace {

// A skeleton node that records the animations it is asked to play.
struct FakeSpineDescription : NodeDescription {};

// The field order matters: Play fills this by position, and weight, speed and mix share a type, so
// a swap would still compile.
struct PlayCall {
    std::string animation;
    std::int32_t track;
    float weight, speed, mix;
    bool loop;
};

class FakeSpineNode : public Node, public Scene2DNodes::SpineAnimationTarget {
public:
    // The log belongs to the factory and is held by reference, so it outlives the nodes of a
    // branch and collects the calls of all fake nodes in one order.
    explicit FakeSpineNode(std::string_view id, std::vector<PlayCall>& log) : Node(id), calls(log) {}
    void Play(std::string_view animation, std::int32_t track, float weight, float speed, float mix,
              bool loop) override {
        // The name is copied into a string, because a view may not stay valid after the call.
        calls.push_back({std::string(animation), track, weight, speed, mix, loop});
    }
    std::vector<PlayCall>& calls;
};

struct FakeSpineFactory : NodeFactory {
    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription&, const ObjectVariables&) override {
        return {};
    }
    void Preload(ResourceCollector&, const NodeDescription&) override {}
    Node* Create(AssetSource&, const NodeDescriptionPtr& d, Scene2DNodes::TransformNodeInstance& parent) override {
        return Scene2DNodes::AddNode<FakeSpineNode>(parent, d->id, calls);
    }
    std::vector<PlayCall> calls;
};

struct AnimationFixture : StageFixture {
    FakeSpineFactory spines;
    // The registry is given a pointer to a member. The destructor body runs before members are
    // destroyed, so the factory is unregistered while it still exists.
    AnimationFixture() { Scene2D::RegisterFactory<FakeSpineDescription>(&spines); }
    ~AnimationFixture() { Scene2D::UnregisterFactory<FakeSpineDescription>(&spines); }
};

NodeDescriptionPtr Spine(std::string id) {
    auto d = std::make_shared<FakeSpineDescription>();
    d->id = std::move(id);
    return d;
}

std::shared_ptr<AnimationNode::Description> Animation(std::string id, std::string target, std::string animation) {
    auto d = std::make_shared<AnimationNode::Description>();
    d->id = std::move(id);
    d->targetID = std::move(target);
    d->animation = std::move(animation);
    return d;
}

std::shared_ptr<AnchorNode::Description> Anchor(std::string id, std::string layer, float x, float y, float scale) {
    auto d = std::make_shared<AnchorNode::Description>();
    d->id = std::move(id);
    d->layer = std::move(layer);
    d->x = x;
    d->y = y;
    d->scale = scale;
    return d;
}

std::shared_ptr<VariantsNode::Description> Variants(std::string id, std::string name,
                                                    std::map<std::string, NodeDescriptionPtr> values) {
    auto d = std::make_shared<VariantsNode::Description>();
    d->id = std::move(id);
    d->name = std::move(name);
    d->values = std::move(values);
    return d;
}

std::shared_ptr<Scene2DNodes::TransformNode::Description> GroupAt(std::string id, float x, float y, float scale,
                                                                 NodeDescriptionList children) {
    auto d = Group(std::move(id), std::move(children));
    d->x = x;
    d->y = y;
    d->scale = scale;
    return d;
}

TEST(AnchorNode, SitsInItsLayerAtItsPlaceAndScale) {
    StageFixture f;
    // The second anchor names a layer that is not installed, to test the fallback values below.
    f.Install({Layer("bg")}, {GroupAt("g", 50, 10, 2, {Anchor("a", "bg", 10, 20, 3), Anchor("lost", "nowhere", 1, 1, 1)})});
    f.Play({AddObject("o", "g")});
    auto* group = dynamic_cast<Scene2DNodes::TransformNodeInstance*>(f.Object("o").root->FindNode("g"));
    ASSERT_NE(group, nullptr);
    auto* anchor = dynamic_cast<AnchorNode::Instance*>(group->FindChild("a"));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetLayer(), "bg");
    EXPECT_FLOAT_EQ(anchor->GetScale(), 3);
    Host::GameObject* t = anchor->GetLayerTransform("bg");
    ASSERT_NE(t, nullptr);
    // The layer root maps the 100-unit canvas height onto the camera's 10 world units.
    const float s = 2 * StageScene::OrthographicSize / 100;
    // The scales multiply down the tree: layer 0.1, group 2, anchor 3, so 0.6.
    EXPECT_NEAR(anchor->GetWorldScale(), s * 2 * 3, 1e-5f);
    Host::Vec3 world = t->GetPosition();
    Host::Vec2 reported = anchor->GetWorldPosition();
    EXPECT_FLOAT_EQ(reported.x, world.x);
    EXPECT_FLOAT_EQ(reported.y, world.y);
    // Canvas point (50 + 2 x 10, 10 + 2 x 20) on a 200 x 100 canvas centred on the camera.
    EXPECT_NEAR(world.x, (70 - 100) * s, 1e-4f);
    // Canvas y 50 is the middle of the height, so world y is 0; x 70 lies 30 units left of the
    // middle, which gives -30 x 0.1 = -3.
    EXPECT_NEAR(world.y, (50 - 50) * s, 1e-4f);

    // An anchor on a layer the stage lacks is no node for the build, yet stays a child.
    auto* lost = dynamic_cast<AnchorNode::Instance*>(group->FindChild("lost"));
    ASSERT_NE(lost, nullptr);
    // Without a layer transform the anchor answers with neutral values, scale 1 and position 0,
    // and callers need no check of their own.
    EXPECT_EQ(lost->GetLayerTransform("nowhere"), nullptr);
    EXPECT_FLOAT_EQ(lost->GetWorldScale(), 1);
    EXPECT_FLOAT_EQ(lost->GetWorldPosition().x, 0);
}

TEST(AnimationNode, PlaysAtEveryBuildOfItsBranchAndNotWhileSwitchedAway) {
    AnimationFixture f;
    auto walk = Animation("walk", "body", "walk");
    walk->track = 2;
    walk->mix = 0.25f;
    f.Install({Layer("bg")},
              {Group("hero", {Spine("body"), Variants("pose", "pose", {{"a", Group("va", {walk})}, {"b", Probe("vb")}}),
                              Animation("late", "laterBody", "idle"), Spine("laterBody")}),
               Group("misaimed", {Probe("img"), Animation("onImage", "img", "idle")})});
    // Commands are 0.1 s apart and each tick is 0.105 s, so the ticks end at 0.105, 0.21, 0.315
    // and 0.42 and each passes exactly one command. The object "misaimed" aims an animation at a
    // probe, which must add nothing to the log.
    CommandList commands{AddObject("o", "hero", 0),        SetVars("o", "pose", "a", 0.1f), SetVars("o", "pose", "a", 0.2f),
                         SetVars("o", "pose", "b", 0.3f), SetVars("o", "pose", "a", 0.4f), AddObject("m", "misaimed", 0)};
    f.Play(commands);
    // Captures the fixture by reference, so each call reads the log as it is then.
    auto names = [&] {
        std::string s;
        for (const auto& c : f.spines.calls) s += c.animation + ";";
        return s;
    };
    // The first build finds no "laterBody" yet: it is built after the animation node.
    EXPECT_EQ(names(), "");
    f.timeline->Tick(0.105f);
    // The variants node stands before "late" in the group, so walk comes before idle. Idle can
    // play now because "laterBody" exists since the first build.
    EXPECT_EQ(names(), "walk;idle;");
    f.timeline->Tick(0.105f); // the same variant again: played again
    EXPECT_EQ(names(), "walk;idle;walk;idle;");
    f.timeline->Tick(0.105f); // switched away: hidden, nothing played
    // The node "late" is outside the variants, so it plays at this build too, while walk sits in
    // the hidden branch.
    EXPECT_EQ(names(), "walk;idle;walk;idle;idle;");
    f.timeline->Tick(0.105f); // back again
    EXPECT_EQ(names(), "walk;idle;walk;idle;idle;walk;idle;");
    // Track and mix were set on the description; weight, speed and loop were not, so these are
    // their defaults passed on to the target.
    const PlayCall& call = f.spines.calls[0];
    EXPECT_EQ(call.track, 2);
    EXPECT_FLOAT_EQ(call.weight, 1);
    EXPECT_FLOAT_EQ(call.speed, 1);
    EXPECT_FLOAT_EQ(call.mix, 0.25f);
    EXPECT_TRUE(call.loop);
}

TEST(VariantsNode, ShowsTheValueOfItsVariableAndReusesNodesWhenSwitchingBack) {
    StageFixture f;
    f.Install({Layer("bg")}, {Variants("outfit", "outfit", {{"casual", Probe("A")}, {"formal", Probe("B")}})});
    CommandList commands{AddObject("o", "outfit", 0), SetVars("o", "outfit", "formal", 0.1f),
                         SetVars("o", "outfit", "casual", 0.2f), SetVars("o", "outfit", "formal", 0.3f),
                         SetVars("o", "outfit", "", 0.4f), SetVars("o", "outfit", "other", 0.5f)};
    f.Play(commands);
    SceneObject& o = f.Object("o");
    // False for a node that was not built as well as for one that is built but hidden.
    auto shown = [&](const char* id) {
        auto* p = dynamic_cast<ProbeNode*>(o.root->FindNode(id));
        return p && p->visible;
    };
    EXPECT_EQ(o.root->FindNode("A"), nullptr); // no variable yet: nothing
    f.timeline->Tick(0.105f);
    EXPECT_TRUE(shown("B"));
    // Kept to compare after switching away and back: the same address means the node was hidden
    // and shown again, not rebuilt.
    Node* b = o.root->FindNode("B");
    f.timeline->Tick(0.105f);
    EXPECT_TRUE(shown("A"));
    EXPECT_FALSE(shown("B"));
    f.timeline->Tick(0.105f);
    EXPECT_TRUE(shown("B"));
    EXPECT_EQ(o.root->FindNode("B"), b);
    // Three switches, yet one node for each of the two values.
    EXPECT_EQ(f.probes.created, 2);
    // These two ticks end at 0.42 and 0.525 and so pass the commands at 0.4 and 0.5.
    for (int i = 0; i < 2; ++i) { // an empty, then an unmatched value: nothing shows
        f.timeline->Tick(0.105f);
        EXPECT_FALSE(shown("A"));
        EXPECT_FALSE(shown("B"));
    }
}

TEST(AnchorNode, RecordsReadBackWithTheirDefaults) {
    // Comes before serializing, as the list holds descriptions of different types behind base
    // pointers.
    RegisterStageRecords();
    auto anchor = std::make_shared<AnchorNode::Description>();
    anchor->id = "a";
    anchor->layer = "bg";
    auto animation = Animation("n", "body", "idle");
    // Differs from the default true, so reading false back shows that the value was stored and not
    // filled in.
    animation->loop = false;
    // The anchor sits inside the variants' map, so the nested description has to survive the round
    // trip with its own type.
    auto variants = Variants("v", "outfit", {{"casual", anchor}});
    Drama::Scene2DData data;
    data.descriptions = NodeDescriptionList{variants, animation};
    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes.has_value());
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    // The size is checked first because the lines below index entries 0 and 1.
    ASSERT_TRUE(back && back->descriptions && back->descriptions->size() == 2);
    auto* v = dynamic_cast<VariantsNode::Description*>((*back->descriptions)[0].get());
    ASSERT_TRUE(v && v->values && v->values->count("casual"));
    auto* a = dynamic_cast<AnchorNode::Description*>(v->values->at("casual").get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer, "bg");
    // Scale was not set before writing, so this is the default coming back.
    EXPECT_FLOAT_EQ(a->scale, 1);
    auto* n = dynamic_cast<AnimationNode::Description*>((*back->descriptions)[1].get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->targetID, "body");
    EXPECT_FALSE(n->loop);
    EXPECT_FLOAT_EQ(n->speed, 1);
}

} // namespace
