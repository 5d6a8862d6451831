#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/stage/DragonbonesTagsNode.h"
#include "player/stage/StageRecords.h"
#include "player/story/StoryDataLoader.h"
#include "resources/AssetCache.h"
#include "resources/BinarySerializer.h"

using namespace Quillora::Player;
using Scene2DNodes::SlotDisplayList;
using Scene2DNodes::SlotDisplayNode;
using Scene2DNodes::TransformNodeInstance;
using Scene2DNodes::Legacy::DragonbonesTagsNode;

namespace {

// An armature that records every display change as "slot=display" ("slot=" for none).
struct FakeArmature : Node, SlotDisplayNode {
    explicit FakeArmature(std::string_view id) : Node(id) {}
    SlotDisplayList slots = {{"hair_front", {"short_hair", "long_hair"}},
                             {"eyes_l", {"eye_red", "eye_green", "eye_blue"}},
                             {"tag_badge", {"badge_a", "with b"}},
                             {"body", {"body"}}};
    std::vector<std::string> calls;
    bool destroyed = false;
    const SlotDisplayList* SlotDisplayNames() override { return &slots; }
    void SetSlotDisplay(std::string_view slot, std::optional<std::string_view> display) override {
        calls.push_back(std::string(slot) + "=" + std::string(display.value_or("")));
    }
    bool IsDestroyed() const override { return destroyed; }
};

std::shared_ptr<DragonbonesTagsNode::Description> Tags(std::optional<std::string> target, std::string tags,
                                                       std::optional<std::vector<std::string>> ignore = {}) {
    auto d = std::make_shared<DragonbonesTagsNode::Description>();
    d->id = "tags";
    d->dragonbonesID = std::move(target);
    d->tags = std::move(tags);
    d->ignoreSlots = std::move(ignore);
    return d;
}

// An object root under a bare top, with a container "inner" in it.
struct TagRig {
    TransformNodeInstance top{"top", nullptr};
    TransformNodeInstance* root;
    TransformNodeInstance* inner;
    DragonbonesTagsNode factory;
    AssetCache assets;
    TagRig() {
        ClearInternedIds();
        root = Scene2DNodes::AddNode<TransformNodeInstance>(top, "root", &top);
        inner = Scene2DNodes::AddNode<TransformNodeInstance>(*root, "inner", root);
    }
    ~TagRig() { top.Destroy(); }
    Node* Create(NodeDescriptionPtr d) { return factory.Create(assets, d, *root); }
};

} // namespace

TEST(DragonbonesTagsNode, TagStringsChooseSlotDisplays) {
    struct Case {
        const char* tags;
        std::optional<std::vector<std::string>> ignore;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        // Each display is tried against every value: eye_green comes before eye_blue.
        {"hair:long,eyes:blue,green", {}, {"hair_front=", "hair_front=long_hair", "eyes_l=", "eyes_l=eye_green"}},
        // Bare values go to "tag", which prefixes only tag_badge.
        {"a,b", {}, {"tag_badge=", "tag_badge=badge_a"}},
        // The blank after the comma stays part of the value.
        {"tag:zz, b", {}, {"tag_badge=", "tag_badge=with b"}},
        // Both groups prefix hair_front; the later one wins.
        {"h:long,hair:short", {}, {"hair_front=", "hair_front=long_hair", "hair_front=", "hair_front=short_hair"}},
        // A repeated name adds to the group it made first.
        {"hair:zz,eyes:red,hair:long", {}, {"hair_front=", "hair_front=long_hair", "eyes_l=", "eyes_l=eye_red"}},
        // An empty group only empties its slots; a value that matches nothing likewise.
        {"hair:", {}, {"hair_front="}},
        {":x,,hair:none", {}, {"hair_front="}},
        {"hair:long,eyes:blue", std::vector<std::string>{"eyes_l"}, {"hair_front=", "hair_front=long_hair"}},
        {"", {}, {}},
        {"zz:top", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        TagRig rig;
        auto* arm = Scene2DNodes::AddNode<FakeArmature>(*rig.inner, "arm");
        ASSERT_NE(rig.Create(Tags("arm", c.tags, c.ignore)), nullptr);
        EXPECT_EQ(arm->calls, c.calls);
    }
    EXPECT_EQ(DragonbonesTagsNode::ParseTags("x,hair:,y,:z"),
              (std::vector<DragonbonesTagsNode::TagGroup>{{"tag", {"x"}}, {"hair", {"y"}}}));
}

TEST(DragonbonesTagsNode, AppliesAtEveryShowAndFindsItsTargetAgainOnceItIsGone) {
    TagRig rig;
    Scene2DNodes::AddNode<FakeArmature>(*rig.root, "other");
    auto* first = Scene2DNodes::AddNode<FakeArmature>(*rig.inner, "arm");
    Node* tags = rig.Create(Tags("arm", "hair:long"));
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(first->calls.size(), 2u);
    tags->SetVisible(false);
    EXPECT_EQ(first->calls.size(), 2u);
    tags->SetVisible(true);
    EXPECT_EQ(first->calls.size(), 4u);

    // Destroyed in place: never used again, and no other node has that id.
    first->destroyed = true;
    tags->SetVisible(true);
    EXPECT_EQ(first->calls.size(), 4u);

    // Pruned away and built again: the new node is found.
    rig.root->PruneTo({rig.inner->InternedId(), tags->InternedId()});
    rig.inner->PruneTo({});
    auto* second = Scene2DNodes::AddNode<FakeArmature>(*rig.inner, "arm");
    tags->SetVisible(true);
    EXPECT_EQ(second->calls, (std::vector<std::string>{"hair_front=", "hair_front=long_hair"}));

    // The kept target freed by a prune: the next one with the id is found.
    rig.inner->PruneTo({});
    auto* third = Scene2DNodes::AddNode<FakeArmature>(*rig.inner, "arm");
    tags->SetVisible(true);
    EXPECT_EQ(third->calls.size(), 2u);
}

TEST(DragonbonesTagsNode, WithoutAnIdTheFirstArmatureDepthFirstIsUsed) {
    TagRig rig;
    auto* deep = Scene2DNodes::AddNode<FakeArmature>(*rig.inner, "deep");
    auto* later = Scene2DNodes::AddNode<FakeArmature>(*rig.root, "later");
    rig.Create(Tags(std::nullopt, "hair:long"));
    EXPECT_EQ(deep->calls.size(), 2u);
    EXPECT_TRUE(later->calls.empty());

    // Nothing to change: no node of the kind in the object.
    TagRig empty;
    EXPECT_NE(empty.Create(Tags(std::nullopt, "hair:long")), nullptr);
}

TEST(DragonbonesTagsNode, DescriptionReadsBackFromSceneData) {
    RegisterStageRecords();
    Drama::Scene2DData data;
    data.descriptions = NodeDescriptionList{Tags("arm", "hair:long", std::vector<std::string>{"body"})};
    auto bytes = BinarySerializer::Serialize(data);
    ASSERT_TRUE(bytes.has_value());
    auto back = StoryDataLoader::LoadScene2DData(*bytes);
    ASSERT_TRUE(back && back->descriptions);
    auto* read = dynamic_cast<DragonbonesTagsNode::Description*>((*back->descriptions)[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->dragonbonesID, "arm");
    EXPECT_EQ(read->tags, "hair:long");
    EXPECT_EQ(read->ignoreSlots, (std::vector<std::string>{"body"}));
}
