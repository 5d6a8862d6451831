/*
 * Exercises the sequence node, which shows one child at a time by holding its running time against
 * the frames' delays. The factory makes only the sequence; a child for each frame with a node is
 * added under it afterwards, by the stage or by the rig here, and starts hidden. Timing is tested
 * on the bare rig, then the same node is built through the stage, asked for its children and sent
 * through the binary serializer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/stage/ImageNode.h"
#include "player/stage/SequenceNode.h"
#include "player/stage/StageRecords.h"
#include "player/story/StoryDataLoader.h"
#include "resources/BinarySerializer.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::SequenceNode;

namespace {

std::shared_ptr<SequenceNode::Description>
Sequence(std::string id, std::vector<std::pair<NodeDescriptionPtr, float>> frames, bool loop) {
    auto d = std::make_shared<SequenceNode::Description>();
    d->id = std::move(id);
    d->loop = loop;
    // A null node still adds its frame, so its delay counts towards the total as a gap.
    for (auto& [node, delay] : frames) d->AddFrame(node, delay);
    return d;
}

// A sequence built straight under a bare container, one probe child per named frame.
struct FrameRig {
    Scene2DNodes::TransformNodeInstance top{"top", nullptr};
    SequenceNode factory;
    std::shared_ptr<SequenceNode::Description> description;
    SequenceNode::Instance* sequence = nullptr;
    // These pointers and the sequence above own nothing; the nodes belong to the tree under top.
    std::vector<ProbeNode*> probes;

    FrameRig(std::vector<std::pair<std::string, float>> frames, bool loop) {
        // Has to run before any node is made, because nodes are numbered by this table and a later
        // clear would leave them with stale numbers.
        ClearInternedIds();
        std::vector<std::pair<NodeDescriptionPtr, float>> list;
        for (auto& [id, delay] : frames) list.emplace_back(id.empty() ? nullptr : Probe(id), delay);
        description = Sequence("seq", list, loop);
        // Lives only as long as the constructor, so the sequence must not hold on to it.
        AssetCache assets;
        sequence = static_cast<SequenceNode::Instance*>(factory.Create(assets, description, top));
        for (auto& [id, delay] : frames)
            if (!id.empty()) probes.push_back(Scene2DNodes::AddNode<ProbeNode>(*sequence, id));
    }
    // Takes down the whole tree, after which the raw pointers are dead.
    ~FrameRig() { top.Destroy(); }

    // The ids of the frames shown now.
    std::string Shown() const {
        // The first probe reads "A", the last "C" and those between "B", so with two probes the
        // second is "C". Frames without a node have no letter. Two visible at once would give two
        // letters and fail the comparison.
        std::string shown;
        for (auto* p : probes)
            if (p->visible) shown += p == probes.front() ? "A" : p == probes.back() ? "C" : "B";
        return shown;
    }
};

TEST(SequenceNode, UpdateShowsTheFrameWhoseHalfOpenWindowHoldsTheTime) {
    struct Step {
        float dt;
        const char* shown;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> frames;
        bool loop;
        std::vector<Step> steps;
    };
    // A window includes its start and excludes its end. In the first case the times are 0.25 (A),
    // 0.5 (C, exactly on the boundary), 1.0 (wrapped to 0, A), 1.75 (0.75, C) and 2.25 (0.25, A).
    // A step of 3.75 wraps three times and lands on 0.75. A zero delay makes an empty window, so
    // time 0 already belongs to the next frame. Without looping, 1.2 is past the total of 1 and
    // shows nothing.
    const std::vector<Case> cases = {
        {"looping wraps to the first frame",
         {{"a", 0.5f}, {"b", 0.5f}},
         true,
         {{0.25f, "A"}, {0.25f, "C"}, {0.5f, "A"}, {0.75f, "C"}, {0.5f, "A"}}},
        {"a big step wraps more than once", {{"a", 0.5f}, {"b", 0.5f}}, true, {{3.75f, "C"}}},
        {"without looping nothing shows past the end",
         {{"a", 0.5f}, {"b", 0.5f}},
         false,
         {{0.25f, "A"}, {0.5f, "C"}, {0.45f, ""}, {5, ""}}},
        {"a zero-delay frame is never shown",
         {{"a", 0}, {"b", 0.5f}, {"c", 0.5f}},
         true,
         {{0, "B"}, {0.5f, "C"}, {0.5f, "B"}}},
        {"a total under a thousandth stays at the first positive delay",
         {{"a", 0}, {"b", 0.0005f}},
         true,
         {{0.3f, "C"}, {7, "C"}}},
        {"all-zero delays show nothing", {{"a", 0}, {"b", 0}}, true, {{0.3f, ""}}},
        {"a frame without a node shows nothing in its window",
         {{"a", 0.5f}, {"", 0.5f}, {"c", 0.5f}},
         true,
         {{0.25f, "A"}, {0.5f, ""}, {0.5f, "C"}, {0.5f, "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRig rig(c.frames, c.loop);
        // Nothing is visible until the first update, even though time 0 lies in a frame's window.
        EXPECT_EQ(rig.Shown(), "") << "frames start hidden";
        float at = 0;
        for (const auto& step : c.steps) {
            rig.sequence->UpdateNode(step.dt);
            at += step.dt;
            EXPECT_EQ(rig.Shown(), step.shown) << "at " << at;
        }
        for (auto* p : rig.probes) EXPECT_EQ(p->updates, 0) << "frames get no update";
    }
}

TEST(SequenceNode, ShowingRestartsOnlyASequenceThatDoesNotLoop) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        FrameRig rig({{"a", 0.5f}, {"b", 0.5f}}, loop);
        EXPECT_FLOAT_EQ(rig.sequence->GetTotal(), 1);
        rig.sequence->UpdateNode(0.75f);
        EXPECT_EQ(rig.Shown(), "C");
        // Hiding and showing sets a one-shot sequence back to 0, so 0.1 falls in the first frame.
        // A looping one carries on from 0.75 to 0.85, still in the second.
        rig.sequence->SetVisible(false);
        rig.sequence->SetVisible(true);
        rig.sequence->UpdateNode(0.1f);
        EXPECT_EQ(rig.Shown(), loop ? "C" : "A");
        EXPECT_FLOAT_EQ(rig.sequence->GetTime(), loop ? 0.85f : 0.1f);
    }
}

TEST(SequenceNode, TheStageBuildsEveryFrameAsAHiddenChild) {
    StageFixture f;
    auto unknown = std::make_shared<NodeDescription>(); // no factory for the bare base record
    unknown->id = "ghost";
    f.Install({Layer("bg")},
              {Sequence("seq", {{Probe("a"), 0.5f}, {nullptr, 0.5f}, {unknown, 0.5f}, {Probe("b"), 0.5f}}, true)});
    f.Play({AddObject("anim", "seq")});
    // Searches the object's whole tree, while FindChild below looks in the sequence itself.
    auto* sequence = dynamic_cast<SequenceNode::Instance*>(f.Object("anim").root->FindNode("seq"));
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->Children().size(), 2u); // the null and the unknown frame make no node
    auto* a = dynamic_cast<ProbeNode*>(sequence->FindChild("a"));
    auto* b = dynamic_cast<ProbeNode*>(sequence->FindChild("b"));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);

    f.Stage().UpdateModule(0.25f);
    EXPECT_TRUE(a->visible);
    // The time is now 1.75. Four frames of 0.5 give "b" the window from 1.5 to 2, because the two
    // frames without a node still take up their time.
    f.Stage().UpdateModule(1.5f);
    EXPECT_FALSE(a->visible);
    EXPECT_TRUE(b->visible);
}

TEST(SequenceNode, ChildrenAreTheFrameNodesAndNoneWithoutAFrameList) {
    SequenceNode factory;
    auto a = Probe("a");
    auto d = Sequence("seq", {{a, 1}, {nullptr, 1}}, true);
    auto children = factory.GetChildren(*d, {});
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], a);
    // The null keeps its place, so the list lines up with the frames by index.
    EXPECT_EQ(children[1], nullptr);
    // An absent frame list is a valid state and differs from an empty one; both the factory and
    // its callers have to cope with it.
    d->frames.reset();
    EXPECT_TRUE(factory.GetChildren(*d, {}).empty());
    // A description of another kind gives an empty list too.
    EXPECT_TRUE(factory.GetChildren(*a, {}).empty());
}

TEST(SequenceNode, ItsRecordsReadBackUnderTheirStoredNames) {
    // The record types have to be registered before anything is written or read under their stored
    // names.
    RegisterStageRecords();
    auto frame = std::make_shared<Scene2DNodes::ImageNode::Description>();
    frame->id = "f1";
    auto seq = Sequence("seq", {{frame, 0.25f}, {nullptr, 0.5f}}, false);
    Drama::Scene2DData data;
    data.descriptions = NodeDescriptionList{seq};
    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes.has_value());
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    ASSERT_TRUE(back && back->descriptions);
    // The list holds base pointers, so the cast proves that the concrete type came back and not
    // just the shared fields. The same goes for the image node inside the first frame.
    auto* read = dynamic_cast<SequenceNode::Description*>((*back->descriptions)[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->loop);
    ASSERT_TRUE(read->frames && read->frames->size() == 2);
    EXPECT_FLOAT_EQ((*read->frames)[0]->delay, 0.25f);
    ASSERT_NE(dynamic_cast<Scene2DNodes::ImageNode::Description*>((*read->frames)[0]->node.get()), nullptr);
    EXPECT_EQ((*read->frames)[0]->node->id, "f1");
    // A frame without a node survives as a frame with a null node; dropping it would shorten the
    // sequence by its 0.5.
    EXPECT_EQ((*read->frames)[1]->node, nullptr);
}

} // namespace
