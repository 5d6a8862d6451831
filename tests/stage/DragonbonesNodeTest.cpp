/*
 * Covers the DragonBones nodes from loading to drawing: how the loader picks and caches files, how
 * a node builds, animates, tints and swaps slot displays, how touches drag bones and a spring
 * returns them, and how anchor, skin and variants nodes act on a skeleton node found by its id.
 * The stage fixture supplies the skeletal assets and feeds touches through a static hook, while
 * the loader tests use a provider that logs each name asked for. Many changes are requests that
 * take effect at the next UpdateNode, so tests call it before they check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/window/RenderTestLoop.h"
#include "player/stage/DragonbonesAnchorNode.h"
#include "player/stage/DragonbonesNode.h"
#include "player/stage/DragonbonesSkinNode.h"
#include "player/stage/DragonbonesVariantsNode.h"
#include "player/stage/ImageNode.h"
#include "player/stage/StageRecords.h"
#include "player/story/StoryDataLoader.h"
#include "resources/BinarySerializer.h"
#include "stage/SkeletalStage.h"
#include "support/Golden.h"
#include "support/MemoryProvider.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
using Scene2DNodes::DragonbonesAnchorNode;
using Scene2DNodes::DragonbonesNode;
using Scene2DNodes::DragonbonesSkinNode;
using Scene2DNodes::DragonbonesVariantsNode;

namespace {

std::shared_ptr<DragonbonesNode::Description> Hero(std::string id = "hero") {
    auto d = std::make_shared<DragonbonesNode::Description>();
    d->id = std::move(id);
    d->path = "hero_ske.json";
    d->layer = "bg";
    return d;
}

// The radius is how far a touch may be from the bone and still grab it.
DragonbonesNode::Interaction Grab(std::string bone, float radius = 3) {
    DragonbonesNode::Interaction i;
    i.bone = std::move(bone);
    i.interactRadius = radius;
    return i;
}

template <class LoopType = Host::TestLoop>
struct DragonbonesStageT : StageFixtureT<LoopType> {
    // Declared in the fixture, so the assets live as long as the stage that plays from them.
    SkeletalAssets skeletal;
    std::vector<DragonbonesNode::Touch> touches;

    template <class... Args>
    explicit DragonbonesStageT(Args&&... args) : StageFixtureT<LoopType>(std::forward<Args>(args)...) {
        skeletal.AddHero();
        skeletal.AddSkin();
        // The hook is static and captures this fixture, so the destructor has to clear it; a later
        // call would otherwise read a destroyed vector. A test sets touches and the next
        // UpdateNode sees them.
        DragonbonesNode::touchInput = [this] { return std::span<const DragonbonesNode::Touch>(touches); };
    }
    ~DragonbonesStageT() { DragonbonesNode::touchInput = nullptr; }

    // Builds one object "o" from a group of the descriptions.
    void Show(NodeDescriptionList nodes, int width = 200, int height = 100) {
        this->Install({Layer("bg")}, {Group("g", std::move(nodes))}, width, height);
        this->Play({AddObject("o", "g")}, skeletal);
    }
    template <class T = DragonbonesNode::Instance>
    T* Find(std::string_view id) {
        // Null if the id is not found or the node has another type, so tests check the result
        // before using it.
        return dynamic_cast<T*>(this->Object("o").root->FindNode(id));
    }
    // The screen point of a point in the armature display's local space (y up).
    Host::Vec2 Screen(DragonbonesNode::Instance& node, Host::Vec2 local) {
        // Goes from the display's local space to the world and then through the main camera,
        // because touches are given in screen points.
        Host::Vec3 world = node.Display()->Object()->TransformPoint({local.x, local.y, 0});
        Host::Vec3 screen = this->scene.mainCamera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    Host::Vec2 BoneScreen(DragonbonesNode::Instance& node, const char* bone) {
        // FindBone gives the index shared by the armature data and the skeleton's bone list. The
        // bone's position is in armature space and has to be converted to the display's local
        // space first.
        auto& b = node.Display()->GetSkeleton().Bones()[node.Display()->Data().FindBone(bone)];
        return Screen(node, node.Display()->ArmatureToLocal(b.worldX, b.worldY));
    }
};
using DragonbonesStage = DragonbonesStageT<>;

float Seconds(DragonbonesNode::Instance& node) { return node.AnimationState()->CurrentTime(); }

// A provider that records every name asked for.
struct RecordingProvider : MemoryProvider {
    std::vector<std::string> asked;
    void LoadDataImplementation(const std::string& name, BytesCallback onLoaded) override {
        // Logged before the request is passed on: an answer may arrive inside the call and ask for
        // the next file, which would then be logged ahead of this one.
        asked.push_back(name);
        MemoryProvider::LoadDataImplementation(name, std::move(onLoaded));
    }
    void LoadDataImplementation(const std::string& name, BufferedCallback onLoaded) override {
        asked.push_back(name);
        MemoryProvider::LoadDataImplementation(name, std::move(onLoaded));
    }
    void Put(const std::string& name, const std::string& text) { files[name] = ByteArray(text.begin(), text.end()); }
};

// Works only with a provider that answers before Load returns: the callback writes to locals by
// reference, and the result is returned straight away.
DragonbonesNode::DragonBonesDataPtr LoadNow(const std::vector<std::string>& names, int* deliveries = nullptr) {
    DragonbonesNode::DragonBonesDataPtr result;
    DragonbonesNode::Loader::Load(names, [&](DragonbonesNode::DragonBonesDataPtr data) {
        result = std::move(data);
        if (deliveries) ++*deliveries;
    });
    return result;
}

} // namespace

// ---- Loader ----

TEST(DragonbonesLoader, NameFormsPickTheAtlasAndImageNames) {
    struct Case {
        std::vector<std::string> names;
        bool delivered;
        std::vector<std::string> asked; // in order
        std::size_t atlases;
    };
    // For an atlas name derived from the armature, the image is sought in the armature's folder,
    // so "a/b_ske.json" leads to "a/hero_tex.png". For an atlas named explicitly, the image name
    // is used as it stands, without the folder "p/".
    const std::string atlas = SkeletalFixtures::DragonBonesAtlas; // "imagePath": "hero_tex.png"
    // An empty second name means the derived atlas, and the third name is then not asked for. The
    // prefix "Assets/Resources/" is dropped from the image's path but kept for the texts. A
    // missing atlas still delivers the armature, with no atlases. A name without "_ske", such as
    // "b.json", or an empty one fails before anything is asked for.
    const Case cases[] = {
        {{"a/b_ske.json"}, true, {"a/b_ske.json", "a/b_tex.json", "a/hero_tex.png"}, 1},
        {{"a/b_ske.json", "", "x_tex.json"}, true, {"a/b_ske.json", "a/b_tex.json", "a/hero_tex.png"}, 1},
        {{"a/b_ske.json", "p/q.json"}, true, {"a/b_ske.json", "p/q.json", "hero_tex.png"}, 1},
        {{"Assets/Resources/chars/h_ske.json"}, true,
         {"Assets/Resources/chars/h_ske.json", "Assets/Resources/chars/h_tex.json", "chars/hero_tex.png"}, 1},
        {{"a/b_ske.json", "missing.json"}, true, {"a/b_ske.json", "missing.json"}, 0},
        {{"b.json"}, false, {}, 0},
        {{""}, false, {}, 0},
        {{"nothing_ske.json"}, false, {"nothing_ske.json"}, 0},
    };
    for (const auto& c : cases) {
        // A fresh provider for each case starts with an empty log, and since a change of provider
        // empties the caches, no text is answered from an earlier case.
        auto provider = std::make_shared<RecordingProvider>();
        for (const char* name : {"a/b_ske.json", "Assets/Resources/chars/h_ske.json"})
            provider->Put(name, SkeletalFixtures::DragonBonesArmature);
        for (const char* name : {"a/b_tex.json", "p/q.json", "x_tex.json", "Assets/Resources/chars/h_tex.json"})
            provider->Put(name, atlas);
        ResourceProvider::SetProvider(provider);
        int deliveries = 0;
        auto data = LoadNow(c.names, &deliveries);
        std::string label = c.names[0] + " +" + std::to_string(c.names.size() - 1);
        // Failure is delivered as well, as a null, so a caller waiting for the callback is not
        // left hanging.
        EXPECT_EQ(deliveries, 1) << label;
        EXPECT_EQ(data != nullptr, c.delivered) << label;
        EXPECT_EQ(provider->asked, c.asked) << label;
        if (data) {
            ASSERT_EQ(data->atlases.size(), c.atlases) << label;
            for (auto& [json, texture] : data->atlases) {
                ASSERT_NE(texture, nullptr) << "a missing image gets a placeholder";
                // No case supplies an image, so each texture here is the placeholder, 2 wide.
                EXPECT_EQ(texture->Width(), 2);
                EXPECT_EQ(texture->Format(), Host::TextureFormat::ARGB32);
            }
        }
    }
    // The provider is global state, so it is cleared for the tests that follow.
    ResourceProvider::SetProvider(nullptr);
}

TEST(DragonbonesLoader, CachesReadATextOnceUntilTheProviderChanges) {
    auto provider = std::make_shared<RecordingProvider>();
    provider->Put("c/h_ske.json", SkeletalFixtures::DragonBonesArmature);
    provider->Put("c/h_tex.json", SkeletalFixtures::DragonBonesAtlas);
    provider->Put("bad_ske.json", "{ not json");
    ResourceProvider::SetProvider(provider);
    auto first = LoadNow({"c/h_ske.json"});
    auto second = LoadNow({"c/h_ske.json"});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->armature, second->armature) << "the parsed map is shared";
    EXPECT_EQ(std::count(provider->asked.begin(), provider->asked.end(), "c/h_ske.json"), 1);
    EXPECT_EQ(std::count(provider->asked.begin(), provider->asked.end(), "c/h_tex.json"), 1);
    // Text that does not parse delivers null.
    EXPECT_EQ(LoadNow({"bad_ske.json"}), nullptr);

    auto other = std::make_shared<RecordingProvider>();
    // The files are the same in both providers, so a different armature pointer below can only
    // come from parsing again.
    other->files = provider->files;
    ResourceProvider::SetProvider(other);
    // Changing the provider does not empty the cache by itself: the entry is still there until the
    // next load. The count of one also shows that the text that failed to parse left no entry.
    EXPECT_TRUE(DragonbonesNode::ArmatureCache().Keys().size() == 1);
    auto third = LoadNow({"c/h_ske.json"});
    ASSERT_TRUE(third);
    EXPECT_NE(third->armature, first->armature) << "a new provider empties the caches first";
    EXPECT_EQ(other->asked.front(), "c/h_ske.json");
    ResourceProvider::SetProvider(nullptr);
}

TEST(DragonbonesLoader, DeferredAnswersDeliverOnceInArrivalOrder) {
    auto provider = std::make_shared<RecordingProvider>();
    provider->Put("d_ske.json", SkeletalFixtures::DragonBonesArmature);
    provider->Put("one.json", SkeletalFixtures::DragonBonesAtlas);
    provider->Put("two.json", SkeletalFixtures::DragonBonesSkinAtlas);
    // Requests now wait in the pending list until the test answers them, one at a time and in any
    // order.
    provider->deferred = true;
    ResourceProvider::SetProvider(provider);
    int deliveries = 0;
    DragonbonesNode::DragonBonesDataPtr data;
    DragonbonesNode::Loader::Load({"d_ske.json", "one.json", "two.json"}, [&](auto d) {
        data = d;
        ++deliveries;
    });
    // Answer in a scrambled order: the armature, then the second atlas and its image first.
    auto run = [&](std::size_t i) {
        // The answer is taken out and erased before it runs, because running it may append new
        // requests to the same list.
        auto answer = std::move(provider->pending.at(i));
        provider->pending.erase(provider->pending.begin() + static_cast<long>(i));
        answer();
    };
    // The armature's answer asks for both atlases, leaving one.json and two.json. Answering
    // two.json appends its image and answering one.json appends the other, so the last entry is
    // the image of one.json. Answering from the back therefore completes one.json first, and it
    // becomes atlas 0 although two.json's text came earlier.
    run(0);                                  // armature
    run(1);                                  // two.json
    run(0);                                  // one.json
    while (!provider->pending.empty()) run(provider->pending.size() - 1); // images, last first
    // The data is handed over once, after the last answer, not once for each atlas.
    EXPECT_EQ(deliveries, 1);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->atlases.size(), 2u);
    EXPECT_EQ((*data->atlases[0].first)["imagePath"], "hero_tex.png") << "one.json's image was answered first";
    ResourceProvider::SetProvider(nullptr);
}

// ---- Construction and animation ----

TEST(DragonbonesNode, BuildsInSlotOrderAndDropsInteractionsForMissingBones) {
    DragonbonesStage f;
    auto d = Hero();
    // The bone "nobody" does not exist and its entry is dropped, so three entries become two. What
    // remains is reversed: hand, then upper.
    d->interactions = std::vector<DragonbonesNode::Interaction>{Grab("upper"), Grab("nobody"), Grab("hand")};
    f.Show({d});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    auto* object = node->Display()->Object();
    EXPECT_EQ(object->GetName(), "hero");
    ASSERT_EQ(object->GetChildren().size(), 3u);
    EXPECT_EQ(object->GetChildren()[1]->GetName(), "hat");
    // Slot objects take the render layer of the node's object.
    EXPECT_EQ(object->GetLayer(), object->GetChildren()[2]->GetLayer());
    ASSERT_TRUE(node->Interactions());
    ASSERT_EQ(node->Interactions()->size(), 2u);
    EXPECT_EQ((*node->Interactions())[0].interaction.bone, "hand") << "the list is reversed";
    EXPECT_EQ(node->Materials().size(), 1u);
    EXPECT_EQ(node->Materials()[0]->GetName(), std::string(node->Materials()[0]->GetMainTexture()->Name()) + "_UI_Mat");
    // Building leaves nothing behind in the shared factory.
    EXPECT_EQ(Host::Skeletal::DragonBonesFactory::Shared().Count(), 0u);
    EXPECT_EQ(node->GetLayers(), std::vector<std::string>{"bg"});

}

TEST(DragonbonesNode, AnArmatureNameTheFileLacksBuildsNoNode) {
    DragonbonesStage missing;
    auto wrong = Hero();
    // The file itself loads; only the armature name does not match, and that alone is enough for
    // no node to be built.
    wrong->armature = "nobody";
    missing.Show({wrong});
    EXPECT_EQ(missing.Find("hero"), nullptr);
}

TEST(DragonbonesNode, AnimatePosesAtAFractionThenPlays) {
    DragonbonesStage f;
    f.Show({Hero()});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    // A value from 0 to 1 is a fraction of the length: half of walk is 1 s, so it lasts 2 s and
    // 0.25 below gives 0.5 s.
    node->Animate("walk", 0.5f);
    ASSERT_TRUE(node->AnimationState());
    EXPECT_FLOAT_EQ(Seconds(*node), 1.0f);
    EXPECT_EQ(node->AnimationState()->PlayTimes(), 1) << "a pose plays once";
    Host::Vec2 atOne = node->GetBonePosition("hand");
    node->Animate("walk", 0.25f);
    EXPECT_FLOAT_EQ(Seconds(*node), 0.5f);
    EXPECT_NE(node->GetBonePosition("hand").x, atOne.x);
    node->UpdateNode(0.5f);
    EXPECT_FLOAT_EQ(Seconds(*node), 0.5f) << "a held pose does not advance";
    // A negative fraction means play instead of pose. Time starts again from 0, so an update of
    // 0.25 s leads to 0.25 s.
    node->Animate("walk", -1);
    EXPECT_EQ(node->AnimationState()->PlayTimes(), 0) << "the animation's own play count: loops";
    node->UpdateNode(0.25f);
    EXPECT_FLOAT_EQ(Seconds(*node), 0.25f);
    // An unknown animation is ignored and the current one stays.
    node->Animate("nope", 0.5f);
    EXPECT_EQ(node->AnimationState()->Name(), "walk");
    node->Animate("", 0);
    node->UpdateNode(0.25f);
    EXPECT_FLOAT_EQ(Seconds(*node), 0.25f) << "an empty name stops everything";
    // A bone that does not exist gives position 0 and no error.
    EXPECT_EQ(f.Find("hero")->GetBonePosition("nobody").x, 0);
}

TEST(DragonbonesNode, SetColorTintsItsLayerAndSwitchesSaturationOnOnce) {
    DragonbonesStage f;
    f.Show({Hero()});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    auto& m = *node->Materials()[0];
    // An alpha other than 1 is set first, to show that tinting changes the colour channels and
    // leaves alpha alone.
    m.SetColor({1, 1, 1, 0.5f});
    node->SetColor("fg", {0.2f, 0.2f, 0.2f, 1}, 0.5f);
    EXPECT_FALSE(m.IsKeywordEnabled("SATURATION")) << "another layer changes nothing";
    EXPECT_FLOAT_EQ(m.GetColor().r, 1);
    // Full saturation as the first request does not need the keyword, so it stays off until a
    // value below 1 arrives.
    node->SetColor("bg", {0.2f, 0.4f, 0.6f, 1}, 1);
    EXPECT_FALSE(m.IsKeywordEnabled("SATURATION"));
    EXPECT_FLOAT_EQ(m.GetColor().g, 0.4f);
    EXPECT_FLOAT_EQ(m.GetColor().a, 0.5f) << "alpha kept";
    node->SetColor("bg", {1, 1, 1, 1}, 0.5f);
    EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
    // Once on, the keyword stays on; full saturation is then expressed by the value 1 of the
    // property.
    node->SetColor("bg", {1, 1, 1, 1}, 1);
    EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
    EXPECT_FLOAT_EQ(m.GetFloat(Host::Shader::PropertyToID("_Saturation")), 1);
}

TEST(DragonbonesNode, SlotDisplaysApplyTheLastRequestAtTheNextUpdate) {
    DragonbonesStage f;
    f.Show({Hero()});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    // The address is kept to compare at the end, which shows that later display changes do not
    // rebuild the list.
    const auto* lists = node->SlotDisplays();
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->size(), 3u);
    EXPECT_EQ((*lists)[0].second, (std::vector<std::string>{"red", "blue"}));
    // A reference into the live skeleton, so the checks below see each change without fetching the
    // slots again.
    auto& slots = node->Display()->GetSkeleton().Slots();
    node->SetSlotDisplay("hat", "red");
    node->SetSlotDisplay("hat", "blue");
    node->SetSlotDisplay("body", "purple");
    node->SetSlotDisplay("tail", "blue");
    EXPECT_EQ(slots[1].displayIndex, 0) << "nothing before the update";
    node->UpdateNode(0);
    EXPECT_EQ(slots[1].displayIndex, 1) << "only the last request for a slot";
    EXPECT_EQ(slots[0].displayIndex, -1) << "an unknown display hides the slot";
    // Asking for no display keeps the slot hidden, with the same index -1 that an unknown name
    // gives.
    node->SetSlotDisplay("body", std::nullopt);
    node->UpdateNode(0);
    EXPECT_EQ(slots[0].displayIndex, -1);
    EXPECT_EQ(node->SlotDisplays(), lists) << "built once";
}

// ---- Dragging and the spring ----

TEST(DragonbonesNode, DragWithLimitXApproachesTheLimitAndHoldsTheOtherAxis) {
    DragonbonesStage f;
    auto d = Hero();
    auto grab = Grab("lower", 4);
    // A limit on the parent's x only; the other axis is left without one.
    grab.limitX = 20;
    d->interactions = std::vector<DragonbonesNode::Interaction>{grab};
    f.Show({d});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    Host::Vec2 start = f.BoneScreen(*node, "lower");
    // The touch begins exactly on the bone, so it falls within the radius of 4 and the grab is
    // certain.
    f.touches = {{1, start, DragonbonesNode::TouchPhase::Began}};
    // A time step of zero handles the touches without letting the spring move anything.
    node->UpdateNode(0);
    ASSERT_EQ((*node->Interactions())[0].pointerId, 1);
    auto& bone = node->Display()->GetSkeleton().Bones()[node->Display()->Data().FindBone("lower")];
    // The parent (upper) is turned 90 degrees: its frame's x is the armature's y.
    float previousU = 0, previousStep = 1e9f;
    for (int i = 1; i <= 12; ++i) {
        // The finger keeps moving evenly, 10 a turn and 120 in all, so shrinking steps must come
        // from the limit and not from the input.
        f.touches = {{1, {start.x + 10.0f * static_cast<float>(i), start.y}, DragonbonesNode::TouchPhase::Moved}};
        node->UpdateNode(0);
        // Undoes the parent's quarter turn: the offset's y is the parent's x, and its negated x is
        // the parent's y.
        float u = bone.offsetY, v = -bone.offsetX;
        float step = u - previousU;
        EXPECT_GT(step, 0) << "move " << i;
        EXPECT_LT(step, previousStep) << "ever smaller steps near the limit";
        EXPECT_LE(u, 20);
        EXPECT_NEAR(v, 0, 1e-4f) << "y in the parent's frame is held";
        previousU = u, previousStep = step;
    }
    EXPECT_GT(previousU, 15);
    f.touches = {{1, start, DragonbonesNode::TouchPhase::Ended}};
    node->UpdateNode(0);
    // An id of -1 means no finger holds the bone, so it can be grabbed again.
    EXPECT_EQ((*node->Interactions())[0].pointerId, -1);
}

TEST(DragonbonesNode, AReleasedBoneSpringsBackThroughZeroOnAFixedStep) {
  {
    DragonbonesStage f;
    auto d = Hero();
    d->interactions = std::vector<DragonbonesNode::Interaction>{Grab("hand")};
    f.Show({d});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    auto& bone = node->Display()->GetSkeleton().Bones()[node->Display()->Data().FindBone("hand")];
    // The offset is set directly, so the spring is tested without a drag before it.
    bone.offsetX = 10;
    const float dt = 1.0f / 60;
    node->UpdateNode(dt);
    EXPECT_FLOAT_EQ(bone.offsetX, 10) << "the first frame runs no step";
    node->UpdateNode(dt);
    EXPECT_NEAR(bone.offsetX, 9.4f, 1e-5f) << "velocity -10 x 0.06";
    node->UpdateNode(dt);
    // A step first damps the velocity and adds the pull, then moves: -0.6 x 0.91 - 9.4 x 0.06 =
    // -1.11, which takes 9.4 to 8.29. Two steps in this frame, or none, would miss that value.
    EXPECT_NEAR(bone.offsetX, 9.4f - (0.6f * 0.91f + 9.4f * 0.06f), 1e-4f) << "one step a frame";
    float lowest = bone.offsetX;
    // At 60 frames a second this is 15 s, enough for the swing to die down. The lowest point is
    // tracked on the way, since the final value alone would not show that the bone passed zero.
    for (int i = 0; i < 900; ++i) {
        node->UpdateNode(dt);
        lowest = std::min(lowest, bone.offsetX);
    }
    EXPECT_LT(lowest, -1) << "it swings through zero";
    EXPECT_NEAR(bone.offsetX, 0, 0.01f);
    EXPECT_NEAR(bone.offsetY, 0, 1e-6f);
  }
    // A frame longer than a second counts as one second.
    DragonbonesStage g;
    NodeDescriptionList pair;
    for (const char* id : {"h1", "h2"}) {
        auto e = Hero(id);
        e->interactions = std::vector<DragonbonesNode::Interaction>{Grab("hand")};
        pair.push_back(e);
    }
    g.Show(pair);
    auto* na = g.Find("h1");
    auto* nb = g.Find("h2");
    ASSERT_TRUE(na && nb);
    // Both nodes are built from the same armature, so one index serves for both.
    auto hand = na->Display()->Data().FindBone("hand");
    na->Display()->GetSkeleton().Bones()[hand].offsetX = 10;
    nb->Display()->GetSkeleton().Bones()[hand].offsetX = 10;
    // Both bones start at the same offset, so equal offsets afterwards mean that 5 s had the same
    // effect as 1 s.
    na->UpdateNode(5);
    nb->UpdateNode(1);
    EXPECT_FLOAT_EQ(na->Display()->GetSkeleton().Bones()[hand].offsetX, nb->Display()->GetSkeleton().Bones()[hand].offsetX);
}

TEST(DragonbonesNode, TwoFingersGrabTwoBonesAndAMissGrabsNothing) {
    DragonbonesStage f;
    auto d = Hero();
    d->interactions = std::vector<DragonbonesNode::Interaction>{Grab("root"), Grab("hand")};
    f.Show({d});
    auto* node = f.Find("hero");
    ASSERT_NE(node, nullptr);
    auto& list = *node->Interactions(); // hand, root
    // A touch away from both bones is a miss and leaves both entries free.
    f.touches = {{7, {1, 1}, DragonbonesNode::TouchPhase::Began}};
    node->UpdateNode(0);
    EXPECT_EQ(list[0].pointerId, -1);
    EXPECT_EQ(list[1].pointerId, -1);
    // Both fingers arrive in the same update. Each has to take the bone under it whatever its
    // place in the reversed list, and the entry keeps the finger's id.
    f.touches = {{1, f.BoneScreen(*node, "root"), DragonbonesNode::TouchPhase::Began},
                 {2, f.BoneScreen(*node, "hand"), DragonbonesNode::TouchPhase::Began}};
    node->UpdateNode(0);
    EXPECT_EQ(list[1].pointerId, 1) << "root";
    EXPECT_EQ(list[0].pointerId, 2) << "hand";
    // Whole turns are taken off until the angle lies from -pi up to, but not including, pi: 3 pi
    // becomes -pi, and -2.5 pi becomes -0.5 pi.
    EXPECT_FLOAT_EQ(DragonbonesNode::NormalizeAngle(3 * std::numbers::pi_v<float>), -std::numbers::pi_v<float>);
    EXPECT_NEAR(DragonbonesNode::NormalizeAngle(-2.5f * std::numbers::pi_v<float>), -0.5f * std::numbers::pi_v<float>, 1e-5f);
}

// ---- Anchor, skin and variants ----

TEST(DragonbonesAnchorNode, FollowsTheBoneFindsALateNodeAndDropsADestroyedOne) {
    DragonbonesStage f;
    auto anchor = std::make_shared<DragonbonesAnchorNode::Description>();
    anchor->id = "a";
    anchor->dragonbonesID = "hero";
    anchor->bone = "hand";
    anchor->scale = 3;
    auto image = std::make_shared<Scene2DNodes::ImageNode::Description>();
    image->id = "pic";
    image->layer = "bg";
    // A copy that differs only in its id and target. It aims at an image node, which exists but
    // has no bones.
    auto other = std::make_shared<DragonbonesAnchorNode::Description>(*anchor);
    other->id = "b";
    other->dragonbonesID = "pic";
    // The anchor comes before the node it follows.
    f.Show({anchor, other, image, Hero()});
    auto* a = f.Find<DragonbonesAnchorNode::Instance>("a");
    auto* b = f.Find<DragonbonesAnchorNode::Instance>("b");
    auto* hero = f.Find("hero");
    ASSERT_TRUE(a && b && hero);
    // The target is looked up when needed, so building the anchor before the skeleton does no
    // harm.
    EXPECT_EQ(a->FindDragonbones(), hero);
    EXPECT_EQ(a->GetLayer(), "bg");
    // The anchor's own scale of 3 is not part of the world scale.
    EXPECT_FLOAT_EQ(a->GetWorldScale(), 1);
    Host::Vec2 p = a->GetWorldPosition();
    EXPECT_EQ(p.x, hero->GetBonePosition("hand").x);
    hero->Animate("walk", 0.25f);
    EXPECT_NE(a->GetWorldPosition().x, p.x) << "moves with the animation";
    // A target of the wrong type counts as no target: position 0 and an empty layer name.
    EXPECT_EQ(b->GetWorldPosition().x, 0);
    EXPECT_EQ(b->GetLayer(), "");
    // The anchor outlives its target here, so it has to notice the destruction and not keep a
    // pointer to the old node.
    hero->Destroy();
    EXPECT_EQ(a->FindDragonbones(), nullptr) << "a destroyed target is never used";
    EXPECT_EQ(a->GetWorldPosition().x, 0);
}

TEST(DragonbonesSkinNode, ReplacesTheSkinOnEveryShowWithBoundedMaterials) {
    DragonbonesStage f;
    auto skin = std::make_shared<DragonbonesSkinNode::Description>();
    skin->id = "skin";
    skin->dragonbonesID = "hero";
    skin->path = "skin_ske.json";
    f.Show({Hero(), skin});
    auto* hero = f.Find("hero");
    auto* node = f.Find<DragonbonesSkinNode::Instance>("skin");
    ASSERT_TRUE(hero && node);
    auto& body = hero->Display()->GetSkeleton().Slots()[0];
    // The body had two displays, red and blue; the skin replaces the whole list with its single
    // green one.
    ASSERT_EQ(body.displays.size(), 1u);
    EXPECT_EQ(body.displays[0].data->name, "green");
    EXPECT_EQ(hero->Display()->GetSkeleton().Slots()[1].displays.size(), 2u) << "not overriding: hat kept";
    EXPECT_EQ(hero->SlotDisplays()->at(0).second.size(), 2u) << "slot displays stay those of the default skin";
    std::size_t materials = hero->Materials().size();
    // A hero alone has one material, and the skin's atlas adds the second.
    EXPECT_EQ(materials, 2u);
    // Each show applies the skin again. If the materials of the replaced skin were kept, the count
    // would grow by the loop's thousand turns instead of staying at 2.
    for (int i = 0; i < 1000; ++i) {
        node->SetVisible(false);
        node->SetVisible(true);
    }
    EXPECT_EQ(hero->Materials().size(), materials) << "a replaced skin's unused materials are freed";
    EXPECT_EQ(Host::Skeletal::DragonBonesFactory::Shared().Count(), 0u);
    node->SetVisible(true);
    EXPECT_EQ(hero->Materials().size(), materials) << "shown twice without hiding: once";
}

TEST(DragonbonesVariantsNode, ConditionsTestInStoredOrder) {
    using Condition = DragonbonesVariantsNode::Condition;
    using Conditions = DragonbonesVariantsNode::Conditions;
    // The first field negates the test: it holds when the variable is missing or has a value
    // outside the list, so only "1" fails it.
    Condition negative{true, "x", std::vector<std::string>{"1"}};
    struct Case {
        ObjectVariables vars;
        bool met;
    };
    for (const auto& c : {Case{{}, true}, Case{{{"x", "2"}}, true}, Case{{{"x", "1"}}, false}})
        EXPECT_EQ(negative.Check(c.vars), c.met);
    // Without negation the variable has to be present, and one match in the list is enough.
    Condition positive{false, "x", std::vector<std::string>{"1", "3"}};
    EXPECT_TRUE(positive.Check({{"x", "3"}}));
    EXPECT_FALSE(positive.Check({}));
    // No list and an empty list both count as met, which makes such an entry a default.
    EXPECT_TRUE(Conditions{}.Check({}));
    EXPECT_TRUE(Conditions{std::vector<Condition>{}}.Check({}));
    // All conditions have to hold: "1" passes the positive one and fails the negative one, so the
    // result is false.
    EXPECT_FALSE((Conditions{std::vector<Condition>{positive, negative}}.Check({{"x", "1"}})));

    DragonbonesStage f;
    auto variants = std::make_shared<DragonbonesVariantsNode::Description>();
    variants->id = "v";
    variants->dragonbonesID = "hero";
    // The map is optional and starts out absent, so it is created before entries are added.
    variants->slots.emplace();
    (*variants->slots)["hat"] = {{"red", Conditions{std::vector<Condition>{{false, "color", std::vector<std::string>{"red"}}}}},
                                  {"blue", Conditions{}}};
    (*variants->slots)["body"] = {{"red", Conditions{std::vector<Condition>{{false, "color", std::vector<std::string>{"none"}}}}}};
    // Both animations have no conditions and so both match. Stored order decides: wave was added
    // first, while sorting by name would put walk first.
    variants->animations.emplace();
    (*variants->animations)["wave"] = Conditions{};
    (*variants->animations)["walk"] = Conditions{};
    // The variants node comes first and finds its target later.
    f.Show({variants, Hero()});
    auto* v = f.Find<DragonbonesVariantsNode::Instance>("v");
    auto* hero = f.Find("hero");
    ASSERT_TRUE(v && hero);
    v->SetVariables({{"color", "red"}});
    // The slot requests made by SetVariables wait for the skeleton's next update, so the indices
    // are checked only after it.
    hero->UpdateNode(0);
    auto& slots = hero->Display()->GetSkeleton().Slots();
    EXPECT_EQ(slots[1].displayIndex, 0);
    EXPECT_EQ(slots[0].displayIndex, -1) << "no match: nothing shown";
    ASSERT_TRUE(hero->AnimationState());
    EXPECT_EQ(hero->AnimationState()->Name(), "wave") << "the first match only";
    // With no colour set the red entry fails and the search goes on to blue, which has no
    // conditions.
    v->SetVariables({});
    hero->UpdateNode(0);
    EXPECT_EQ(slots[1].displayIndex, 1) << "the empty list is the default";

    // A destroyed target is dropped: nothing is touched, and nothing crashes.
    hero->Destroy();
    v->SetVariables({{"color", "red"}});
    // Keeps no node of the tree, which also tests taking down a variants node whose target is
    // gone. The pointer is cleared afterwards because the node may no longer exist.
    f.Object("o").root->PruneTo({});
    v = nullptr;
}

TEST(DragonbonesVariantsNode, StoredMapsKeepTheirOrder) {
    RegisterStageRecords();
    auto variants = std::make_shared<DragonbonesVariantsNode::Description>();
    variants->id = "v";
    variants->animations.emplace();
    // Deliberately out of alphabetical order: a sorted map would return alpha, mid, zeta. Since
    // the first match wins, a changed order would change which animation plays.
    for (const char* name : {"zeta", "alpha", "mid"}) (*variants->animations)[name] = {};
    Drama::Scene2DData data;
    data.descriptions = NodeDescriptionList{variants};
    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes);
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    ASSERT_TRUE(back && back->descriptions);
    auto* read = dynamic_cast<DragonbonesVariantsNode::Description*>((*back->descriptions)[0].get());
    ASSERT_TRUE(read && read->animations);
    std::vector<std::string> order;
    for (const auto& [name, c] : *read->animations) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

// ---- Drawing ----

TEST(DragonbonesNode, PosesSkinsDesaturationAndHitsMatchTheirGoldens) {
    DragonbonesStageT<Host::RenderTestLoop> f(64, 32);
    if (!f.loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    auto second = Hero("second");
    f.Show({Hero(), second}, 64, 32);
    auto* hero = f.Find("hero");
    auto* other = f.Find("second");
    ASSERT_TRUE(hero && other);
    // Hidden before the first frame, so the pictures show one hero. The node is used again at the
    // end for the bounds of something hidden.
    other->SetVisible(false);
    // The pictures build on one another: the skin, the hat's display and the pose set for one stay
    // in place for the next, so the order of the blocks matters.
    hero->Animate("walk", 0.5f);
    f.loop.Step();
    auto pose = f.loop.ReadScreen();
    ASSERT_TRUE(pose);
    EXPECT_TRUE(MatchesGolden(*pose, "stage_dragonbones_walk_half", 3));

    // The hat shows the half-transparent blue, the body the skin's green (at 0.5 s, where the
    // walk shows the body's first display).
    hero->SetSlotDisplay("hat", "blue");
    auto* skinLoader = dynamic_cast<DragonbonesNode::Loader*>(f.skeletal.loaders[{"skin_ske.json"}].get());
    // The skin is applied from the asset the loader holds, without a skin node in between.
    hero->ApplySkin(skinLoader->asset.get());
    hero->Animate("walk", 0.25f);
    f.loop.Step();
    auto skinned = f.loop.ReadScreen();
    ASSERT_TRUE(skinned);
    EXPECT_TRUE(MatchesGolden(*skinned, "stage_dragonbones_skin_display", 3));

    // A point of the hat's picture (fractions from its top-left) in the world.
    float quad[8];
    auto& skeleton = hero->Display()->GetSkeleton();
    // Fills four corners as x, y pairs and returns their number.
    ASSERT_EQ(skeleton.ComputeVertices(skeleton.Data().FindSlot("hat"), quad), 4);
    // Starts at corner 0 and goes along the edge to corner 1 by fx and the edge to corner 3 by fy,
    // so it stays right when the hat is turned. With 0.25 and 0.5 the point is a quarter across
    // and halfway down.
    auto onHat = [&](float fx, float fy) {
        float x = quad[0] + (quad[2] - quad[0]) * fx + (quad[6] - quad[0]) * fy;
        float y = quad[1] + (quad[3] - quad[1]) * fx + (quad[7] - quad[1]) * fy;
        Host::Vec2 local = hero->Display()->ArmatureToLocal(x, y);
        Host::Vec3 w = hero->Display()->Object()->TransformPoint({local.x, local.y, 0});
        return Host::Vec2{w.x, w.y};
    };
    // The hit test looks at the picture's alpha and not just at its outline: both points lie
    // within the hat's quad, and only the opaque one counts.
    EXPECT_TRUE(hero->HitTest(onHat(0.25f, 0.5f))) << "opaque texel";
    EXPECT_FALSE(hero->HitTest(onHat(0.8f, 0.5f))) << "transparent texel";
    EXPECT_FALSE(hero->HitTest({-50, -50})) << "outside the bounds";

    // White leaves the tint neutral, so the change in the picture comes from the saturation of 0
    // alone.
    hero->SetColor("bg", {1, 1, 1, 1}, 0);
    f.loop.Step();
    auto grey = f.loop.ReadScreen();
    ASSERT_TRUE(grey);
    EXPECT_TRUE(MatchesGolden(*grey, "stage_dragonbones_desaturated", 3));
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
    Bounds hidden;
    // A hidden node reports no bounds and leaves the argument as it was.
    EXPECT_FALSE(other->GetBounds(hidden));
    EXPECT_TRUE(hidden.min.x == 0 && hidden.max.x == 0);
}
