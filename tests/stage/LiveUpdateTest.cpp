/*
 * Replaces the descriptions of a playing stage and checks what happens to the objects already on
 * it. Changes of position or scale are applied to the living nodes before the call returns. Other
 * changes pause the engine, preload assets and rebuild the affected objects once the loads are
 * done, after which the callback runs and the engine resumes. The tests control that moment
 * through a loader that queues its completions until the fixture releases them. The last test
 * compares pairs of descriptions directly, without playing them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/StageRecords.h"
#include "player/stage/VariantsNode.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::AnchorNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::VariantsNode;

namespace {

// An asset whose load completes only when the test says so.
struct HeldLoader : TypedAssetLoader<int> {
    // Static because the collector creates the loaders and a test has no access to them. All
    // loaders share the queue, so each fixture empties it at the start.
    static inline std::vector<std::function<void()>> pending;
    // The paths are ignored; the load stays open until the stored function is called.
    void Load(const std::vector<std::string>&, std::function<void()> onComplete) override {
        pending.push_back(std::move(onComplete));
    }
    void Unload() override {}
};

// A leaf drawn by a probe whose asset loads only when released.
struct SlowDescription : NodeDescription {
    std::string colour;
};

// Asks for one held load per description and counts the nodes it makes, which lets a test tell a
// rebuilt node from one that was kept.
struct SlowFactory : NodeFactory {
    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription&, const ObjectVariables&) override { return {}; }
    void Preload(ResourceCollector& collector, const NodeDescription& d) override { collector.Add<HeldLoader>({d.id}); }
    Node* Create(AssetSource&, const NodeDescriptionPtr& d, Scene2DNodes::TransformNodeInstance& parent) override {
        ++created;
        // The parent owns the new node, and the pointer returned is just a reference to it.
        auto* probe = Scene2DNodes::AddNode<ProbeNode>(parent, d->id);
        probe->layers = {"bg"};
        return probe;
    }
    int created = 0;
};

struct LiveFixture : StageFixture {
    SlowFactory slow;
    std::shared_ptr<Host::GameObject> play = Host::GameObject::Create("play");
    LiveFixture() {
        RegisterStageRecords();
        HeldLoader::pending.clear();
        // The registry keeps this pointer. The destructor has to take it out again before the
        // member goes, or the next fixture would meet a dead factory that still holds the
        // registration.
        Scene2D::RegisterFactory<SlowDescription>(&slow);
        play->AddComponent<Engine>();
        // The running state is shared by all tests through static calls, so each one starts from
        // an engine that is not paused.
        Engine::SetPaused(false);
    }
    ~LiveFixture() { Scene2D::UnregisterFactory<SlowDescription>(&slow); }
    // The queue is moved out before any completion runs, because a completion may start further
    // loads. Those land in the emptied queue and wait for the next release instead of changing the
    // list being walked.
    void ReleaseLoads() {
        auto held = std::move(HeldLoader::pending);
        HeldLoader::pending.clear();
        for (auto& done : held) done();
    }
};

std::shared_ptr<TransformNode::Description> GroupAt(std::string id, float x, NodeDescriptionList children) {
    auto d = Group(std::move(id), std::move(children));
    d->x = x;
    return d;
}

std::shared_ptr<AnchorNode::Description> Anchor(std::string id, std::string layer, float x) {
    auto d = std::make_shared<AnchorNode::Description>();
    d->id = std::move(id);
    d->layer = std::move(layer);
    d->x = x;
    return d;
}

std::shared_ptr<SlowDescription> Slow(std::string id, std::string colour) {
    auto d = std::make_shared<SlowDescription>();
    d->id = std::move(id);
    d->colour = std::move(colour);
    return d;
}

// The variable "outfit" picks one of the values by its key, so setting it to "a" shows the node
// stored under "a".
std::shared_ptr<VariantsNode::Description> Outfit(std::string id, std::map<std::string, NodeDescriptionPtr> values) {
    auto d = std::make_shared<VariantsNode::Description>();
    d->id = std::move(id);
    d->name = "outfit";
    d->values = std::move(values);
    return d;
}

// Every level changes at once: the group, a nested group, an anchor and the chosen variant. The
// tree keeps its shape and ids, which is what allows the update in place.
TEST(LiveUpdate, MovesAndRescalesAreAppliedInPlaceWithoutLoadingOrPausing) {
    LiveFixture f;
    // The same leaf description goes into the old and the new tree, so the leaf itself has nothing
    // to change.
    auto leaf = Probe("leaf");
    f.Install({Layer("bg")}, {GroupAt("hero", 10, {GroupAt("arm", 1, {leaf}), Anchor("hand", "bg", 5),
                                                   Outfit("clothes", {{"a", GroupAt("coat", 3, {})}})})});
    f.Play({AddObject("o", "hero"), SetVars("o", "outfit", "a")});
    SceneObject& o = f.Object("o");
    // The node's address and the number of probes made are kept to show later that the leaf was
    // neither replaced nor built again.
    Node* before = o.root->FindNode("leaf");
    const int created = f.probes.created;
    auto coat = GroupAt("coat", 30, {});
    coat->scale = 2;
    auto hero = GroupAt("hero", 20, {GroupAt("arm", 4, {leaf}), Anchor("hand", "bg", 50), Outfit("clothes", {{"a", coat}})});
    bool finished = false;
    Scene2D::SetDescriptions(NodeDescriptionList{hero}, [&] { finished = true; });
    EXPECT_TRUE(finished); // before SetDescriptions returns
    EXPECT_TRUE(Engine::IsRunning());
    EXPECT_TRUE(HeldLoader::pending.empty());
    EXPECT_EQ(o.description, hero);
    auto* root = dynamic_cast<Scene2DNodes::TransformNodeInstance*>(o.root->FindNode("hero"));
    EXPECT_FLOAT_EQ(root->GetX(), 20);
    EXPECT_FLOAT_EQ(dynamic_cast<Scene2DNodes::TransformNodeInstance*>(o.root->FindNode("arm"))->GetX(), 4);
    EXPECT_FLOAT_EQ(dynamic_cast<AnchorNode::Instance*>(o.root->FindNode("hand"))->GetX(), 50);
    auto* coatNode = dynamic_cast<Scene2DNodes::TransformNodeInstance*>(o.root->FindNode("coat"));
    EXPECT_FLOAT_EQ(coatNode->GetX(), 30);
    EXPECT_FLOAT_EQ(coatNode->GetScale(), 2);
    EXPECT_EQ(o.root->FindNode("leaf"), before);
    EXPECT_EQ(f.probes.created, created);
}

// A new colour on "body" cannot be applied in place, so the whole object is built again, its
// unchanged coat included. The scene object itself stays, and with it the variables, visibility,
// colour and depth that the commands gave it.
TEST(LiveUpdate, OtherChangesRebuildTheObjectAfterItsAssetsLoadKeepingItsState) {
    LiveFixture f;
    f.Install({Layer("bg")}, {GroupAt("hero", 10, {Slow("body", "red"), Outfit("clothes", {{"a", Slow("coat", "grey")}})}),
                              Probe("prop")});
    auto dim = std::make_shared<Commands::Scene2D::SetObjectColor>();
    dim->objectID = "o";
    dim->r = 0.5f;
    f.Play({AddObject("o", "hero"), AddObject("p", "prop"), SetVars("o", "outfit", "a"), dim});
    // Completes the loads of the first play, so that the count of pending loads below covers the
    // update alone.
    f.ReleaseLoads();
    SceneObject& o = f.Object("o");
    // Read before the update, as the rebuilt root has to be put back at the same depth.
    const float depth = f.Object("o").root->GetZ();
    const int created = f.slow.created;
    auto hero = GroupAt("hero", 10, {Slow("body", "blue"), Outfit("clothes", {{"a", Slow("coat", "grey")}})});
    bool finished = false;
    Scene2D::SetDescriptions(NodeDescriptionList{hero, Probe("prop")}, [&] { finished = true; });
    EXPECT_FALSE(finished);
    EXPECT_FALSE(Engine::IsRunning()); // paused while the new assets load
    EXPECT_EQ(HeldLoader::pending.size(), 2u); // both variable states preloaded
    f.ReleaseLoads();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(Engine::IsRunning());
    EXPECT_EQ(o.description, hero);
    EXPECT_EQ(f.slow.created, created + 2); // body and the chosen coat, built anew
    EXPECT_TRUE(o.IsVisible());
    EXPECT_EQ(o.variables.at("outfit"), "a");
    auto* coat = dynamic_cast<ProbeNode*>(o.root->FindNode("coat"));
    ASSERT_NE(coat, nullptr);
    EXPECT_TRUE(coat->visible);
    // The red of 0.5 came from a command and not from a description, so the rebuild has to apply
    // it again to the new nodes.
    EXPECT_FLOAT_EQ(coat->color.r, 0.5f);
    EXPECT_FLOAT_EQ(o.root->GetZ(), depth);
    EXPECT_EQ(f.Object("p").description->id, "prop");
}

// The layers are replaced while the new assets are still loading. The completion then finds no
// object to rebuild and makes no nodes, but it still has to run the callback and resume the
// engine, or the player would stay paused.
TEST(LiveUpdate, ALateCompletionSkipsObjectsOfATornDownStageAndStillResumes) {
    LiveFixture f;
    f.Install({Layer("bg")}, {Slow("body", "red")});
    f.Play({AddObject("o", "body")});
    f.ReleaseLoads();
    bool finished = false;
    Scene2D::SetDescriptions(NodeDescriptionList{Slow("body", "blue")}, [&] { finished = true; });
    EXPECT_FALSE(Engine::IsRunning());
    const int created = f.slow.created;
    Scene2D::SetLayerDescriptions(std::vector{Layer("bg")}); // the objects go with the old layers
    f.ReleaseLoads();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(Engine::IsRunning());
    EXPECT_EQ(f.slow.created, created);
}

// The probe of the first object throws when its old tree is destroyed during the rebuild. The
// second object is still rebuilt, and the callback and the resume still follow.
TEST(LiveUpdate, AFailingRebuildIsConfinedToItsObject) {
    LiveFixture f;
    f.Install({Layer("bg")}, {Slow("body", "red"), Slow("coat", "grey")});
    f.Play({AddObject("first", "body"), AddObject("second", "coat")});
    f.ReleaseLoads();
    dynamic_cast<ProbeNode*>(f.Object("first").root->FindNode("body"))->throwOnDestroy = true;
    bool finished = false;
    auto body = Slow("body", "blue"), coat = Slow("coat", "green");
    Scene2D::SetDescriptions(NodeDescriptionList{body, coat}, [&] { finished = true; });
    f.ReleaseLoads();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(Engine::IsRunning());
    EXPECT_EQ(f.Object("second").description, coat);
    EXPECT_NE(f.Object("second").root->FindNode("coat"), nullptr);
}

// The assets come from a plain texture source that cannot preload, so the changed object cannot be
// rebuilt. The call then ends at once, with its callback run and the old description still in
// place.
TEST(LiveUpdate, WithoutAnAssetCacheTheObjectsStayAndTheEngineRuns) {
    LiveFixture f;
    f.Install({Layer("bg")}, {Slow("body", "red")});
    TextureAssets notACache;
    f.Play({AddObject("o", "body")}, notACache);
    NodeDescriptionPtr old = f.Object("o").description;
    bool finished = false;
    Scene2D::SetDescriptions(NodeDescriptionList{Slow("body", "blue")}, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(Engine::IsRunning());
    EXPECT_EQ(f.Object("o").description, old);
}

// PartialUpdate tells whether a change can be made in place, and IsEqual whether there is any
// change at all. A moved anchor gives true and false, while a new layer, id, key, type or child
// count gives false for both.
TEST(LiveUpdate, PartialUpdateAndIsEqualCompareDescriptionsByValue) {
    RegisterStageRecords();
    auto anchor = [](float x, std::string layer) { return Anchor("a", std::move(layer), x); };
    struct Case {
        const char* name;
        NodeDescriptionPtr was, now;
        bool partial, equal;
    };
    auto withChildren = [](NodeDescriptionList children) { return GroupAt("g", 0, std::move(children)); };
    // Resetting the list leaves no list at all, which counts as different from a list with no
    // entries.
    auto noList = Group("g", {});
    noList->children.reset();
    auto zero = anchor(0, "bg");
    // The == operator takes 0 and -0 as equal, but IsEqual has to tell them apart. The pair still
    // differs in position alone, so it can be updated in place.
    auto negativeZero = anchor(-0.0f, "bg");
    const std::vector<Case> cases = {
        {"equal anchors", anchor(1, "bg"), anchor(1, "bg"), true, true},
        {"an anchor moved", anchor(1, "bg"), anchor(2, "bg"), true, false},
        {"an anchor in another layer", anchor(1, "bg"), anchor(1, "fg"), false, false},
        {"children added", withChildren({anchor(1, "bg")}), withChildren({anchor(1, "bg"), Anchor("b", "bg", 0)}), false, false},
        {"a child list against none", withChildren({}), noList, false, false},
        {"a child's id changed", withChildren({anchor(1, "bg")}), withChildren({Anchor("b", "bg", 1)}), false, false},
        {"variants keyed alike", Outfit("v", {{"x", anchor(1, "bg")}}), Outfit("v", {{"x", anchor(3, "bg")}}), true, false},
        {"variants keyed otherwise", Outfit("v", {{"x", anchor(1, "bg")}}), Outfit("v", {{"y", anchor(1, "bg")}}), false, false},
        {"a type against another", anchor(0, "bg"), withChildren({}), false, false},
        {"zero against negative zero", zero, negativeZero, true, false},
        {"no old description", nullptr, anchor(0, "bg"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null node is passed, so nothing is moved and just the verdict on the two descriptions
        // is tested.
        EXPECT_EQ(Scene2D::PartialUpdate(nullptr, c.was, c.now), c.partial);
        EXPECT_EQ(Scene2D::IsEqual(c.was, c.now), c.equal);
    }
    // The table covers a missing old description, and this covers a missing new one.
    EXPECT_FALSE(Scene2D::IsEqual(anchor(0, "bg"), nullptr));
}

} // namespace
