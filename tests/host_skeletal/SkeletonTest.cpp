/*
 * Builds an armature from the fixture JSON, poses it by animation time and compares world
 * positions, slot displays and draw order with numbers worked out by hand. Hero holds the shared
 * path: parse data and atlas into the shared factory, build a display, then drop the named data.
 * The pose tests play an animation, advance the display and read its skeleton. The remaining tests
 * call the curve, draw order, JSON and file reading functions directly, including input that must
 * be refused or reduced to something usable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/skeletal/DragonBones.h"
#include "support/SkeletalFixtures.h"

using namespace Host::Skeletal;
namespace Fixtures = Quillora::Testing::SkeletalFixtures;

namespace {

// The fixture armature built with its atlas, every page drawable.
struct Hero {
    // Declared before the display, so it is destroyed after it.
    Host::TestLoop loop;
    std::unique_ptr<ArmatureDisplay> display;
    Hero() {
        auto& factory = DragonBonesFactory::Shared();
        auto armature = ParseJsonObject(Fixtures::DragonBonesArmature);
        auto atlasJson = ParseJsonObject(Fixtures::DragonBonesAtlas);
        EXPECT_TRUE(armature && atlasJson);
        factory.ParseDragonBonesData(*armature, "test");
        auto atlas = factory.ParseTextureAtlasData(*atlasJson, "test");
        atlas->pages[0].material = Host::Material::Create(SkeletalShader());
        display = factory.BuildArmatureDisplay("hero", "test");
        // The factory is shared between tests, so the name is freed at once and the next Hero can
        // register it anew. The display has to keep its own hold on what it uses.
        factory.RemoveDragonBonesData("test");
        factory.RemoveTextureAtlasData("test");
    }
    Skeleton& S() { return display->GetSkeleton(); }
    Host::Vec2 World(const char* bone) {
        // The index is used unchecked, so the bone must exist in the fixture.
        const auto& b = S().Bones()[S().Data().FindBone(bone)];
        return {b.worldX, b.worldY};
    }
    // Poses the looping walk at t seconds.
    void Pose(float t) {
        auto state = display->Play("walk");
        display->AdvanceTime(t);
        // A fatal assertion ends only this helper; the calling test goes on.
        ASSERT_TRUE(state);
    }
};

void ExpectNear(Host::Vec2 actual, float x, float y, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, y, 1e-3f) << what;
}

} // namespace

TEST(Skeleton, SetupPoseOfTheThreeBoneArmIsTheProductOfItsLocals) {
    Hero h;
    ASSERT_TRUE(h.display);
    EXPECT_EQ(DragonBonesFactory::Shared().Count(), 0u) << "removing named data keeps what the display uses";
    ExpectNear(h.World("root"), 20, -16, "root");
    ExpectNear(h.World("upper"), 30, -16, "upper");
    // Upper's 90 degree turn points its x axis along +y, so lower's 8 takes y from -16 to -8 and
    // the hand's 4 takes it on to -4.
    ExpectNear(h.World("lower"), 30, -8, "lower: 8 down the upper bone turned 90 degrees");
    ExpectNear(h.World("hand"), 30, -4, "hand");
    EXPECT_NEAR(h.S().WorldRotation(h.S().Data().FindBone("lower")), std::numbers::pi_v<float> / 2, 1e-5f);
}

TEST(Skeleton, KeyframesSampleLinearAndSteppedAndWrapWhileLooping) {
    struct Case {
        float t;
        Host::Vec2 hand;
        Host::Vec2 root;
        int bodyDisplay;
    };
    // The hand sits 4 from lower. At world 135 degrees that is about (-2.83, 2.83) from (30, -8),
    // so (27.17, -5.17).
    const float h = 4 * std::sqrt(0.5f);
    // At 1 s the root's jump carries lower to (34, -8), and the hand, 4 away at world 180 degrees,
    // lands on (30, -8). The 0.99 s row proves that the stepped root does not blend towards its
    // next key.
    const Case cases[] = {
        {0.5f, {30 - h, -8 + h}, {20, -16}, 0}, // lower at 45: world 135 degrees
        {1.0f, {30, -8}, {24, -16}, 1},         // the stepped root jumps 4 at 1 s, the display switches
        {0.99f, {26.0005f, -7.9372f}, {20, -16}, 0}, // lower at 89.1: world 179.1 degrees
        {2.5f, {30 - h, -8 + h}, {20, -16}, 0}, // looping: 2.5 s is 0.5 s
    };
    for (const auto& c : cases) {
        // A fresh display for each row keeps one pose from carrying over into the next.
        Hero hero;
        hero.Pose(c.t);
        std::string at = "t " + std::to_string(c.t);
        EXPECT_NEAR(hero.World("hand").x, c.hand.x, 2e-3f) << at;
        EXPECT_NEAR(hero.World("hand").y, c.hand.y, 2e-3f) << at;
        ExpectNear(hero.World("root"), c.root.x, c.root.y, at.c_str());
        EXPECT_EQ(hero.S().Slots()[0].displayIndex, c.bodyDisplay) << at;
    }
}

TEST(Skeleton, WeightedMeshFollowsBothBonesAndDrawOrderMovesBodyToTheFront) {
    Hero h;
    float xy[6];
    auto cape = h.S().Data().FindSlot("cape");
    // The return value is the vertex count; xy receives x, y pairs, so three vertices need six
    // floats.
    ASSERT_EQ(h.S().ComputeVertices(cape, xy), 3);
    ExpectNear({xy[0], xy[1]}, 20, -16, "v0 setup");
    ExpectNear({xy[2], xy[3]}, 28, -16, "v1 setup");
    ExpectNear({xy[4], xy[5]}, 20, -8, "v2 setup");
    // upper turned a further 90 degrees: v2 (upper only) swings round, v1 moves half way.
    h.display->Play("wave");
    h.display->AdvanceTime(0.1f);
    h.S().ComputeVertices(cape, xy);
    ExpectNear({xy[0], xy[1]}, 20, -16, "v0 on root");
    // Root alone leaves v1 at (28, -16). Upper at (30, -16) holds it at (-2, 0), which turns to
    // (0, -2) and gives (30, -18). The equal weights average the two to (29, -17).
    ExpectNear({xy[2], xy[3]}, 29, -17, "v1 half on each");
    // From upper, v2 starts at (-10, 8); a quarter turn makes that (-8, -10), hence (22, -26).
    ExpectNear({xy[4], xy[5]}, 22, -26, "v2 on upper");

    Hero walking;
    walking.Pose(1.5f);
    // Slot indices run from back to front, so slot 0 at the end is drawn last.
    EXPECT_EQ(walking.S().DrawOrder(), (std::vector<std::int32_t>{1, 2, 0}));
    walking.display->AdvanceTime(1.0f); // wraps to 0.5 s: the setup order again
    EXPECT_EQ(walking.S().DrawOrder(), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(Skeleton, AdditiveOffsetsAddToTheAnimatedPose) {
    Hero h;
    auto lower = h.S().Data().FindBone("lower");
    auto& bone = h.S().Bones()[lower];
    bone.additive = true;
    bone.offsetX = 2;                                     // along upper's x: down the screen
    bone.offsetRotation = std::numbers::pi_v<float> / 2; // lower turns a further 90 degrees
    // No animation plays, so the offsets land on the setup pose; a step of 0 applies them without
    // moving time.
    h.display->AdvanceTime(0);
    ExpectNear(h.World("lower"), 30, -6, "lower moved 2 along upper");
    ExpectNear(h.World("hand"), 26, -6, "hand: 4 along world 180 degrees");
}

TEST(Skeleton, CurvesAndDrawOrderOffsets) {
    Curve linear, stepped, bezier, easeOut;
    stepped.type = CurveType::Stepped;
    bezier.type = CurveType::Bezier; // control points on the diagonal: linear
    // The pairs (c1, c2) and (c3, c4) are the two control points. Thirds on the diagonal make x
    // and y grow alike, so the curve returns its input.
    bezier.c1 = bezier.c2 = 1.0f / 3, bezier.c3 = bezier.c4 = 2.0f / 3;
    easeOut.type = CurveType::Ease;
    easeOut.c1 = 1;
    EXPECT_FLOAT_EQ(linear.Apply(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(stepped.Apply(0.9f), 0);
    EXPECT_NEAR(bezier.Apply(0.3f), 0.3f, 1e-4f);
    // A full ease out gives 1 - (1 - 0.5)² = 0.75.
    EXPECT_FLOAT_EQ(easeOut.Apply(0.5f), 0.75f);

    // Each pair is a slot and how far it moves. Slot 0 goes to position 0 + 2, and the slots not
    // named fill the free positions in their old order.
    EXPECT_EQ(DrawOrderFromOffsets(3, {{0, 2}}), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(DrawOrderFromOffsets(4, {{3, -3}}), (std::vector<std::int32_t>{3, 0, 1, 2}));
    EXPECT_TRUE(DrawOrderFromOffsets(3, {{0, 5}}).empty()) << "off the end";
    // The slots must come in ascending order, even where the positions themselves would be valid.
    EXPECT_TRUE(DrawOrderFromOffsets(3, {{1, 0}, {0, 1}}).empty()) << "slots out of order";
    EXPECT_TRUE(DrawOrderFromOffsets(2, {{0, 1}, {1, -1}}).empty() == false);
}

TEST(SkeletalJson, NestingIsCappedAndNonObjectsRefused) {
    std::string error;
    // The brackets are balanced again below, so depth is the only reason to refuse this text.
    std::string deep(300, '[');
    EXPECT_EQ(ParseJsonObject("{\"a\":" + deep + std::string(300, ']') + "}", &error), nullptr);
    EXPECT_NE(error.find("256"), std::string::npos);
    EXPECT_NE(ParseJsonObject("{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}"), nullptr);
    EXPECT_NE(ParseJsonObject(R"({"s": "[[[[[[[[[["})"), nullptr) << "brackets inside strings do not count";
    // Valid JSON, but the root has to be an object.
    EXPECT_EQ(ParseJsonObject("[1, 2]"), nullptr);
    EXPECT_EQ(ParseJsonObject("{\"a\": "), nullptr);
    EXPECT_EQ(ParseJsonObject(""), nullptr);
}

TEST(DragonBonesFile, HostileValuesReadAsSafeData) {
    // Unknown parents, bad weights, out-of-range triangles and absurd durations do not reach the
    // runtime: the mesh is dropped, the rest builds and poses.
    auto doc = ParseJsonObject(R"({"armature": [{"name": "a",
      "bone": [{"name": "b", "parent": "missing", "transform": {"x": 1e39}}],
      "slot": [{"name": "s", "parent": "nobody", "displayIndex": 99}],
      "skin": [{"slot": [{"name": "s", "display": [{"type": "mesh", "name": "m", "vertices": [0, 0, 1, 0, 0, 1],
        "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 7], "weights": [1, -5, 1]}]}]}],
      "animation": [{"name": "x", "duration": 1e30, "playTimes": -3,
        "zOrder": {"frame": [{"zOrder": [0, 1000000]}]},
        "bone": [{"name": "b", "translateFrame": [{"duration": -1, "x": "no"}]}]}]}]})");
    ASSERT_TRUE(doc);
    auto file = ReadDragonBonesFile(*doc, "hostile", 1);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->armatures.size(), 1u);
    const auto& data = *file->armatures[0];
    // A parent that is not found reads as -1, no parent, so the index never points outside the
    // bone list.
    EXPECT_EQ(data.bones[0].parent, -1);
    // Triangle index 7 has no vertex among the three, so the display becomes an empty one instead
    // of failing the whole file.
    EXPECT_EQ(data.skins[0].slots[0][0].type, DisplayType::Empty);
    Host::TestLoop loop;
    ArmatureDisplay display(file->armatures[0], {}, nullptr);
    display.Play("x");
    // A huge step and then a normal one: the time arithmetic has to cope with both, given the
    // absurd duration above.
    display.AdvanceTime(1e20f);
    display.AdvanceTime(0.5f);
    // Moving slot 0 by 1000000 falls off the end of a one-slot list, so the setup order stays.
    EXPECT_EQ(display.GetSkeleton().DrawOrder(), (std::vector<std::int32_t>{0}));
}
