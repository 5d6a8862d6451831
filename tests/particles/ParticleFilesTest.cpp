/*
 * Feeds JSON text to the two readers, one for particle bundles and one for atlases, and checks the
 * resulting structures or the error text. A reader returns a result that tests false on failure
 * and then writes the key path and reason to the optional error string. The tests fix the tolerant
 * parts (unknown members, missing members, letter case, oversized floats) and the strict ones
 * (types, whole numbers, nesting depth). Lookups by name are checked on the structures read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/particles/ParticleFiles.h"

namespace Quillora::Testing {
namespace {

using namespace Quillora::Player::Particles;

TEST(ParticleFilesTest, ReadsEveryLevelOfABundle) {
    std::string error;
    // Unknown members such as "extra" are skipped whatever their depth. The text also mixes number
    // spellings on purpose: 4.0 must be accepted for an integer field.
    auto bundle = ParticleFiles::ReadBundle(R"({
        "name": "snow", "maxParticles": 1, "extra": {"deep": [1, 2, {"x": null}]},
        "emitters": [{
            "id": 7, "name": "flakes", "core": {"type": "ring", "params": {"radius": 50, "uniform": true}},
            "spawnCountMin": 3, "spawnCountMax": 4.0, "duration": 1.5, "infinite": false,
            "rotation": -0.25, "childs": [{"type": 1, "id": 2, "adoptRotation": true}],
            "particleSettings": {
                "componentType": 1, "componentId": "star", "componentParams": {"anchorX": 0.5, "loop": true},
                "tintStart": 16711680, "alphaEase": "easeOutBack",
                "spawn": {"onStart": [{"type": 0, "id": 8}], "onComplete": []}
            }
        }],
        "sequences": [{"id": 2, "delay": 0.5, "effects": [{"componentType": 2, "componentID": "7", "delay": 1}]}]
    })", &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->name, "snow");
    EXPECT_EQ(bundle->maxParticles, 1);
    ASSERT_EQ(bundle->emitters.size(), 1u);
    const auto& emitter = bundle->emitters[0];
    EXPECT_EQ(emitter.id, 7);
    EXPECT_EQ(emitter.core.type, "ring");
    EXPECT_FLOAT_EQ(emitter.core.params.radius, 50);
    EXPECT_TRUE(emitter.core.params.uniform);
    EXPECT_EQ(emitter.spawnCountMax, 4);
    EXPECT_FLOAT_EQ(emitter.rotation, -0.25f);
    ASSERT_EQ(emitter.childs.size(), 1u);
    EXPECT_TRUE(emitter.childs[0].adoptRotation);
    // Both spellings reach their field through the case-insensitive match.
    EXPECT_EQ(emitter.particleSettings.componentID, "star");
    EXPECT_TRUE(emitter.particleSettings.componentParams.loop);
    // 16711680 is 255 * 65536, so red sits in the highest of the three colour bytes.
    EXPECT_EQ(emitter.particleSettings.tintStart, 0xFF0000);
    ASSERT_EQ(emitter.particleSettings.spawn.onStart.size(), 1u);
    EXPECT_EQ(emitter.particleSettings.spawn.onStart[0].id, 8);
    ASSERT_EQ(bundle->sequences.size(), 1u);
    // The file spells this key componentID while the field is componentId; in the emitter's
    // particle settings it is the other way round.
    EXPECT_EQ(bundle->sequences[0].effects[0].componentId, "7");
    EXPECT_FLOAT_EQ(bundle->sequences[0].delay, 0.5f);
    // Compares addresses: the lookups return pointers into the bundle's own vectors, not copies,
    // so such a pointer is good only while the bundle lives and those vectors stay unchanged.
    EXPECT_EQ(bundle->FindSequence(2), &bundle->sequences[0]);
    EXPECT_EQ(bundle->FindEmitter(std::string("flakes")), &emitter);
}

TEST(ParticleFilesTest, AbsentMembersKeepDefaults) {
    // One empty emitter is enough to make all of its fields fall back to their defaults, including
    // the nested objects and lists.
    auto bundle = ParticleFiles::ReadBundle(R"({"emitters": [{}]})");
    ASSERT_TRUE(bundle);
    const auto& emitter = bundle->emitters[0];
    EXPECT_TRUE(bundle->sequences.empty());
    EXPECT_TRUE(emitter.childs.empty());
    EXPECT_EQ(emitter.core.type, "");
    EXPECT_EQ(emitter.particleSettings.componentType, 0);
    EXPECT_TRUE(emitter.particleSettings.spawn.onBounce.empty());
    EXPECT_FALSE(emitter.infinite);
    // An empty object is a valid bundle without emitters; only text whose top level is not an
    // object is refused.
    auto empty = ParticleFiles::ReadBundle("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->emitters.empty());
}

TEST(ParticleFilesTest, KeysDifferingOnlyInCaseSetTheField) {
    // "ID" and "Name" are no field names, so they fall to `id` and `name`.
    auto bundle = ParticleFiles::ReadBundle(R"({"emitters": [{"ID": 4, "Name": "a"}]})");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->emitters[0].id, 4);
    EXPECT_EQ(bundle->emitters[0].name, "a");
}

TEST(ParticleFilesTest, NumbersSaturateAndIntegersStayWhole) {
    // 1e300 and -1e39 lie outside the float range of about 3.4e38 and are held at its ends instead
    // of becoming infinite. Integers get no such treatment: 3.0 is accepted because it is whole,
    // -2147483648 because it is exactly the smallest int, and the next test shows 3e10 being
    // refused.
    auto bundle = ParticleFiles::ReadBundle(
        R"({"emitters": [{"duration": 1e300, "gravity": -1e39, "spawnCountMin": 3.0, "spawnCountMax": -2147483648}]})");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->emitters[0].duration, std::numeric_limits<float>::max());
    EXPECT_EQ(bundle->emitters[0].gravity, -std::numeric_limits<float>::max());
    EXPECT_EQ(bundle->emitters[0].spawnCountMin, 3);
    EXPECT_EQ(bundle->emitters[0].spawnCountMax, std::numeric_limits<int>::min());
}

TEST(ParticleFilesTest, ReadingFailuresNameTheKeyPath) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Indices in a path count from zero, so emitters[1] is the second emitter. Faults that belong
    // to no member, such as broken JSON or a top level that is not an object, are reported at
    // (root).
    const std::vector<Case> cases = {
        {R"({"emitters": [{}, {"spawnCountMin": 3.5}]})", "emitters[1].spawnCountMin: expected a whole number"},
        {R"({"emitters": [{"spawnCountMin": 3e10}]})", "emitters[0].spawnCountMin: whole number out of range"},
        {R"({"emitters": [{"particleSettings": {"durationMin": "1"}}]})",
         "emitters[0].particleSettings.durationMin: expected a number"},
        {R"({"emitters": [{"infinite": 1}]})", "emitters[0].infinite: expected true or false"},
        {R"({"emitters": {}})", "emitters: expected an array"},
        {R"({"emitters": [{"core": []}]})", "emitters[0].core: expected an object"},
        {R"({"emitters": [{"name": 5}]})", "emitters[0].name: expected a string"},
        {R"({"emitters": [)", "(root): malformed JSON"},
        {"[]", "(root): expected an object"},
        {"", "(root): malformed JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParticleFiles::ReadBundle(c.text, &error)) << c.text;
        // rfind with position 0 asks whether the error starts with the message, so a reader may
        // append details such as where parsing stopped.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave " << error;
    }
    std::string deep(200, '[');
    // The brackets balance, so the text is well-formed and only its depth can be at fault. The
    // nesting sits under an unknown member, which shows that the limit covers skipped values too.
    deep = R"({"x": )" + deep + std::string(200, ']') + "}";
    std::string error;
    EXPECT_FALSE(ParticleFiles::ReadBundle(deep, &error));
    EXPECT_EQ(error, "(root): nested too deeply");
}

TEST(ParticleFilesTest, AtlasFramesAndSelection) {
    std::string error;
    // The x of each frame acts as its label: it repeats the number in the name, so the checks
    // below can tell which frame came back in which place.
    auto atlas = ParticleFiles::ReadAtlas(R"({
        "frames": {
            "mc_star_2": {"frame": {"x": 2}}, "mc_star_10": {"frame": {"x": 10}},
            "mc_star_1": {"frame": {"x": 1}, "rotated": true, "pivot": {"x": 0.5, "y": 0.25},
                          "spriteSourceSize": {"x": 0, "y": 0, "w": 40, "h": 20}},
            "mc_starlight_1": {"frame": {"x": 99}}, "dot": {"frame": {"x": 5, "y": 6, "w": 7, "h": 8}}
        },
        "meta": {"image": "fx.png", "size": {"w": 64, "h": 64}, "scale": "1"}
    })", &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_TRUE(atlas->hasMeta);
    EXPECT_EQ(atlas->meta.image, "fx.png");
    const auto* dot = atlas->FindFrame("dot");
    ASSERT_TRUE(dot);
    EXPECT_FLOAT_EQ(dot->frame.h, 8);
    // Unlike member keys, frame names must match in letter case.
    EXPECT_FALSE(atlas->FindFrame("Dot"));
    // A sequence "star" gathers the frames named mc_star_ plus a suffix. The underscore after the
    // name is part of the match, which keeps mc_starlight_1 out and makes "sta" find nothing.
    auto star = atlas->FindSequence("star");
    ASSERT_EQ(star.size(), 3u);
    EXPECT_FLOAT_EQ(star[0]->frame.x, 1);
    // Frames follow the text order of their names, where "10" comes before "2". Numbers padded to
    // equal length, such as 02 and 10, play in numeric order.
    EXPECT_FLOAT_EQ(star[1]->frame.x, 10);
    EXPECT_FLOAT_EQ(star[2]->frame.x, 2);
    EXPECT_TRUE(star[0]->rotated);
    EXPECT_FLOAT_EQ(star[0]->pivot.y, 0.25f);
    EXPECT_FLOAT_EQ(star[0]->spriteSourceSize.w, 40);
    EXPECT_TRUE(atlas->FindSequence("sta").empty());

    auto noMeta = ParticleFiles::ReadAtlas(R"({"frames": {}})");
    ASSERT_TRUE(noMeta);
    EXPECT_FALSE(noMeta->hasMeta);
    // Frame names are keys in the file, so they appear in the error path like any member name.
    EXPECT_FALSE(ParticleFiles::ReadAtlas(R"({"frames": {"a": {"frame": {"w": "1"}}}})", &error));
    EXPECT_EQ(error, "frames.a.frame.w: expected a number");
}

} // namespace
} // namespace Quillora::Testing
