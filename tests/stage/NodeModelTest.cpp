/*
 * Tests the node tree below the stage: interned ids, the factory registry and the container node
 * with its transforms. Most tests build a small tree by hand under a camera node with one layer
 * and then examine the nodes or the transforms made for them. A container makes a layer's
 * transform when it is first asked for, along with those of its ancestors. Ids are compared as
 * numbers from a shared table, which the tests clear so that the numbering starts afresh.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "player/stage/CameraNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetCache.h"
#include "stage/StageTestNodes.h"

using namespace Quillora::Player;
using Quillora::Testing::ProbeNode;
using Scene2DNodes::TransformNode;
using Instance = TransformNode::Instance;

namespace {

void ExpectVec(Host::Vec3 actual, Host::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A camera node over one layer "bg" under a scene root, with no stage around it.
struct LayerChain {
    // The members are built in this order and destroyed in reverse. The layers need the stage
    // root, the camera needs the layers, and the loop has to outlast all of them.
    Host::TestLoop loop;
    std::shared_ptr<Host::GameObject> stageRoot = Host::GameObject::Create("root");
    std::shared_ptr<LayerList> layers = [this] {
        auto list = std::make_shared<LayerList>();
        list->push_back(std::make_unique<Scene2DLayer>("bg", nullptr, stageRoot.get()));
        return list;
    }();
    std::shared_ptr<CameraNode> camera = std::make_shared<CameraNode>(layers);

    // The table of ids is shared by all tests, so it is emptied before the first node of a test
    // takes a number.
    LayerChain() { ClearInternedIds(); }
    // Destroys the tree explicitly while the layers, the root and the loop still exist.
    ~LayerChain() { camera->Destroy(); }

    // The parent is given twice: first as the node that takes the child, then as an argument for
    // the new container itself.
    Instance* Container(std::string_view id, Instance& parent) { return Scene2DNodes::AddNode<Instance>(parent, id, &parent); }
};

// Stands in the registry just for its address. It lists no children and makes no node.
struct RecordingFactory : NodeFactory {
    std::span<const NodeDescriptionPtr> GetChildren(const NodeDescription&, const ObjectVariables&) override {
        return {};
    }
    void Preload(ResourceCollector&, const NodeDescription&) override {}
    Node* Create(AssetSource&, const NodeDescriptionPtr&, Instance&) override { return nullptr; }
};

// Two related types that have no factory until a test registers one.
struct BaseDescription : NodeDescription {};
struct DerivedDescription : BaseDescription {};

} // namespace

// With true an unknown id is added, with false it is just looked up and gives -1. The empty id
// gives -1 even with true and takes no place in the table, so unnamed nodes have no number of
// their own.
TEST(InternId, NumbersIdsInOrderOfFirstUseAndNeverGrowsOnSearch) {
    ClearInternedIds();
    EXPECT_EQ(InternId("a", true), 0);
    EXPECT_EQ(InternId("b", true), 1);
    EXPECT_EQ(InternId("a", true), 0);
    EXPECT_EQ(InternId("c", false), -1);
    EXPECT_EQ(InternedIdCount(), 2u);
    EXPECT_EQ(InternId("", true), -1);
    EXPECT_EQ(InternedIdCount(), 2u);

    ProbeNode unnamed("");
    EXPECT_EQ(unnamed.InternedId(), -1);
    ClearInternedIds();
    // Clearing starts again at 0, so "b" now has the number that "a" had. Numbers taken before a
    // clear must not be used after it.
    EXPECT_EQ(InternId("b", true), 0);
}

// The second registration is ignored and not queued. Unregistering the second factory therefore
// changes nothing, and removing the first leaves the type with no factory.
TEST(FactoryRegistry, FirstRegistrationWinsAndOnlyItCanUnregister) {
    RecordingFactory first, second;
    BaseDescription description;
    Scene2D::RegisterFactory<BaseDescription>(&first);
    Scene2D::RegisterFactory<BaseDescription>(&second);
    EXPECT_EQ(Scene2D::GetFactory(description), &first);
    Scene2D::UnregisterFactory<BaseDescription>(&second);
    EXPECT_EQ(Scene2D::GetFactory(description), &first);
    Scene2D::UnregisterFactory<BaseDescription>(&first);
    EXPECT_EQ(Scene2D::GetFactory(description), nullptr); // although the second is still "enabled"
}

// A derived description has no factory until its own type is registered, even though its base has
// one. After that each type finds its own.
TEST(FactoryRegistry, LooksUpTheExactTypeWithoutFallingBackToABase) {
    RecordingFactory base, derived;
    Scene2D::RegisterFactory<BaseDescription>(&base);
    DerivedDescription d;
    EXPECT_EQ(Scene2D::GetFactory(d), nullptr);
    Scene2D::RegisterFactory<DerivedDescription>(&derived);
    EXPECT_EQ(Scene2D::GetFactory(d), &derived);
    EXPECT_EQ(Scene2D::GetFactory(BaseDescription{}), &base);
    // Both factories are local to the test and the registry outlives them, so they are taken out
    // before they go.
    Scene2D::UnregisterFactory<BaseDescription>(&base);
    Scene2D::UnregisterFactory<DerivedDescription>(&derived);
}

// An empty container reports no bounds and leaves the output at zero. Callers have to look at the
// result, since a zero box could also be a real answer.
TEST(TransformNode, ContainerWithoutChildrenDrawsNothing) {
    LayerChain chain;
    TransformNode factory;
    auto description = std::make_shared<TransformNode::Description>();
    EXPECT_TRUE(factory.GetChildren(*description, {}).empty());
    auto* node = chain.Container("empty", *chain.camera);
    Bounds bounds;
    EXPECT_FALSE(node->GetBounds(bounds));
    ExpectVec(bounds.min, {0, 0, 0});
    ExpectVec(bounds.max, {0, 0, 0});
    EXPECT_TRUE(node->GetLayers().empty());
    EXPECT_FALSE(node->HitTest({0, 0}));
}

// The merged box takes the smallest and the largest value on each axis: min x is -2 from "b", min
// y is 0 from "a", and max is 1 from "a" in x and 3 from "b" in y. Layers are listed in the order
// they first occur, with the shared "bg" once. One child that is hit is enough for the group.
TEST(TransformNode, ContainerMergesBoundsLayersAndHitsOfItsChildren) {
    LayerChain chain;
    auto* node = chain.Container("group", *chain.camera);
    auto* a = Scene2DNodes::AddNode<ProbeNode>(*node, "a");
    auto* b = Scene2DNodes::AddNode<ProbeNode>(*node, "b");
    Scene2DNodes::AddNode<ProbeNode>(*node, "c"); // reports nothing
    a->bounds = Bounds{{0, 0, 0}, {1, 1, 0}};
    b->bounds = Bounds{{-2, 0.5f, 0}, {0.5f, 3, 1}};
    a->layers = {"fg", "bg"};
    b->layers = {"bg", "ui"};
    b->hit = true;
    Bounds bounds;
    ASSERT_TRUE(node->GetBounds(bounds));
    ExpectVec(bounds.min, {-2, 0, 0});
    ExpectVec(bounds.max, {1, 3, 1});
    EXPECT_EQ(node->GetLayers(), (std::vector<std::string>{"fg", "bg", "ui"}));
    EXPECT_TRUE(node->HitTest({0, 0}));
}

// The values are stored in the node until there is a transform to put them on. A scale of 2 with a
// flip becomes -2 in x and stays 2 in y, and z stays 1.
TEST(TransformNode, FieldsSetBeforeAnyLayerTransformReachTheTransformWhenItIsMade) {
    LayerChain chain;
    auto* root = chain.Container("root", *chain.camera);
    auto* node = chain.Container("group", *root);
    node->SetXY(100, 20);
    node->SetZ(-0.5f);
    node->SetRotation(30);
    node->SetScale(2);
    node->SetFlip(true);
    // GetLayerTransform just looks, so it gives null here, while GetOrAdd below creates what is
    // missing.
    EXPECT_EQ(node->GetLayerTransform("bg"), nullptr);

    Host::GameObject* t = node->GetOrAdd("bg");
    ASSERT_NE(t, nullptr);
    ExpectVec(t->GetLocalPosition(), {100, 20, -0.5f});
    ExpectVec(t->GetLocalEulerAngles(), {0, 0, 30});
    ExpectVec(t->GetLocalScale(), {-2, 2, 1});
    // Once the transform exists, a setter changes it directly, with no need to ask for it again.
    node->SetFlip(false);
    ExpectVec(t->GetLocalScale(), {2, 2, 1});
    // A second request returns the transform already made, so callers may ask as often as they
    // like.
    EXPECT_EQ(node->GetOrAdd("bg"), t);

    // The chain hangs from the camera node's transform under the layer root.
    Host::GameObject* rootTransform = root->GetLayerTransform("bg");
    ASSERT_NE(rootTransform, nullptr);
    EXPECT_EQ(t->GetParent(), rootTransform);
    Host::GameObject* cameraTransform = rootTransform->GetParent();
    ASSERT_NE(cameraTransform, nullptr);
    EXPECT_EQ(cameraTransform, chain.camera->GetLayerTransform("bg"));
    EXPECT_EQ(cameraTransform->GetName(), "camera");
    EXPECT_EQ(cameraTransform->GetParent(), (*chain.layers)[0]->GetRoot());
    EXPECT_EQ(cameraTransform->GetParent()->GetName(), "layer<bg>");
}

// The request goes up the parents and fails at the layers, where the name is unknown. No ancestor
// may be left with a transform that belongs to no layer.
TEST(TransformNode, UnknownOrEmptyLayerMakesNoTransformAnywhere) {
    LayerChain chain;
    auto* root = chain.Container("root", *chain.camera);
    auto* node = chain.Container("group", *root);
    EXPECT_EQ(node->GetOrAdd("nowhere"), nullptr);
    EXPECT_EQ(node->GetOrAdd(""), nullptr);
    EXPECT_EQ(root->GetLayerTransform("nowhere"), nullptr);
    EXPECT_EQ(chain.camera->GetLayerTransform("nowhere"), nullptr);
}

// Hiding works through the parent: its transforms become inactive and its updates no longer reach
// the children. The child keeps its own visible flag, so showing the parent again needs no repair
// below it.
TEST(TransformNode, HidingDeactivatesLayerTransformsAndStopsUpdates) {
    LayerChain chain;
    auto* node = chain.Container("group", *chain.camera);
    auto* leaf = Scene2DNodes::AddNode<ProbeNode>(*node, "leaf");
    Host::GameObject* t = node->GetOrAdd("bg");
    node->UpdateNode(0.5f);
    node->SetVisible(false);
    EXPECT_FALSE(t->ActiveSelf());
    EXPECT_TRUE(leaf->visible); // children are not told
    node->UpdateNode(0.5f);
    // The count is still 1 from the update made before hiding, so the second update did not reach
    // the leaf.
    EXPECT_EQ(leaf->updates, 1);
    // A transform made while hidden starts inactive.
    EXPECT_FALSE(chain.Container("inner", *node)->GetOrAdd("bg")->ActiveInHierarchy());
}

// FindNode starts with the node itself and goes depth first, so of two nodes with the same id it
// returns the one in the branch added earlier. FindChild looks at direct children and therefore
// finds the other one.
TEST(TransformNode, FindsNodesByInternedIdWithoutGrowingTheTable) {
    LayerChain chain;
    auto* root = chain.Container("root", *chain.camera);
    auto* group = chain.Container("group", *root);
    auto* leaf = Scene2DNodes::AddNode<ProbeNode>(*group, "leaf");
    auto* twin = Scene2DNodes::AddNode<ProbeNode>(*root, "leaf"); // later in depth-first order
    // Taken once all nodes exist, so any later growth would come from the searches. An id that was
    // never interned cannot belong to a node, and looking for it must not add it.
    std::size_t count = InternedIdCount();
    EXPECT_EQ(root->FindNode("leaf"), leaf);
    EXPECT_NE(root->FindNode("leaf"), twin);
    EXPECT_EQ(root->FindNode("root"), root);
    EXPECT_EQ(root->FindChild("leaf"), twin); // direct children only
    EXPECT_EQ(root->FindNode("never used"), nullptr);
    EXPECT_EQ(root->FindChild("never used"), nullptr);
    EXPECT_EQ(InternedIdCount(), count);
}

// The camera node is the top here, so every node below it answers with the child of the camera
// that it hangs from. The top has nothing above it and returns itself.
TEST(TransformNode, RootIsTheNodeJustBelowTheTopOfTheTree) {
    LayerChain chain;
    auto* root = chain.Container("root", *chain.camera);
    auto* group = chain.Container("group", *root);
    auto* inner = chain.Container("inner", *group);
    EXPECT_EQ(root->Root(), root);
    EXPECT_EQ(inner->Root(), root);
    EXPECT_EQ(chain.camera->Root(), chain.camera.get());
}

// The list applies at every level: "keptLeaf" has to be named itself, and being inside a kept
// group is not enough. The node that the call is made on stays without being listed.
TEST(TransformNode, PruneToKeepsListedIdsAndDestroysTheRest) {
    LayerChain chain;
    auto* root = chain.Container("root", *chain.camera);
    auto* kept = chain.Container("kept", *root);
    auto* keptLeaf = Scene2DNodes::AddNode<ProbeNode>(*kept, "keptLeaf");
    auto* droppedLeaf = Scene2DNodes::AddNode<ProbeNode>(*kept, "droppedLeaf");
    auto* dropped = Scene2DNodes::AddNode<ProbeNode>(*root, "dropped");
    (void)droppedLeaf;
    (void)dropped;

    // The ids are looked up without adding them, since the nodes already gave them their numbers.
    root->PruneTo({InternId("kept", false), InternId("keptLeaf", false)});
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0].get(), kept);
    ASSERT_EQ(kept->Children().size(), 1u);
    EXPECT_EQ(kept->Children()[0].get(), keptLeaf);
    EXPECT_EQ(keptLeaf->destroyed, 0);

    // An empty list drops all children, after which the pointers to them above must not be used.
    root->PruneTo({});
    EXPECT_TRUE(root->Children().empty());
}

TEST(TransformNode, DestroyEmptiesTheSubtreeKeepsTheNodeListedAndIsSafeToRepeat) {
    LayerChain chain;
    auto* root = chain.Container("root", *chain.camera);
    auto* group = chain.Container("group", *root);
    auto* leaf = Scene2DNodes::AddNode<ProbeNode>(*group, "leaf");
    // A weak pointer shows whether the leaf was really released without keeping it alive.
    std::weak_ptr<Node> leafAlive = group->Children()[0];
    // Holding a share keeps the transform readable after the node lets go of it. It is switched
    // off at once, while its destruction is still pending.
    auto transform = group->GetOrAdd("bg")->Shared();
    (void)leaf;

    group->Destroy();
    EXPECT_TRUE(leafAlive.expired()); // the container dropped it after destroying it
    EXPECT_TRUE(group->Children().empty());
    EXPECT_FALSE(transform->ActiveSelf());
    EXPECT_TRUE(transform->IsDestroyPending());
    // Destroying a node does not take it out of its parent's list, so the parent still owns it and
    // the pointer stays valid for the calls below.
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0].get(), group);

    // Nothing more happens to a destroyed container.
    group->Destroy();
    group->SetVisible(true);
    EXPECT_FALSE(group->IsVisible());
    // A destroyed container makes no new transforms, as nobody would clean them up. The other
    // calls have to pass without effect.
    EXPECT_EQ(group->GetOrAdd("bg"), nullptr);
    group->SetXY(5, 5);
    group->UpdateNode(1);
}

// The factory copies position and scale from the description and adds the new container to the
// parent. It builds no children itself; it just lists them for the caller.
TEST(TransformNode, FactoryCreatesAPlacedContainerAndListsItsChildren) {
    LayerChain chain;
    TransformNode factory;
    auto description = std::make_shared<TransformNode::Description>();
    description->id = "group";
    description->x = 12;
    description->y = -3;
    description->scale = 0.5f;
    auto child = std::make_shared<TransformNode::Description>();
    description->AddChild(child);
    EXPECT_EQ(factory.GetChildren(*description, {}).size(), 1u);
    // A description of another type has no child list the factory could know, so it gives an empty
    // one. Create answers the same mismatch with null.
    EXPECT_TRUE(factory.GetChildren(NodeDescription{}, {}).empty());

    auto* root = chain.Container("root", *chain.camera);
    AssetCache assets;
    Node* node = factory.Create(assets, description, *root);
    auto* container = dynamic_cast<Instance*>(node);
    ASSERT_NE(container, nullptr);
    // The parent holds the new node as its last child, and the pointer returned refers to that
    // same node.
    EXPECT_EQ(root->Children().back().get(), node);
    EXPECT_EQ(container->GetXY(), (Host::Vec2{12, -3}));
    EXPECT_FLOAT_EQ(container->GetScale(), 0.5f);
    EXPECT_EQ(factory.Create(assets, std::make_shared<NodeDescription>(), *root), nullptr);
}
